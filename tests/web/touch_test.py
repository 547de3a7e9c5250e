"""The browser version on a phone or a tablet, in a headless browser (Chromium,
or the engine TRIQUEL_BROWSER names) at a phone's size with touch and no
keyboard events: every game played by touch alone (taps and
long presses on the picture, the keys on screen, text as a device's keyboard
inserts it), the page laid out upright and sideways, and kept for playing offline.

touch_test.py WEB_DIR SCRIPT_DRIVER INSTALLED_SET TMP_DIR
Exits 77 (skipped) when the browser build or the browser is not there."""
import gzip
import hashlib
import json
import os
import random
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import ENGINE, Browser, PageServer, engine_lacks, find_browser  # noqa: E402
from page import MENU_BUTTONS, PRESSES, RECORD_QUEUED, PageTest, low_record_table, main, open_page, store_saved_file  # noqa: E402
from shots import script_shots  # noqa: E402
import input_delay  # noqa: E402

WEB_DIR, DRIVER, INSTALLED_SET, TMP = sys.argv[1:5] if len(sys.argv) >= 5 else (None,) * 4

# The keys on screen that are shown, as their data-key.
KEYS_SHOWN = """Array.from(document.querySelectorAll(".keys button[data-key]"))
    .filter((b) => b.offsetParent !== null).map((b) => b.dataset.key)"""

# What each screen reads, as its keys on screen.
MENU_KEYS = ["b", "m", "d", "s", "e"]
BLOQUERAMA_KEYS = ["Escape", "c", "j", "l", "q", "k", " "]
MABO_KEYS = ["Escape", "h", "j", "l", "q", "k", " "]
GO_ON = ["Enter"]

# Drawing takes emulated time, so every shot waits well past its screen's drawing.
SHOTS = {
    "menu": "wait 3000",
    "bloquerama_name": "wait 1500\nkey b\nwait 3000",
    "mabo_question": "wait 1500\nkey m\nwait 3000",
    "mabo_title": "wait 1500\nkey m\nwait 3000\nkey 3\nwait 4000\nkey x\nwait 2000",
    "mabo_pause": "wait 1500\nkey m\nwait 3000\nkey 3\nwait 4000\nkey x\nwait 2000\nkey j\nwait 3000\nkey h\nwait 2000",
    "dinamitorio": "wait 1500\nkey d\nwait 4000",
    # Drops until the game is over; the "any key" after Game Over is one of them.
    "bloquerama_table": "wait 1500\nkey b\nwait 3000\ntype Ana\nkey Enter\nwait 1000\n" +
                        "key Space\nwait 30\n" * 600 + "wait 3000",
    "farewell": "wait 1500\nkey e\nwait 26000",
}
TABLE_HEADING = (0, 0, 639, 75)  # "Tabla de Records" and its column names
MABO_PAUSED_BOARD = (240, 0, 400, 367)
FAREWELL_QUESTION = (150, 428, 490, 465)
# Phones and a tablet, upright (sideways is the same turned).
DEVICES = [(412, 915), (360, 740), (768, 1024)]


class TouchPage(PageTest):
    """What the tests do with the page: touch it and the keys on screen."""

    scratch = TMP

    def wait_for_region(self, shot, region, what):
        return self.wait_for_picture(lambda p: p.region(*region) == self.shots[shot].region(*region), what)

    def keys_shown(self):
        return self.browser.evaluate(KEYS_SHOWN)

    def wait_for_keys(self, keys, what, limit=90):
        self.browser.wait_for("JSON.stringify(%s) === %s" % (KEYS_SHOWN, json.dumps(json.dumps(keys, separators=(",", ":")))),
                              "the keys of " + what, limit)

    def frames_later(self, frames=3):
        """Waits for the program to run a few frames of emulated time on from now."""
        now = self.browser.evaluate("TriquelPage.log.emulatedMicros")
        self.browser.wait_for("TriquelPage.log.emulatedMicros >= %d" % (now + frames * 16667), "the program to go on")

    def key_centre(self, key):
        return self.browser.evaluate(
            "(() => { const b = document.querySelector('.keys button[data-key=%s]');"
            " const r = b.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()"
            % json.dumps(key))

    def keys_under_a_finger(self):
        """The keys shown that are topmost at their centres: none covered, none off screen."""
        return self.browser.evaluate("""Array.from(document.querySelectorAll(".keys button[data-key]"))
            .filter((b) => { const r = b.getBoundingClientRect();
                             const e = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
                             return e !== null && b.contains(e); }).map((b) => b.dataset.key)""")

    def wait_until_it_takes_touches(self, key):
        """A key that came where the last key pressed was takes no touch for its first frames."""
        self.browser.wait_for("!TriquelKeys.guarded().includes(%s)" % json.dumps(key), "the key %s to take touches" % key)

    def tap_key(self, key):
        # A driver may return before the page has the tap: the press is counted first,
        # then taken by the program. WebKit's driver, which sends a finger as the mouse,
        # now and then loses a tap altogether (while Chromium and Firefox, on the same
        # page, never do): one not there after a while is sent again.
        # The keys read a moment ago may be those of a screen just going: the key waited for.
        self.browser.wait_for("document.querySelector('.keys button[data-key=%s]') !== null" % json.dumps(key),
                              "the key %s" % key)
        self.wait_until_it_takes_touches(key)
        presses = self.browser.evaluate("TriquelKeys.log.presses")
        counted = "TriquelKeys.log.presses > %d" % presses
        self.browser.tap(*self.key_centre(key))
        if "touch input" in self.browser.lacks:
            try:
                self.browser.wait_for(counted, "the tap on %s" % key, 10)
            except AssertionError:
                self.browser.note("a tap on %s lost by the driver, sent again" % key)
                self.browser.tap(*self.key_centre(key))
        self.browser.wait_for(counted, "the tap on %s" % key)
        self.wait_for_input_taken()


def setUpModule():
    global SCRIPT_SHOTS
    SCRIPT_SHOTS = script_shots(DRIVER, INSTALLED_SET, TMP, SHOTS)


class PlayedByTouch(TouchPage, unittest.TestCase):
    """A phone, upright: from the menu through each game and back, then the farewell."""

    @classmethod
    def setUpClass(cls):
        cls.shots = SCRIPT_SHOTS
        cls.server, cls.browser = open_page(WEB_DIR, width=412, height=915, touch=True)
        if "touch input" in cls.browser.lacks:
            cls.browser.note("the finger's actions arrive as the mouse: the keys on screen are played, not touch")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def test_1_bloquerama_to_the_record_table_and_back(self):
        self.wait_for_menu()
        store_saved_file(self.browser, "Records.Blq", low_record_table("Nadie"))
        self.browser.navigate(self.server.url)
        self.wait_for_menu()
        self.wait_for_keys(MENU_KEYS, "the menu")
        # The whole game played in the page's full screen, the keys on screen beside the picture.
        full_screen = "full screen" not in self.browser.lacks
        button = self.browser.evaluate("(() => { const r = document.getElementById('full-screen')"
                                       ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        if full_screen:
            self.browser.tap(*button)
            self.browser.wait_for("document.fullscreenElement === document.documentElement", "full screen")
        labels = self.browser.evaluate("Array.from(document.querySelectorAll('.keys button'))"
                                       ".map((b) => [b.tagName, b.getAttribute('aria-label')])")
        self.assertEqual(labels, [["BUTTON", "B, Bloquerama"], ["BUTTON", "M, Mabo"], ["BUTTON", "D, Dinamitorio"],
                                  ["BUTTON", "S, información"], ["BUTTON", "E, salir"]])

        self.assertEqual(self.browser.evaluate("TriquelPage.audioRate()"), 0)
        self.tap_key("b")
        # The sound is asked for by the touch's own handlers; the answer is waited for, not
        # read at once (-1 while it starts, the rate once it runs).
        try:
            self.browser.wait_for("TriquelPage.audioRate() !== 0", "the sound after the first touch", 30)
        except AssertionError as e:
            context = self.browser.evaluate("(() => { const a = TriquelPage.audioContext();"
                                            " return a ? [a.state, a.sampleRate] : null; })()")
            raise AssertionError("%s (no sound after the first touch; its context: %s)" % (e, context))
        self.wait_for_keys(["Escape", "Backspace", "Enter"], "the name entry")
        left = (0, 0, 400, 479)  # the record table at the right holds the seeded names
        self.wait_for_region("bloquerama_name", left, "Bloquerama asking for the name")
        # The device's keyboard came up: its field has the focus, and its text goes to the game.
        self.assertEqual(self.browser.evaluate("document.activeElement.id"), "typing")
        self.browser.insert_text("Peñ")
        self.browser.insert_text("a¿x")
        self.wait_for_input_taken()
        self.tap_key("Backspace")
        self.tap_key("Enter")

        self.wait_for_keys(BLOQUERAMA_KEYS, "Bloquerama in play")
        self.assertEqual(self.keys_under_a_finger(), BLOQUERAMA_KEYS)
        playing = self.canvas()
        # Espacio held down repeats: the pieces fall and the counters change.
        self.wait_until_it_takes_touches(" ")
        self.browser.touch_start(*self.key_centre(" "))
        self.browser.wait_for("TriquelKeys.log.repeats >= 60", "the held key to repeat")
        self.browser.touch_end()
        points = (25, 35, 145, 60)
        self.assertTrue(self.canvas().region(*points) != playing.region(*points), "no points scored")
        # Then one tap at a time until the game is over and any key goes on.
        for _ in range(800):
            if self.keys_shown() == GO_ON:
                break
            self.tap_key(" ")
            self.frames_later()
        self.wait_for_keys(GO_ON, "Game Over")
        game_over = (200, 445, 440, 470)
        self.wait_for_picture(lambda p: p.region(*game_over) != playing.region(*game_over), "Game Over")

        self.tap_key("Enter")
        self.wait_for_keys(["n", "s"], "¿Otra?")
        self.wait_for_region("bloquerama_table", TABLE_HEADING, "the record table")
        self.tap_key("n")
        self.wait_for_menu()
        self.wait_for_keys(MENU_KEYS, "the menu again")
        if full_screen:
            self.assertTrue(self.browser.evaluate("document.fullscreenElement !== null"), "full screen left meanwhile")
            self.browser.tap(*button)
            self.browser.wait_for("document.fullscreenElement === null", "the page again")
        table = bytes(self.browser.evaluate("Array.from(FS.readFile('/game/Records.Blq'))"))
        names = [table[30 * i + 1:30 * i + 1 + table[30 * i]] for i in range(15)]
        self.assertEqual(names[0], b"Pe\xa4a\xa8")  # "Peña¿", the x taken back with Borrar
        self.assertEqual(names[1:], [b"Nadie"] * 14)

    def test_2_mabo_answered_played_paused_and_left(self):
        self.wait_for_menu()
        self.tap_key("m")
        self.wait_for_keys(["2", "3", "4"], "the processor question")
        self.wait_for_picture(lambda p: p.share_with(self.shots["mabo_question"]) >= 0.99, "the question")
        self.tap_key("3")
        # The title's introduction goes on at any key; then J plays and Esc leaves.
        self.browser.wait_for("%s.join() === 'Enter' || %s.join() === 'Escape,j'" % (KEYS_SHOWN, KEYS_SHOWN),
                              "the title")
        if self.keys_shown() == GO_ON:
            self.tap_key("Enter")
        self.wait_for_keys(["Escape", "j"], "the title")
        self.wait_for_picture(lambda p: p.share_with(self.shots["mabo_title"]) >= 0.99, "the title")
        self.tap_key("j")
        self.wait_for_keys(MABO_KEYS, "Mabo in play")
        self.tap_key("h")
        self.wait_for_keys(GO_ON, "the pause")
        self.wait_for_region("mabo_pause", MABO_PAUSED_BOARD, "the board hidden by the pause")
        self.tap_key("Enter")
        self.wait_for_keys(MABO_KEYS, "Mabo in play again")
        self.wait_for_picture(lambda p: p.region(*MABO_PAUSED_BOARD) != self.shots["mabo_pause"].region(
            *MABO_PAUSED_BOARD), "the board back")
        self.tap_key("Escape")
        self.wait_for_menu()
        self.wait_for_keys(MENU_KEYS, "the menu again")

    @unittest.skipIf("touch input" in engine_lacks(), "a long press needs touch input, which this engine's driver lacks")
    def test_3_dinamitorio_step_flag_new_board_and_exit(self):
        self.wait_for_menu()
        self.tap_picture(195, 90)  # the Dinamitorio button, tapped on the picture
        board = self.wait_for_picture(lambda p: p.share_with(self.shots["dinamitorio"]) >= 0.99, "the board")
        self.wait_for_keys(["q"], "Dinamitorio")

        def cell(c, r):
            """The upper left quarter of a cell: the pointer, at the centre of the cell
            it was last on, covers none of it, and the flag some of it."""
            return (20 * c, 20 * r, 20 * c + 8, 20 * r + 8)
        self.act_on_cell(4, 4, flag=False)  # a step on cell (5, 5), the board's first being (1, 1)
        stepped = self.wait_for_picture(lambda p: p.region(*cell(5, 5)) != board.region(*cell(5, 5)),
                                        "the stepped cell to open")
        # A cell still covered, with a covered one at its right, off the board's edge (a
        # cell drawn again covers the edge's line).
        covered = next((c, r) for r in range(2, 12) for c in range(2, 12)
                       if all(stepped.region(*cell(c + d, r)) == board.region(*cell(c + d, r)) for d in (0, 1)))
        centre = (20 * covered[0] + 10, 20 * covered[1] + 10)
        self.act_on_cell(covered[0] - 1, covered[1] - 1, flag=True)
        self.wait_for_picture(lambda p: p.region(*cell(*covered)) != board.region(*cell(*covered)), "the flag")
        # Only a flag can be taken back: the cell is covered again.
        self.act_on_cell(covered[0] - 1, covered[1] - 1, flag=True)
        self.wait_for_picture(lambda p: p.region(*cell(*covered)) == board.region(*cell(*covered)),
                              "the flag taken away")
        # A finger that moves aims: the loupe opens where it came up, and the step is taken there.
        start, end = self.picture_point(*centre), self.picture_point(centre[0] + 20, centre[1])
        self.browser.touch_start(*start)
        self.browser.touch_move((start[0] + end[0]) / 2, start[1])
        self.browser.touch_move(*end)
        self.browser.touch_end()
        self.browser.wait_for("TriquelBoard.loupeOpen()", "the loupe where the finger came up")
        self.browser.tap(*self.browser.evaluate("TriquelBoard.cellCentre(%d, %d)" % (covered[0], covered[1] - 1)))
        self.wait_for_input_taken()
        beside = cell(covered[0] + 1, covered[1])
        self.wait_for_picture(lambda p: p.region(*beside) != board.region(*beside), "the step where it came up")

        # The command prompt: the device's keyboard types EXIT, and the board is back.
        self.tap_key("q")
        self.wait_for_keys(["Backspace", "Enter"], "the command prompt")
        self.wait_for_picture(lambda p: p.height == 400, "the text screen")
        self.assertEqual(self.browser.evaluate("document.activeElement.id"), "typing")
        self.browser.insert_text("exit")
        self.wait_for_input_taken()
        self.tap_key("Enter")
        self.wait_for_keys(["q"], "Dinamitorio again")
        self.wait_for_picture(lambda p: p.height == 480 and p.region(*beside) != board.region(*beside),
                              "the board again")

        self.tap_picture(560, 115)  # NUEVO
        # The new board takes a third of a second to draw, and a tap while it draws would
        # not be seen: the board dealt (its first cells covered again), then the board and
        # the button standing still for a fifth of a second of the program's time.
        self.wait_for_picture(lambda p: p.region(*cell(5, 5)) == board.region(*cell(5, 5)), "a new board")
        seen = {"regions": None, "since": 0}

        def still(p):
            now = self.browser.evaluate("TriquelPage.log.emulatedMicros")
            regions = (p.region(0, 0, 499, 479), p.region(500, 90, 639, 140))
            if regions != seen["regions"]:
                seen.update(regions=regions, since=now)
                return False
            return now - seen["since"] >= 200000
        self.wait_for_picture(still, "the new board drawn")
        self.tap_picture(560, 440)  # SALIDA
        self.wait_for_menu()
        self.wait_for_keys(MENU_KEYS, "the menu again")

    def test_4_farewell_answered_with_s(self):
        self.wait_for_menu()
        self.tap_key("e")
        self.wait_for_keys(["s"], "the farewell's question", 120)
        self.wait_for_region("farewell", FAREWELL_QUESTION, "¿Lo has leido (S/N)?")
        self.tap_key("s")
        self.browser.wait_for("TriquelPage.log.ended === 1", "the program to end")
        self.assertEqual(self.browser.evaluate("document.querySelectorAll('.keys button').length"), 0,
                         "keys on screen after the end")


@unittest.skipIf("touch input" in engine_lacks(), "a tap needs touch input, which this engine's driver lacks")
class AnsweredAtOnce(TouchPage, unittest.TestCase):
    """A tap on a key on screen reaches the picture as soon as a key of the keyboard does:
    not held back behind a timer the browser defers while a finger is down."""

    def test_a_tap_as_quick_as_a_key(self):
        self.shots = SCRIPT_SHOTS
        server, self.browser = open_page(WEB_DIR, width=412, height=915, touch=True)
        try:
            self.wait_for_menu()
            input_delay.to_the_prompt(self.browser)
            keys, taps = input_delay.measure(self.browser)
            self.assertGreaterEqual(min(len(keys), len(taps)), 8, (keys, taps))
            frame = 1000 / 60
            self.assertLessEqual(input_delay.median(taps), input_delay.median(keys) + 2 * frame,
                                 "taps %s ms, keys %s ms" % (sorted(taps), sorted(keys)))
        finally:
            self.browser.close()
            server.close()


# What of the page does not fit the screen: the page grown or scrolling, a control or a
# text outside the screen, a text cut or squeezed to nothing, two controls on one spot.
MISFITS = """(() => {
    const misfits = [];
    const root = document.documentElement;
    if (root.scrollWidth > innerWidth || root.scrollHeight > innerHeight)
        misfits.push("the page scrolls: " + root.scrollWidth + "x" + root.scrollHeight);
    const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden";
    const name = (e) => e.id || e.getAttribute("aria-label") || e.textContent.trim().slice(0, 20) || e.tagName;
    const texts = Array.from(document.querySelectorAll("body *")).filter((e) => shown(e) &&
        Array.from(e.childNodes).some((n) => n.nodeType === 3 && n.textContent.trim()));
    const controls = Array.from(document.querySelectorAll("button, select, input:not(#typing), #canvas")).filter(shown);
    for (const e of new Set([...texts, ...controls])) {
        const r = e.getBoundingClientRect();
        if (r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5)
            misfits.push(name(e) + " off the screen");
        if (texts.includes(e) && (e.clientWidth === 0 || e.scrollWidth > e.clientWidth + 1))
            misfits.push(name(e) + " cut (" + e.scrollWidth + " in " + e.clientWidth + ")");
    }
    // Controls of the same layer (the page, or the dialog or message over it) apart.
    const layer = (e) => e.closest("dialog, #replays-banner") || document.body;
    for (let i = 0; i < controls.length; ++i) for (let j = i + 1; j < controls.length; ++j) {
        const [a, b] = [controls[i], controls[j]];
        if (layer(a) !== layer(b) || a.contains(b) || b.contains(a)) continue;
        const p = a.getBoundingClientRect(), q = b.getBoundingClientRect();
        if (p.left < q.right - 0.5 && q.left < p.right - 0.5 && p.top < q.bottom - 0.5 && q.top < p.bottom - 0.5)
            misfits.push(name(a) + " over " + name(b));
    }
    return misfits;
})()"""
# From the narrowest phone to a large tablet, each upright and sideways.
EVERY_SIZE = [(320, 568), (360, 740), (412, 915), (768, 1024), (1024, 1366)]


@unittest.skipIf("touch input" in engine_lacks(), "the phone's states are reached by touch, which this engine's driver lacks")
class EveryStateFits(TouchPage, unittest.TestCase):
    """Every state of the page, at every size upright and sideways, fits the screen: the
    menu, a name typed, a game in play, a message, the list of replays, the program ended,
    and a browser that cannot run it. A picture of each is kept."""

    def fits_at_every_size(self, state):
        for width, height in EVERY_SIZE:
            for w, h in ((width, height), (height, width)):
                with self.subTest(state=state, size="%dx%d" % (w, h)):
                    self.browser.emulate_touch_device(w, h)
                    # A page that does not fit grows past the device's width: waited for, then told.
                    try:
                        self.browser.wait_for("innerWidth === %d && innerHeight === %d" % (w, h), "the new size", 10)
                    except AssertionError:
                        pass
                    self.browser.evaluate("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")
                    self.browser.screenshot(os.path.join(TMP, "state-%s-%dx%d.png" % (state, w, h)))
                    self.assertEqual(self.browser.evaluate("[innerWidth, innerHeight]"), [w, h], "the page grew")
                    self.assertEqual(self.browser.evaluate(MISFITS), [])

    def test_every_state_at_every_size(self):
        self.shots = SCRIPT_SHOTS
        server, self.browser = open_page(WEB_DIR, width=412, height=915, touch=True)
        try:
            self.wait_for_menu()
            self.wait_for_keys(MENU_KEYS, "the menu")
            self.fits_at_every_size("menu")
            self.browser.emulate_touch_device(412, 915)
            self.tap_key("b")
            self.wait_for_keys(["Escape", "Backspace", "Enter"], "the name entry")
            self.fits_at_every_size("name")
            self.browser.insert_text("Ana")
            self.tap_key("Enter")
            self.wait_for_keys(BLOQUERAMA_KEYS, "Bloquerama in play")
            self.fits_at_every_size("play")
            self.browser.evaluate("TriquelReplays.say('No queda espacio en este navegador: los récords y la "
                                  "configuración no se han guardado. Seguirán aquí hasta que cierres la página.')")
            self.fits_at_every_size("message")
            self.browser.evaluate("document.querySelector('#replays-banner button').click(); TriquelReplays.show()")
            self.fits_at_every_size("replays")
            self.browser.evaluate("document.getElementById('replays').close()")
            self.browser.emulate_touch_device(412, 915)
            self.tap_key("Escape")
            self.wait_for_keys(["n", "s"], "the question on leaving")
            self.fits_at_every_size("question")
            self.browser.emulate_touch_device(412, 915)
            self.tap_key("s")
            # The question's own keys stay a moment after the answer: a tap on them then
            # lands on nothing once they go.
            self.browser.wait_for("JSON.stringify(%s) !== '[\"n\",\"s\"]'" % KEYS_SHOWN, "the question to go", 120)
            # Back to the menu through what the game shows on the way: Seguir, ¿Otra?
            deadline = time.monotonic() + 120
            while self.keys_shown() != MENU_KEYS:
                self.assertLess(time.monotonic(), deadline, "no way back to the menu: %s" % self.keys_shown())
                keys = self.keys_shown()
                if keys == GO_ON:
                    self.fits_at_every_size("go-on")
                    self.browser.emulate_touch_device(412, 915)
                    self.tap_key("Enter")
                elif keys == ["n", "s"]:
                    self.tap_key("n")
                else:
                    time.sleep(0.1)
                    continue
                # One tap a screen: a second one would land on the key that takes its place.
                self.browser.wait_for("JSON.stringify(%s) !== %s" % (KEYS_SHOWN, json.dumps(json.dumps(keys, separators=(",", ":")))),
                                      "the next screen's keys", 120)
            # A tap while the menu is drawn again, before it reads its keys, may be lost: again then.
            for _ in range(10):
                if self.keys_shown() == MENU_KEYS:
                    self.tap_key("e")
                try:
                    self.wait_for_keys(["s"], "the farewell's question", 20)
                    break
                except AssertionError:
                    pass
            self.wait_for_keys(["s"], "the farewell's question", 5)
            self.tap_key("s")
            self.browser.wait_for("TriquelPage.log.ended === 1", "the program to end")
            self.fits_at_every_size("ended")
        finally:
            self.browser.close()
        self.browser = Browser(find_browser(), 412, 915, touch=True)
        try:
            self.browser.emulate_touch_device(412, 915)
            self.browser.add_start_script("WebAssembly.validate = () => false;")  # no vector instructions
            self.browser.navigate(server.url)
            self.browser.wait_for("document.querySelector('#screen > .notice') !== null", "the notice")
            self.fits_at_every_size("old-browser")
        finally:
            self.browser.close()
            server.close()


# The box of the key on screen with data-key (or the element with the id, for "#id").
KEY_BOX = """((key) => { const b = key.startsWith("#") ? document.querySelector(key)
                                                  : document.querySelector(`.keys button[data-key="${key}"]`);
    const r = b.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })(%s)"""


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


@unittest.skipIf("touch input" in engine_lacks(), "a held finger needs touch input, which this engine's driver lacks")
class KeysThatAppear(TouchPage, unittest.TestCase):
    """A key that appears as the screen changes takes no touch meant for the key before it:
    the menu's D held until the board is there, then tapped again where it was, leaves flag
    mode off; flag mode shows round the picture; and at every size, upright and sideways,
    no key stands where the key just pressed was (the flag key where D was, an answer's key
    where Seguir was, the menu's or the name entry's where "¿Otra?"'s N or S was) but, only
    sideways where there is no room, one that takes no touch for its first frames on screen."""

    # Screens one after the other: the key pressed on the first, and the keys of the
    # second that must stand elsewhere, with what the page is told to show them.
    WANTED = "TriquelBoard.cells(%s); TriquelKeys.want(%d, %s)"
    MENU = [ord(c) for c in "bmdse"] + [27]
    ANSWER = [ord("s"), ord("n")]
    NAME = [27, 8, 13]  # the name entry: Esc, Borrar and Intro, and the device's keyboard
    BOARD = "{left: 10, top: 10, size: 20, columns: 23, rows: 22}"
    # From here on the keys on screen reach a stand-in, not the program: the tests
    # press keys of screens that the program is not showing.
    STAND_IN = "window.pressed = []; TriquelPage.pressKey = (key) => pressed.push(key); null"

    def screen(self, kind, codes, cells="null"):
        return self.WANTED % (cells, kind, codes)

    def tap_box(self, box):
        self.browser.tap((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)

    def test_keys_appearing_under_a_finger(self):
        self.shots = SCRIPT_SHOTS
        server, self.browser = open_page(WEB_DIR, width=412, height=915, touch=True)
        try:
            self.wait_for_menu()
            self.wait_for_keys(MENU_KEYS, "the menu")
            d = self.key_centre("d")
            self.browser.touch_start(*d)
            self.browser.wait_for("document.getElementById('flag-mode') && document.getElementById('flag-mode').isConnected",
                                  "the board's flag key")
            self.browser.touch_end()
            self.browser.tap(*d)
            self.frames_later()
            self.assertFalse(self.browser.evaluate("TriquelBoard.flagging()"), "flag mode turned on by D")

            flag = self.browser.evaluate(KEY_BOX % json.dumps("#flag-mode"))
            self.tap_box(flag)
            self.browser.wait_for("TriquelBoard.flagging()", "flag mode")
            self.assertEqual(self.browser.evaluate("getComputedStyle(document.getElementById('view')).outlineStyle"),
                             "solid", "flag mode not shown round the picture")
            self.browser.screenshot(os.path.join(TMP, "flag-mode.png"))

            self.browser.evaluate(self.STAND_IN)
            kind = self.browser.evaluate("TriquelCodes.kind")
            menu, answer = self.screen(kind["Mouse"], self.MENU), self.screen(kind["Answer"], self.ANSWER)
            pairs = [((menu, "d"), (self.screen(kind["Mouse"], [ord("q")], self.BOARD), ["#flag-mode"])),
                     ((self.screen(kind["AnyKey"], []), "Enter"), (answer, ["s", "n"])),
                     ((answer, "n"), (menu, ["b", "m", "d", "s", "e"])),
                     ((answer, "s"), (self.screen(kind["Text"], self.NAME),
                                      ["#device-keyboard", "Escape", "Backspace", "Enter"]))]
            for width, height in DEVICES + [(320, 568)]:
                for w, h in ((width, height), (height, width)):
                    with self.subTest(size="%dx%d" % (w, h)):
                        self.browser.emulate_touch_device(w, h)
                        self.browser.wait_for("innerWidth === %d && innerHeight === %d" % (w, h), "the new size")
                        for (first, pressed), (second, others) in pairs:
                            self.browser.evaluate(first)
                            self.browser.wait_for("TriquelKeys.guarded().length === 0", "the keys to take touches")
                            before = self.browser.evaluate(KEY_BOX % json.dumps(pressed))
                            count = self.browser.evaluate("pressed.length")
                            self.tap_box(before)
                            self.browser.wait_for("pressed.length > %d" % count, "the tap on %s" % pressed)
                            # Read in the same turn as the screen changes: no frame has passed yet.
                            guarded = self.browser.evaluate("%s; TriquelKeys.guarded()" % second)
                            for key in others:
                                if not overlap(before, self.browser.evaluate(KEY_BOX % json.dumps(key))):
                                    continue
                                self.assertTrue(w > h, "%s where %s was" % (key, pressed))
                                self.assertIn(key.lstrip("#"), guarded, "%s where %s was, taking touches" % (key, pressed))
                        self.browser.screenshot(os.path.join(TMP, "otra-%dx%d.png" % (w, h)))
                        if (w, h) == (568, 320):
                            self.check_guard(answer, menu)
        finally:
            self.browser.close()
            server.close()

    def check_guard(self, answer, menu):
        """The narrowest phone sideways, where the menu's B comes partly where "¿Otra?"'s N was:
        N tapped twice, the second tap on both once the menu is there, presses N alone, however
        long the page's next frames take; once they have come, B takes its tap."""
        self.browser.evaluate("window.heldFrames = []; window.givenFrames = requestAnimationFrame;"
                              " window.requestAnimationFrame = (f) => heldFrames.push(f); null")
        self.browser.evaluate(answer)
        n = self.browser.evaluate(KEY_BOX % json.dumps("n"))
        self.tap_box(n)
        self.browser.wait_for("pressed.length > 0 && pressed[pressed.length - 1] === 'n'", "the tap on N")
        count = self.browser.evaluate("pressed.length")
        self.browser.evaluate(menu)
        b = self.browser.evaluate(KEY_BOX % json.dumps("b"))
        both = [max(n[0], b[0]), max(n[1], b[1]), min(n[2], b[2]), min(n[3], b[3])]
        self.assertTrue(both[0] < both[2] and both[1] < both[3], (n, b))
        for _ in range(2):
            guarded = self.browser.evaluate("TriquelKeys.log.guarded")
            self.tap_box(both)
            self.browser.wait_for("TriquelKeys.log.guarded > %d" % guarded, "the tap refused")
            self.frames_later(30)  # half a second of the program's time, and no frame of the page's
        self.assertEqual(self.browser.evaluate("pressed.length"), count, "B pressed by the second tap on N")
        self.browser.evaluate("window.requestAnimationFrame = givenFrames; heldFrames.splice(0).forEach((f) => f(0))")
        self.browser.wait_for("TriquelKeys.guarded().length === 0", "the keys to take touches")
        self.tap_box(both)
        self.browser.wait_for("pressed.length > %d" % count, "the tap on B")
        self.assertEqual(self.browser.evaluate("pressed[pressed.length - 1]"), "b")


@unittest.skipIf("touch input" in engine_lacks(), "aiming needs touch input, which this engine's driver lacks")
class DinamitorioUnderAFinger(TouchPage, unittest.TestCase):
    """A 360-pixel-wide phone, upright: a pinch on the board changes nothing; steps and flags
    aimed at random cells, each touch up to 10 CSS pixels off, act on the cells aimed at."""

    def pinch(self, board, cells):
        """Two fingers pinching on the board: no click, no loupe, no cell changed."""
        a, b = self.picture_point(200, 200), self.picture_point(260, 220)
        self.browser.send("Input.dispatchTouchEvent", type="touchStart",
                          touchPoints=[{"x": a[0], "y": a[1], "id": 0}, {"x": b[0], "y": b[1], "id": 1}])
        for step in range(1, 6):
            self.browser.send("Input.dispatchTouchEvent", type="touchMove",
                              touchPoints=[{"x": a[0] - 4 * step, "y": a[1], "id": 0},
                                           {"x": b[0] + 4 * step, "y": b[1], "id": 1}])
        self.browser.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.frames_later(6)
        self.assertEqual(self.browser.evaluate(PRESSES), [])
        self.assertFalse(self.browser.evaluate("TriquelBoard.loupeOpen()"))
        self.assertEqual(self.canvas().region(*cells), board.region(*cells))

    def test_cells_aimed_at_by_a_finger(self):
        self.shots = SCRIPT_SHOTS
        server, self.browser = open_page(WEB_DIR, width=360, height=740, touch=True)
        try:
            self.wait_for_menu()
            self.tap_key("d")
            board = self.wait_for_picture(lambda p: p.share_with(self.shots["dinamitorio"]) >= 0.99, "the board")
            self.wait_for_keys(["q"], "Dinamitorio")
            self.assertTrue(self.browser.evaluate("TriquelBoard.aimsInLoupe()"), "cells of a finger's size")
            self.browser.evaluate(RECORD_QUEUED)
            cells = (20, 20, 479, 459)

            # Two fingers pinching on the board (through Chromium's protocol: the other
            # engines' drivers here give one finger).
            if ENGINE == "chromium":
                self.pinch(board, cells)

            rng = random.Random(26)
            rng = random.Random(26)
            aims = [(rng.randrange(23), rng.randrange(22), flag) for flag in [True, False] + [None] * 28]
            for i, (column, row, flag) in enumerate(aims):
                flag = rng.random() < 0.5 if flag is None else flag
                with self.subTest(cell=(column, row), flag=flag):
                    self.act_on_cell(column, row, flag, jitter=10, rng=rng)
                    x, y, button = self.browser.evaluate(PRESSES)[-1]
                    self.assertEqual((x // 20, y // 20), (column + 1, row + 1))
                    self.assertEqual(button, 2 if flag else 1)
                if i < 2:  # the flag drawn, and the first step (never on a mine) opening its cell
                    square = (20 * column + 20, 20 * row + 20, 20 * column + 28, 20 * row + 28)
                    self.wait_for_picture(lambda p: p.region(*square) != board.region(*square), "the cell changed")
            self.assertEqual(len(self.browser.evaluate(PRESSES)), len(aims))

            # The key on screen turns taps into flags.
            self.browser.tap(*self.browser.evaluate(
                "(() => { const r = document.getElementById('flag-mode').getBoundingClientRect();"
                " return [r.left + r.width / 2, r.top + r.height / 2]; })()"))
            self.browser.wait_for("TriquelBoard.flagging()", "the flag key")
            self.act_on_cell(3, 3, flag=False)
            self.assertEqual(self.browser.evaluate(PRESSES)[-1][2], 2)
            self.browser.screenshot(os.path.join(TMP, "dinamitorio-360x740.png"))
        finally:
            self.browser.close()
            server.close()


class LaidOutForTheDevice(TouchPage, unittest.TestCase):
    """No keys on a desktop until its screen is touched; then upright and sideways at
    two phone sizes and a tablet, with Bloquerama's seven keys on screen."""

    def test_layouts(self):
        self.shots = SCRIPT_SHOTS
        server = PageServer(WEB_DIR)
        self.browser = Browser(find_browser(), 1024, 868)
        try:
            self.browser.navigate(server.url)
            self.wait_for_menu()
            shown = "getComputedStyle(document.getElementById('keys-right')).display !== 'none'"
            self.assertFalse(self.browser.evaluate(shown), "keys on a desktop")
            self.browser.emulate_touch_device(*DEVICES[0])
            self.browser.tap(60, 26)  # on the header's title, not the game nor one of its buttons
            self.browser.wait_for(shown, "the keys after a touch")
            self.tap_key("b")
            self.wait_for_keys(["Escape", "Backspace", "Enter"], "the name entry")
            self.browser.insert_text("Ana")
            self.tap_key("Enter")
            self.wait_for_keys(BLOQUERAMA_KEYS, "Bloquerama in play")
            for width, height in DEVICES:
                for w, h in ((width, height), (height, width)):
                    with self.subTest(size="%dx%d" % (w, h)):
                        self.check_layout(w, h)
        finally:
            self.browser.close()
            server.close()

    @unittest.skipIf(ENGINE != "chromium", "the pixel ratio and the first layout are set through Chromium's protocol")
    def test_the_picture_in_place_from_the_first_frame_on_whole_device_pixels(self):
        """The narrowest phone upright: nothing moves while the page starts, and the view's
        corner and size fall on whole device pixels (at a scale that makes that hard)."""
        self.shots = SCRIPT_SHOTS
        server = PageServer(WEB_DIR)
        self.browser = Browser(find_browser(), 360, 740, touch=True)
        try:
            self.browser.send("Emulation.setDeviceMetricsOverride", width=360, height=740, deviceScaleFactor=2.625,
                              mobile=True)
            self.browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            self.browser.send("Page.addScriptToEvaluateOnNewDocument", source="""window.shifted = 0;
                new PerformanceObserver((list) => { for (const e of list.getEntries()) shifted += e.value; })
                    .observe({ type: "layout-shift", buffered: true });""")
            self.browser.navigate(server.url)
            self.wait_for_menu()
            self.frames_later(30)
            shift = self.browser.evaluate("shifted")
            self.assertLessEqual(shift, 0.05, "the picture moved while the page started")
            corner = self.browser.evaluate("""(() => { const r = document.getElementById("view").getBoundingClientRect();
                return [r.left, r.top, r.width, r.height].map((v) => v * devicePixelRatio); })()""")
            # Chromium lays out in 64ths of a CSS pixel: a whole device pixel is as near as that gets.
            for value in corner:
                self.assertAlmostEqual(value, round(value), delta=0.05, msg=corner)
        finally:
            self.browser.close()
            server.close()

    def check_layout(self, width, height):
        self.browser.emulate_touch_device(width, height)
        if "narrow window" in self.browser.lacks and self.browser.evaluate("innerWidth") != width:
            self.skipTest("%s's window cannot be %d px wide" % (self.browser.name, width))
        self.browser.wait_for("innerWidth === %d && innerHeight === %d" % (width, height), "the new size")
        self.frames_later()
        self.browser.screenshot(os.path.join(TMP, "layout-%dx%d.png" % (width, height)))
        page = self.browser.evaluate("""(() => {
            const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
            const texts = Array.from(document.querySelectorAll("body *")).filter((e) => e.offsetParent !== null &&
                Array.from(e.childNodes).some((n) => n.nodeType === 3 && n.textContent.trim()));
            return { scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
                     canvas: box(document.getElementById("canvas")),
                     keys: Array.from(document.querySelectorAll(".keys button")).map(box),
                     buttons: Array.from(document.querySelectorAll("header button"))
                         .filter((b) => b.offsetParent !== null).map(box),
                     smallest: Math.min(...texts.map((e) => parseFloat(getComputedStyle(e).fontSize))),
                     viewport: document.querySelector("meta[name=viewport]").content };
        })()""")
        self.assertIn("width=device-width", page["viewport"])
        self.assertLessEqual(page["scroll"], [width, height], "the page scrolls")
        self.assertGreaterEqual(page["smallest"], 12)
        left, top, right, bottom = page["canvas"]
        self.assertAlmostEqual((right - left) * 3, (bottom - top) * 4, delta=4, msg="the picture is not 4:3")
        self.assertTrue(0 <= left and right <= width and 0 <= top and bottom <= height, page["canvas"])
        upright = height > width
        if upright:
            self.assertGreaterEqual(right - left, width - 1, "the picture not at full width")
        else:
            self.assertGreaterEqual(bottom - top, height * 0.8, "the picture not as large as fits")
        for kl, kt, kr, kb in page["buttons"]:
            self.assertGreaterEqual(min(kr - kl, kb - kt), 44, "a page button smaller than a finger")
        if upright:
            self.assertEqual(len({round(b[1]) for b in page["buttons"]}), 1, "the header wraps")
        self.assertEqual(len(page["keys"]), len(BLOQUERAMA_KEYS))
        for key in page["keys"]:
            kl, kt, kr, kb = key
            self.assertGreaterEqual(min(kr - kl, kb - kt), 44, key)
            self.assertTrue(0 <= kl and kr <= width and 0 <= kt and kb <= height, key)
            if upright:
                self.assertGreaterEqual(kt, bottom, "a key over the picture")
            else:
                self.assertTrue(kr <= left or kl >= right, "a key over the picture")


class KeptForOffline(TouchPage, unittest.TestCase):
    """Loaded once, the page starts again with no server, with the saves; a new
    version served later replaces the kept one and keeps the saves."""

    def test_offline_and_a_new_version(self):
        self.shots = SCRIPT_SHOTS
        first = os.path.join(TMP, "site-first")
        shutil.rmtree(first, ignore_errors=True)
        shutil.copytree(WEB_DIR, first)
        server = PageServer(first)
        port, url = server.port, server.url
        self.browser = Browser(find_browser(), 412, 915, touch=True)
        try:
            self.browser.emulate_touch_device(412, 915)
            self.browser.navigate(url)
            self.wait_for_menu()
            self.browser.wait_for("navigator.serviceWorker.controller !== null", "the page kept")
            twice = sorted({path for path in server.requests if server.requests.count(path) > 1})
            if "http cache" in self.browser.lacks:
                # The worker has no cache to take the page's files from: they come again.
                self.browser.note("no HTTP cache: the worker downloads the page's files again")
            else:
                self.assertEqual(twice, [], "downloaded twice on the first visit")
            self.assertEqual(self.browser.evaluate("Module.triquelKeepAsked"), 0, "no saves yet")
            store_saved_file(self.browser, "Records.Blq", low_record_table("Antes"))
            server.close()

            self.browser.navigate(url)
            self.wait_for_menu()
            self.wait_for_keys(MENU_KEYS, "the menu offline")
            self.assertEqual(self.record_names(), [b"Antes"] * 15)
            offered = self.browser.evaluate("!!(navigator.storage && navigator.storage.persist)")
            self.assertEqual(self.browser.evaluate("Module.triquelKeepAsked"), 1 if offered else 0,
                             "the saves not asked to be kept")

            # A new build of the page: another page and another worker's version.
            second = os.path.join(TMP, "site-second")
            shutil.rmtree(second, ignore_errors=True)
            shutil.copytree(first, second)
            with open(os.path.join(second, "index.html"), "r+", encoding="utf-8") as f:
                page = f.read().replace("<title>", '<meta name="build" content="second">\n<title>')
                f.seek(0)
                f.write(page)
            worker = os.path.join(second, "service_worker.js")
            with open(worker, encoding="utf-8") as f:
                text = re.sub(r'const VERSION = "[^"]*"', 'const VERSION = "second"', f.read())
            # The worker names the new page's content, as a new build's does.
            with open(os.path.join(first, "index.html"), "rb") as f:
                old_sum = hashlib.sha256(f.read()).hexdigest()
            with open(os.path.join(second, "index.html"), "rb") as f:
                text = text.replace(old_sum, hashlib.sha256(f.read()).hexdigest())
            with open(worker, "w", encoding="utf-8") as f:
                f.write(text)
            server = PageServer(second, port)
            self.browser.navigate(url)
            self.wait_for_menu()
            self.browser.wait_for("caches.keys().then((k) => k.join() === 'triquel-second')",
                                  "the new version kept in place of the old")
            self.browser.navigate(url)
            self.browser.wait_for("document.querySelector('meta[name=build]') !== null", "the new page")
            self.wait_for_menu()
            self.assertEqual(self.record_names(), [b"Antes"] * 15)
        finally:
            self.browser.close()
            server.close()

    def test_the_download_stays_small(self):
        total = 0
        for folder, _, files in os.walk(WEB_DIR):
            for name in files:
                with open(os.path.join(folder, name), "rb") as f:
                    total += len(gzip.compress(f.read(), 9))
        self.assertLessEqual(total, 1 << 20)

    def record_names(self):
        table = bytes(self.browser.evaluate("Array.from(FS.readFile('/game/Records.Blq'))"))
        return [table[30 * i + 1:30 * i + 1 + table[30 * i]] for i in range(15)]


if __name__ == "__main__":
    main("touch tests", WEB_DIR, TMP)
