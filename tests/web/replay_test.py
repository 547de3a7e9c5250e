"""Replays in the page, in headless Chromium: a game played by touch on a phone
and watched again to the same last screen, a replay shared by a link and opened
in a fresh browser (and offline once the page is kept), replay files brought in
and out, and bad links and files refused with a message that changes nothing.

replay_test.py WEB_DIR SCRIPT_DRIVER INSTALLED_SET TMP_DIR
Exits 77 (skipped) when the browser build or Chromium is not there."""
import base64
import json
import os
import shutil
import sys
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer, find_chromium  # noqa: E402
from page import PageTest, main, open_page  # noqa: E402
from shots import Picture, script_shots  # noqa: E402

WEB_DIR, DRIVER, INSTALLED_SET, TMP = sys.argv[1:5] if len(sys.argv) >= 5 else (None,) * 4
PHONE, DESKTOP = (412, 915), (1024, 868)
BOARD = (0, 0, 499, 479)  # Dinamitorio's board, without the clock beside it

# The canvas of the frame a replay plays in, as page.CANVAS reads the page's.
FRAME_CANVAS = """(() => {
    const c = document.getElementById("replay-frame").contentDocument.getElementById("canvas");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let s = "";
    for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
    return [c.width, c.height, btoa(s)];
})()"""
# The message shown: in the list when it is open, else under the header.
SHOWN_MESSAGE = """(() => {
    const shown = document.getElementById("replays").open ? "replays-note" : "replays-banner";
    return document.getElementById(shown).hidden ? null : document.getElementById(shown).textContent.trim();
})()"""
KEPT = "(TriquelReplayStore.stored().sort().join('/') + '|' + FS.readdir('/game/replays').sort().join('/'))"


def deflated(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def fragment(data):
    return "#repeticion=" + base64.urlsafe_b64encode(deflated(data)).decode().rstrip("=")


def give_file(browser, data, name, how):
    """A file brought to the page as the player brings one: through the list's
    file chooser, or dropped on the page."""
    browser.evaluate("""(() => {
        const file = new File([new Uint8Array(%s)], %s);
        const carrier = new DataTransfer();
        carrier.items.add(file);
        if (%s) {
            TriquelReplays.show();
            const chooser = document.getElementById("replays-file");
            chooser.files = carrier.files;
            chooser.dispatchEvent(new Event("change"));
        } else {
            for (const type of ["dragover", "drop"])
                document.body.dispatchEvent(new DragEvent(type, { dataTransfer: carrier, bubbles: true, cancelable: true }));
        }
    })()""" % (list(data), json.dumps(name), "true" if how == "chooser" else "false"))


class ReplayPage(PageTest):
    scratch = TMP

    def frame_canvas(self):
        width, height, data = self.browser.evaluate(FRAME_CANVAS)
        return Picture.from_rgba(width, height, base64.b64decode(data))

    def message_after(self, action):
        """The message the page gives for what action brings it."""
        self.browser.evaluate("TriquelReplays.log.message = null")
        action()
        self.browser.wait_for("TriquelReplays.log.message !== null", "a message")
        return self.browser.evaluate("TriquelReplays.log.message")


class PlayedByTouchThenWatched(ReplayPage, unittest.TestCase):
    """A phone: a game of Dinamitorio played by touch, then watched from the list
    with the controls' buttons, shared by a link and opened in fresh browsers."""

    @classmethod
    def setUpClass(cls):
        cls.shots = script_shots(DRIVER, INSTALLED_SET, TMP, {"menu": "wait 3000", "dinamitorio": "wait 1500\nkey d\nwait 4000"})
        cls.server, cls.browser = open_page(WEB_DIR, "?log", *PHONE, touch=True)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def tap_picture(self, x, y):
        self.browser.tap(*self.picture_point(x, y))
        self.wait_for_input_taken()

    def tap_element(self, selector):
        x, y = self.browser.evaluate(
            "(() => { const r = document.querySelector(%s).getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(selector))
        self.browser.tap(x, y)

    def wait_for_end(self, ends):
        """The frame's canvas (RGBA in base64) once the replay has ended `ends` times."""
        self.browser.wait_for("TriquelWatch.log.ended >= %d" % ends, "the replay's end", 120)
        return self.browser.evaluate(FRAME_CANVAS)[2]

    def wait_for_frame_board(self, board, what):
        deadline = time.monotonic() + 120
        while True:
            try:
                if self.frame_canvas().region(*BOARD) == board:
                    return
            except RuntimeError:
                pass  # the frame's page still loading
            if time.monotonic() > deadline:
                self.browser.screenshot(os.path.join(TMP, "failed-%s.png" % what.replace(" ", "-")))
                raise AssertionError("waited 120 s for " + what)
            time.sleep(0.05)

    def state(self):
        return self.browser.evaluate("TriquelWatch.log")

    def test_1_played_then_watched_to_the_same_screens_and_result(self):
        self.wait_for_menu()
        self.tap_picture(195, 90)  # Dinamitorio
        board = self.wait_for_picture(lambda p: p.share_with(self.shots["dinamitorio"]) >= 0.99, "the board")
        self.tap_picture(110, 110)
        self.wait_for_picture(lambda p: p.region(100, 100, 108, 108) != board.region(100, 100, 108, 108),
                              "the stepped cell to open")
        # The board as the step left it (and the pointer on it), held for three seconds of
        # the program's time: a replay that dealt another board, or opened other cells,
        # never shows it. The clock beside it goes on.
        seen = {"board": None, "since": 0}

        def still(picture):
            now = self.browser.evaluate("TriquelPage.log.emulatedMicros")
            if picture.region(*BOARD) != seen["board"]:
                seen.update(board=picture.region(*BOARD), since=now)
            return now - seen["since"] >= 3000000
        self.wait_for_picture(still, "the board standing still")
        stepped = seen["board"]
        self.tap_picture(560, 440)  # SALIDA
        self.wait_for_menu()
        self.browser.wait_for("TriquelReplays.log.endPictures.length === 1", "the game kept")
        played = self.browser.evaluate("TriquelReplays.log.endPictures[0]")

        self.tap_element("#replays-button")
        self.browser.wait_for("document.querySelectorAll('#replays-list li').length === 1", "the game in the list")
        entry = self.browser.evaluate("document.querySelector('#replays-list li').textContent")
        self.browser.screenshot(os.path.join(TMP, "phone-list.png"))
        self.tap_element("#replays-list li button")  # Ver
        self.wait_for_frame_board(stepped, "the stepped board in the replay")
        self.browser.screenshot(os.path.join(TMP, "phone-watching.png"))

        # Paused, then a frame at a time: the program's time moves by one frame.
        self.tap_element("#replay-controls [data-do=pause]")
        self.browser.wait_for("TriquelWatch.log.paused", "the pause")
        at = self.state()["at"]
        self.tap_element("#replay-controls [data-do=step]")
        self.browser.wait_for("TriquelWatch.log.at > %d" % at, "one frame on")
        self.assertLessEqual(self.state()["at"] - at, 2 * 16667)
        self.assertTrue(self.state()["paused"])

        self.tap_element("#replay-controls [data-speed='0']")  # as fast as it goes, to the end
        self.assertEqual(self.wait_for_end(1), played)
        log = self.state()
        self.assertTrue(log["agrees"], log)
        self.assertIn(log["result"].split(": ", 1)[1], entry)

        # Sought back from the end, paused: the board one second before the end, played
        # again from the start unseen.
        self.tap_element("#replay-controls [data-do=pause]")
        self.browser.evaluate("(() => { const bar = document.getElementById('replay-seek');"
                              " bar.value = String(TriquelWatch.log.length - 1000000);"
                              " bar.dispatchEvent(new Event('change')); })()")
        self.wait_for_frame_board(stepped, "the board sought")
        self.assertTrue(self.state()["paused"])
        self.tap_element("#replay-controls [data-do=on]")  # 10 s on: the end
        self.assertEqual(self.wait_for_end(2), played)

        self.tap_element("#replay-controls [data-do=leave]")
        self.browser.wait_for("!TriquelWatch.active()", "the player's page again")
        now = self.browser.evaluate("TriquelPage.log.emulatedMicros")
        self.browser.wait_for("TriquelPage.log.emulatedMicros > %d" % now, "the player's program to go on")
        self.wait_for_menu()

    def test_2_a_shared_link_plays_in_a_fresh_browser_and_offline(self):
        self.browser.wait_for("document.querySelectorAll('#replays-list li').length >= 1 ||"
                              " TriquelReplays.log.endPictures.length >= 1", "a kept replay")
        self.browser.evaluate("TriquelReplays.show(); document.querySelector('#replays-list li button:nth-child(2)').click()")
        self.browser.wait_for("TriquelReplays.log.link !== null", "the link")
        link = self.browser.evaluate("TriquelReplays.log.link")
        played = self.browser.evaluate("TriquelReplays.log.endPictures[0]")
        self.assertTrue(link.startswith(self.server.url + "#repeticion="), link)
        self.assertLess(len(link), 8192)

        site = os.path.join(TMP, "site")
        shutil.rmtree(site, ignore_errors=True)
        shutil.copytree(WEB_DIR, site)
        server = PageServer(site)
        link = link.replace(self.server.url, server.url)
        fresh = Browser(find_chromium(), *DESKTOP)
        try:
            fresh.navigate(link)
            fresh.wait_for("window.TriquelWatch && TriquelWatch.log.ended >= 1", "the replay from the link", 120)
            self.assertEqual(fresh.evaluate(FRAME_CANVAS)[2], played)
            fresh.screenshot(os.path.join(TMP, "desktop-watching.png"))
            # Kept for offline: the link again with no server.
            fresh.wait_for("navigator.serviceWorker.controller !== null", "the page kept")
            server.close()
            fresh.navigate("about:blank")
            fresh.navigate(link)
            fresh.wait_for("window.TriquelWatch && TriquelWatch.log.ended >= 1", "the replay offline", 120)
            self.assertEqual(fresh.evaluate(FRAME_CANVAS)[2], played)
        finally:
            fresh.close()
            server.close()


class BadLinksAndFiles(ReplayPage, unittest.TestCase):
    """Each bad link or file gets its message and leaves the kept replays and the
    game as they were."""

    @classmethod
    def setUpClass(cls):
        cls.server, cls.browser = open_page(WEB_DIR, "", *DESKTOP)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def test_bad_links(self):
        self.browser.wait_for("window.TriquelPage && TriquelPage.log.firstPictureAt > 0", "the first picture", 120)
        good = fragment(b"x" * 3000)
        cases = [
            ("cut short", good[:len(good) // 2], "cortado o dañado"),
            ("not base64url", "#repeticion=a+b/c", "caracteres"),
            ("empty", "#repeticion=", "vacío"),
            ("far too long", "#repeticion=" + "A" * 1500000, "demasiado grande"),
            ("inflating past any replay", fragment(bytes(3 << 20)), "demasiado grande"),
            ("not deflated", "#repeticion=" + base64.urlsafe_b64encode(b"\xff" * 64).decode().rstrip("="),
             "cortado o dañado"),
        ]
        before = self.browser.evaluate(KEPT)
        for what, link, expected in cases:
            with self.subTest(what):
                message = self.message_after(lambda: self.browser.evaluate("location.hash = %s" % json.dumps(link)))
                self.assertIn(expected, message)
                self.assertEqual(self.browser.evaluate(SHOWN_MESSAGE), message)
                self.assertFalse(self.browser.evaluate("TriquelWatch.active()"))
                self.assertEqual(self.browser.evaluate("location.hash"), "")
        self.assertEqual(self.browser.evaluate(KEPT), before)

    def test_bad_files(self):
        self.browser.wait_for("window.TriquelPage && TriquelPage.log.firstPictureAt > 0", "the first picture", 120)
        before = self.browser.evaluate(KEPT)
        for how in ("chooser", "drop"):
            with self.subTest(how):
                message = self.message_after(lambda: give_file(self.browser, b"GIF89a not a replay", "gato.gif", how))
                self.assertTrue(message.startswith("«gato.gif»: "), message)
                self.assertFalse(self.browser.evaluate("TriquelWatch.active()"))
        self.assertEqual(self.browser.evaluate(KEPT), before)


if __name__ == "__main__":
    main("replay tests", WEB_DIR, TMP)
