"""The page's saves, in the browser TRIQUEL_BROWSER names (headless Chromium by
default): two tabs of the page keep each other's records, and the site's data
cleared in the middle of a game neither stops the game nor loses what it saved.

storage_test.py WEB_DIR SCRIPT_DRIVER INSTALLED_SET TMP_DIR
Exits 77 (skipped) when the browser build or the browser is not there."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page import PageTest, low_record_table, main, open_page, store_saved_file  # noqa: E402
from shots import script_shots  # noqa: E402

WEB_DIR, DRIVER, INSTALLED_SET, TMP = sys.argv[1:5] if len(sys.argv) >= 5 else (None,) * 4
LOGGING = "?log"
TABLE = "Array.from(FS.readFile('/game/Records.Blq'))"
# The replays stored in the browser, and those in the page's folder.
KEPT = ("(TriquelReplayStore.stored().sort().join('/') + '|' +"
        " FS.readdir('/game/replays').filter((n) => n.endsWith('.trq')).sort().join('/'))")


def names(table):
    """The fifteen shown names of a Bloquerama record table, best first."""
    table = bytes(table)
    return [table[30 * i + 1:30 * i + 1 + table[30 * i]].decode("cp437") for i in range(15)]


class Saves(PageTest):
    scratch = TMP

    @classmethod
    def setUpClass(cls):
        cls.shots = script_shots(DRIVER, INSTALLED_SET, TMP, {"menu": "wait 3000"})
        cls.server, cls.browser = open_page(WEB_DIR, LOGGING)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def keys(self, *keys):
        for key in keys:
            self.browser.key(key)
            self.wait_for_input_taken()

    def seed_low_table(self):
        """A table any game enters, stored, and the page opened again on it."""
        self.wait_for_menu()
        store_saved_file(self.browser, "Records.Blq", low_record_table("Nadie"))
        self.browser.reload()
        self.wait_for_menu()

    def play_to_the_table(self, name, before_the_end=None):
        """A game of Bloquerama from the menu that enters the table under name, and back to
        the menu once the page has had the table to save; before_the_end runs as the last
        piece falls."""
        saves = self.browser.evaluate("Module.triquelSaves || 0")
        self.keys("b")
        self.browser.wait_for("TriquelKeys.log.reading.startsWith('%d:')" % self.browser.evaluate(
            "TriquelCodes.kind.Text"), "Bloquerama asking for the name")
        self.keys(*name, "Enter")
        for _ in range(30):  # enough drops to land the first piece, which scores
            self.keys(" ")
        self.wait_for_keys_read()  # the Escape after them is not lost in a full buffer
        if before_the_end:
            before_the_end()
        kind = self.browser.evaluate("TriquelCodes.kind")
        self.keys("Escape")
        self.browser.wait_for("TriquelKeys.log.reading.startsWith('%d:')" % kind["Answer"], "the question on leaving")
        self.keys("s")
        # Back to the menu through what the game shows on the way (any key, ¿Otra?).
        deadline = time.monotonic() + 120
        while not self.browser.evaluate("TriquelKeys.log.reading.startsWith('%d:')" % kind["Mouse"]):
            self.assertLess(time.monotonic(), deadline, "no way back to the menu")
            reading = self.browser.evaluate("TriquelKeys.log.reading")
            if reading.startswith("%d:" % kind["AnyKey"]):
                self.keys("Enter")
            elif reading.startswith("%d:" % kind["Answer"]):
                self.keys("n")
            time.sleep(0.2)
        self.wait_for_menu()
        return saves


class TwoTabs(Saves, unittest.TestCase):
    def test_records_of_two_tabs_are_both_kept_and_seen(self):
        """Tab A's record, then tab B's: B's game reads A's record and keeps it; A then
        saving another file leaves B's record stored; a new visit has both."""
        if "second tab" in self.browser.lacks:
            self.skipTest("this engine's driver drives one tab")
        self.seed_low_table()
        first = self.browser.tab
        second = self.browser.open_tab(self.server.url + LOGGING)
        self.wait_for_menu()
        self.browser.use_tab(first)
        saves = self.play_to_the_table("Ana")
        self.browser.wait_for("Module.triquelSaves > %d" % saves, "A's record stored")

        self.browser.use_tab(second)
        saves = self.play_to_the_table("Bea")
        self.browser.wait_for("Module.triquelSaves > %d" % saves, "B's record stored")
        self.assertEqual(sorted(names(self.browser.evaluate(TABLE))[:2]), ["Ana", "Bea"])

        self.browser.use_tab(first)
        store_saved_file(self.browser, "Config.dat", b"\x01\x02\x03")  # A saves its settings alone
        self.browser.open_tab(self.server.url + LOGGING)
        self.wait_for_menu()
        table = names(self.browser.evaluate(TABLE))
        self.assertEqual(sorted(table[:2]), ["Ana", "Bea"])
        self.assertEqual(table[2:], ["Nadie"] * 13)
        self.assertEqual(self.browser.evaluate("Array.from(FS.readFile('/game/Config.dat'))"), [1, 2, 3])


class SiteDataCleared(Saves, unittest.TestCase):
    def test_cleared_in_a_game_the_game_goes_on_and_its_saves_come_later(self):
        """The site's data cleared as a game ends, and the storage failing after it: the
        game goes on to the menu, the player is told that the storage failed (not that
        the browser is out of room), and once storage works the record and the replay
        are stored and a new visit finds them."""
        self.seed_low_table()

        def clear():
            # Opening the database fails from here on, until the test lets it.
            self.browser.evaluate("""(() => { window.givenOpen = IDBFactory.prototype.open;
                IDBFactory.prototype.open = function () { throw new DOMException("", "UnknownError"); }; })()""")
            if hasattr(self.browser, "clear_site_data"):
                self.browser.clear_site_data(self.server.url)
            else:
                self.browser.note("the site's data deleted from the page, as its driver cannot")
                self.browser.evaluate("""Promise.all(["/saved", "triquel-replays"].map((name) => new Promise((done) => {
                    const r = indexedDB.deleteDatabase(name);
                    r.onsuccess = r.onerror = r.onblocked = done;
                })))""")

        self.browser.evaluate("TriquelReplays.log.message = null")
        saves = self.play_to_the_table("Eva", clear)
        self.browser.wait_for("TriquelReplays.log.message !== null && TriquelReplays.log.refused.some("
                              "(n) => n.endsWith('.trq'))", "the failed saves told")
        message = self.browser.evaluate("TriquelReplays.log.message")
        self.assertNotIn("espacio", message)
        self.assertIn("ha fallado", message)
        self.assertIn("récords", message)
        self.assertIn("repetición", message)
        self.assertEqual(self.browser.evaluate("Module.triquelSaves || 0"), saves)

        self.browser.evaluate("IDBFactory.prototype.open = givenOpen; Module.triquelSaveFiles()")
        self.browser.wait_for("Module.triquelSaves > %d" % saves, "the record stored at last")
        self.browser.wait_for("(%s).split('|').reduce((a, b) => a === b)" % KEPT, "the replay stored at last")
        self.browser.reload()
        self.wait_for_menu()
        self.assertEqual(names(self.browser.evaluate(TABLE))[0], "Eva")
        replays = self.browser.evaluate("FS.readdir('/game/replays')")
        self.assertTrue(any("Bloquerama_Eva" in r for r in replays), replays)


if __name__ == "__main__":
    main("storage tests", WEB_DIR, TMP)
