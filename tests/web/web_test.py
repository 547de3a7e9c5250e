"""The browser version end to end: the page served on 127.0.0.1 in a headless
browser (Chromium, or the engine TRIQUEL_BROWSER names), played through its
menu and games with real key and mouse events.

web_test.py WEB_DIR SCRIPT_DRIVER INSTALLED_SET TMP_DIR FAILURES_DIR
A failed test keeps the page's picture, its canvas and what the program printed
under FAILURES_DIR/Web.TEST/. Exits 77 (skipped) when the browser build or
the browser is not there."""
import base64
import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer, find_browser  # noqa: E402
from page import MENU_BUTTONS, RECORD_QUEUED, PageTest, low_record_table, main, open_page, store_saved_file  # noqa: E402
from shots import Picture, script_shots  # noqa: E402

WEB_DIR, DRIVER, INSTALLED_SET, TMP, FAILURES = sys.argv[1:6] if len(sys.argv) >= 6 else (None,) * 5
# The page keeps the logs the tests read only when its address asks for them.
LOGGING = "?log"
# The page's animation frames held back, as a busy browser holds them for a tenth of a
# second and more (from the first one asked for on), and let go again.
HOLD_FRAMES = "new Promise((held) => { window.heldFrames = []; window.givenFrame = requestAnimationFrame;" \
              " window.requestAnimationFrame = (f) => { heldFrames.push(f); held(); }; })"
GIVE_FRAMES = "(() => { window.requestAnimationFrame = givenFrame; heldFrames.forEach((f) => givenFrame(f)); })()"


class BrowserVersion(PageTest, unittest.TestCase):
    scratch = TMP

    @classmethod
    def setUpClass(cls):
        cls.shots = script_shots(DRIVER, INSTALLED_SET, TMP, {
            "menu": "wait 3000",
            "mabo_question": "wait 1500\nkey m\nwait 1500",
            "mabo_title": "wait 1500\nkey m\nwait 1500\nkey 3\nwait 3000",
            "dinamitorio": "wait 1500\nkey d\nwait 2000",
            "information": "wait 1500\nkey s\nwait 1500",
            "bloquerama_name": "wait 1500\nkey b\nwait 2000",
        })
        cls.server, cls.browser = open_page(WEB_DIR, LOGGING)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close(keep_profile=False)
        shutil.rmtree(cls.browser.profile, ignore_errors=True)
        cls.server.close()

    def wait_for_shot(self, name, share=0.99):
        return self.wait_for_picture(lambda p: p.share_with(self.shots[name]) >= share, "the screen of " + name)

    def keys(self, *keys):
        for key in keys:
            self.browser.key(key)
            self.wait_for_input_taken()

    def click(self, x, y, button="left"):
        """A click at screen position (x, y), through the page's scaling of the canvas."""
        px, py = self.picture_point(x, y)
        bit = 1 if button == "left" else 2
        self.browser.mouse("mouseMoved", px, py)
        self.browser.mouse("mousePressed", px, py, button, bit)
        self.browser.mouse("mouseReleased", px, py, button, 0)
        self.wait_for_input_taken()

    def test_1_menu_matches_the_script_drivers_and_the_page_asks_only_its_own_host(self):
        self.wait_for_menu()
        menu = self.wait_for_picture(lambda p: len(p.colours()) >= 4, "the fractal's colours")
        self.assertEqual((menu.width, menu.height), (640, 480))
        for button in MENU_BUTTONS:
            self.assertEqual(menu.region(*button), self.shots["menu"].region(*button), button)
        self.assertLessEqual(menu.colours(), self.shots["menu"].colours())
        cursor = self.browser.evaluate("getComputedStyle(document.getElementById('canvas')).cursor")
        self.assertEqual(cursor, "none")

    def test_1b_alt_enter_asks_for_full_screen_and_back(self):
        full = "document.fullscreenElement !== null"
        if "full screen" in self.browser.lacks:
            self.browser.note("no full screen: only that Alt+Intro asks for it is checked")
            self.browser.evaluate("""(() => { window.fullScreenAsked = 0; const ask = Element.prototype.requestFullscreen;
                Element.prototype.requestFullscreen = function () { ++fullScreenAsked; return ask.call(this); }; })()""")
            for asked in (1, 2):
                self.browser.key("Enter", modifiers=1)
                self.browser.wait_for("fullScreenAsked === %d" % asked, "full screen asked for")
        else:
            self.browser.key("Enter", modifiers=1)
            self.browser.wait_for(full, "full screen")
            self.browser.wait_for("TriquelPage.events.length === 0", "the key taken")
            self.browser.key("Enter", modifiers=1)
            self.browser.wait_for("!(%s)" % full, "the page again")
        self.wait_for_menu()
        self.assertTrue(self.browser.urls)
        for url in self.browser.urls:
            self.assertTrue(url.startswith(self.server.url) or url.startswith("data:"), url)

    def test_1b2_tab_goes_round_the_pages_controls_and_back_to_the_picture(self):
        self.wait_for_menu()
        # From the first of the page's controls (the browser's own would come before it).
        self.browser.evaluate("document.getElementById('pause-setting').focus()")
        self.browser.evaluate(RECORD_QUEUED)
        controls = self.browser.evaluate("""Array.from(document.querySelectorAll("header input, header button, header select"))
            .filter((e) => e.offsetParent !== null).map((e) => e.id)""")
        self.assertEqual(controls[0], "pause-setting")
        self.assertIn("full-screen", controls)
        seen = []
        for _ in controls:
            self.browser.key("Tab", code="Tab")
            seen.append(self.browser.evaluate("document.activeElement.id"))
        self.assertEqual(seen, controls[1:] + ["canvas"])
        self.browser.key("Tab", code="Tab", modifiers=8)  # Shift+Tab, from the picture
        if self.browser.evaluate("document.activeElement.id") != "canvas":  # WebKit's driver gives no Shift here
            self.assertEqual(self.browser.evaluate("document.activeElement.id"), controls[-1])
            self.browser.key("Tab", code="Tab")  # and the focus back on the picture for the tests after
        self.assertEqual(self.browser.evaluate("document.activeElement.id"), "canvas")
        self.assertNotIn("Tab", [event[5] for event in self.browser.evaluate("queued")], "Tab reached the game")
        names = self.browser.evaluate("""[document.getElementById("canvas").getAttribute("aria-label") !== "",
            document.getElementById("status").getAttribute("aria-live"),
            ...Array.from(document.querySelectorAll(".keys"), (g) => g.getAttribute("aria-label"))]""")
        self.assertEqual(names, [True, "polite", "Teclas de la izquierda", "Teclas de la derecha"])

    def test_1c_f8_to_f10_and_f12_set_the_volume_and_take_a_screenshot(self):
        self.wait_for_menu()
        status = "document.getElementById('status').textContent"
        self.keys("F9", "F9", "F9")
        self.assertEqual(self.browser.evaluate("localStorage.getItem('triquel.volume')"), "5")
        self.assertEqual(self.browser.evaluate(status), "Volumen 5 de 10")
        self.keys("F8")
        self.assertEqual(self.browser.evaluate(status), "Sin sonido")
        self.assertEqual(self.browser.evaluate("localStorage.getItem('triquel.muted')"), "1")
        self.keys("s")  # the information box's beep goes through the volume
        self.browser.wait_for("TriquelComforts.gain() !== null", "the sound to start")
        self.assertEqual(self.browser.evaluate("TriquelComforts.gain()"), 0)
        self.keys("x", "F10", "F10", "F10")
        self.assertEqual(self.browser.evaluate(status), "Volumen 8 de 10")
        self.assertEqual(self.browser.evaluate("TriquelComforts.gain()"), 1)

        # F12 and the Captura button offer the canvas's exact pixels as a PNG download.
        folder = os.path.join(TMP, "downloads")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        saved = "downloads" not in self.browser.lacks
        if saved:
            self.browser.allow_downloads(folder)
        else:
            self.browser.note("no downloads: the screenshot's file is checked as the page offers it")
        self.wait_for_menu()
        for take in (lambda: self.keys("F12"), lambda: self.browser.evaluate("document.getElementById('screenshot').click()")):
            self.browser.evaluate("TriquelComforts.lastScreenshot = null")
            take()
            self.browser.wait_for("TriquelComforts.lastScreenshot !== null", "the screenshot")
            name = self.browser.evaluate("TriquelComforts.lastScreenshot.name")
            self.assertRegex(name, r"^TRIQUEL-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.png$")
            width, height, data = self.browser.evaluate("""(async () => {
                const bitmap = await createImageBitmap(TriquelComforts.lastScreenshot.blob);
                const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
                c.drawImage(bitmap, 0, 0);
                const d = c.getImageData(0, 0, bitmap.width, bitmap.height).data;
                let s = "";
                for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
                return [bitmap.width, bitmap.height, btoa(s)];
            })()""")
            shot = Picture.from_rgba(width, height, base64.b64decode(data))
            self.assertEqual((shot.width, shot.height), (640, 480))
            for button in MENU_BUTTONS:
                self.assertEqual(shot.region(*button), self.shots["menu"].region(*button), button)
            deadline = time.monotonic() + 30
            while saved and not os.path.exists(os.path.join(folder, name)) and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertTrue(not saved or os.path.exists(os.path.join(folder, name)), "no download of " + name)

    def test_1d_the_game_waits_while_the_page_is_left(self):
        self.wait_for_menu()
        emulated = "TriquelPage.log.emulatedMicros"
        status = "document.getElementById('status').textContent"
        self.browser.evaluate("window.dispatchEvent(new Event('blur'))")
        self.browser.wait_for("TriquelPage.log.pausedTurns > 0", "the pause")
        self.assertEqual(self.browser.evaluate(status), "En pausa")
        at, turns = self.browser.evaluate("[%s, TriquelPage.log.pausedTurns]" % emulated)
        self.browser.wait_for("TriquelPage.log.pausedTurns > %d" % (turns + 5), "the page's turns while paused")
        self.assertEqual(self.browser.evaluate(emulated), at, "the game went on while the page was left")
        self.browser.evaluate("window.dispatchEvent(new Event('focus'))")
        self.browser.wait_for("%s > %d" % (emulated, at + 500000), "the game to go on")
        self.assertEqual(self.browser.evaluate(status), "")

        # With the setting off, the game plays on; the setting is kept in the page's storage.
        self.browser.evaluate("document.getElementById('pause-setting').click()")
        self.assertEqual(self.browser.evaluate("localStorage.getItem('triquel.pause')"), "0")
        self.browser.evaluate("window.dispatchEvent(new Event('blur'))")
        at = self.browser.evaluate(emulated)
        self.browser.wait_for("%s > %d" % (emulated, at + 500000), "the game to play on")
        self.browser.evaluate("window.dispatchEvent(new Event('focus'))")
        self.browser.evaluate("document.getElementById('pause-setting').click()")
        self.assertEqual(self.browser.evaluate("localStorage.getItem('triquel.pause')"), "1")

    def test_1d_colours_for_colour_blind_players(self):
        # "Colores" shows the picture in the palette chosen, kept in the browser's storage;
        # the menu's grey plate is protanopia's grey (palettes.cpp), then 1994's again.
        self.wait_for_menu()
        grey = """(() => { const v = document.getElementById("view"), s = v.width / 640;
            return Array.from(v.getContext("2d").getImageData(130.5 * s, 30.5 * s, 1, 1).data); })()"""
        choose = ("(() => { const s = document.getElementById('colours-setting'); s.value = '%s';"
                  " s.dispatchEvent(new Event('change')); })()")
        self.assertEqual(self.browser.evaluate("document.getElementById('colours-setting').value"), "1994")
        self.assertEqual(self.browser.evaluate(grey), [170, 170, 170, 255])
        self.browser.evaluate(choose % "protanopia")
        self.assertEqual(self.browser.evaluate("localStorage.getItem('triquel.colours')"), "protanopia")
        self.browser.wait_for("(%s).join() === '142,150,146,255'" % grey, "the palette's grey")
        self.browser.evaluate(choose % "1994")
        self.browser.wait_for("(%s).join() === '170,170,170,255'" % grey, "1994's grey")

    def test_1e_sharp_pixels_at_every_size_or_whole_multiples(self):
        self.wait_for_menu()
        sizes = """(() => { const v = document.getElementById("view"), s = document.getElementById("screen");
            return [v.width, v.height, parseFloat(v.style.width), devicePixelRatio, s.clientWidth, s.clientHeight]; })()"""
        pixel = "Array.from(document.getElementById('view').getContext('2d').getImageData(%d, %d, 1, 1).data)"
        # Filling the room at 4:3, the view at its own size in device pixels: no further scaling.
        width, height, css_width, ratio, room_width, room_height = self.browser.evaluate(sizes)
        self.assertAlmostEqual(width, min(room_width, room_height * 4 / 3) * ratio, delta=1)
        self.assertAlmostEqual(height, width * 3 / 4, delta=1)
        self.assertAlmostEqual(css_width * ratio, width, delta=0.01)
        scale = width / 640
        self.assertEqual(self.browser.evaluate(pixel % (130.5 * scale, 30.5 * scale)), [170, 170, 170, 255])
        # Every game pixel the same width: along a row through the Mabo button's face, frame and
        # letters (one the same as the rows either side, so that no mixing comes from them), no
        # more than one mixed pixel between two of the 16 colours.
        menu = self.shots["menu"]
        y = next(y for y in range(18, 43) if menu.region(100, y - 1, 290, y - 1) == menu.region(100, y, 290, y) ==
                 menu.region(100, y + 1, 290, y + 1) and len({menu.at(x, y) for x in range(100, 291)}) >= 3)
        row = self.browser.evaluate("Array.from(document.getElementById('view').getContext('2d')"
                                    ".getImageData(0, %d, %d, 1).data)" % (int((y + 0.5) * scale), width))
        palette = {tuple(self.shots["menu"].at(x, y)) for x, y in [(0, 0), (130, 30), (117, 17), (273, 43)]}
        palette |= {tuple(c) for c in self.shots["menu"].colours()}
        mixed = most = 0
        for x in range(int(100 * scale), int(290 * scale)):
            if tuple(row[4 * x:4 * x + 3]) in palette:
                mixed = 0
            else:
                mixed += 1
                most = max(most, mixed)
        self.assertLessEqual(most, 1)

        self.browser.evaluate("document.getElementById('whole-setting').click()")
        self.browser.reload()
        self.wait_for_menu()
        width, height, css_width, ratio, room_width, room_height = self.browser.evaluate(sizes)
        self.assertTrue(self.browser.evaluate("document.getElementById('whole-setting').checked"))
        multiple = min(room_width * ratio // 640, room_height * ratio // 480)
        self.assertEqual((width, height), (640 * multiple, 480 * multiple))
        self.assertEqual(self.browser.evaluate(pixel % (130 * multiple, 30 * multiple)), [170, 170, 170, 255])
        self.browser.evaluate("document.getElementById('whole-setting').click()")
        self.assertEqual(self.browser.evaluate("localStorage.getItem('triquel.scaling')"), "sharp")

    def test_2_information_box_with_the_focus_off_the_canvas(self):
        # A click beside the picture takes the focus off the canvas: keys still reach the
        # game, and the function keys the program never reads stay the browser's.
        self.browser.evaluate(RECORD_QUEUED)
        self.browser.mouse("mousePressed", 3, 3, "left", 1)
        self.browser.mouse("mouseReleased", 3, 3, "left", 0)
        self.assertEqual(self.browser.evaluate("queued"), [], "a click off the picture reached the game")
        self.browser.evaluate("window.keysSeen = []; window.addEventListener('keydown',"
                              " (e) => keysSeen.push([e.key, e.defaultPrevented]))")
        self.browser.key("F11", code="F11")
        self.assertNotEqual(self.browser.evaluate("document.activeElement.id"), "canvas")
        self.keys("s")
        box = (172, 307, 468, 423)
        self.wait_for_picture(lambda p: p.region(*box) == self.shots["information"].region(*box),
                              "the information box")
        self.keys("x")  # any key closes it
        self.wait_for_menu()
        self.assertEqual(self.browser.evaluate("keysSeen"), [["F11", False], ["s", True], ["x", True]])

    def test_3_information_beep_reached_web_audio_at_its_moment(self):
        # The box's 10 ms beep at 1000 Hz, soon after the first key started the sound.
        speaker = self.browser.evaluate("TriquelPage.log.speaker")
        beep = next(c["atMicros"] for c in speaker if c["hz"] == 1000)
        end = next(c["atMicros"] for c in speaker if c["atMicros"] >= beep and c["hz"] == 0)
        self.assertAlmostEqual(end - beep, 10000, delta=1000)
        rate = self.browser.evaluate("TriquelPage.log.sampleRate")
        pieces = self.browser.evaluate("TriquelPage.log.scheduled")
        # Silence is not sent once a tone has played out: the beep's run of pieces
        # begins with the piece that holds its start.
        first = max(i for i, p in enumerate(pieces) if p["fromMicros"] <= beep)
        pieces = pieces[first:]
        # Nothing lost: each piece of the wave starts in emulated time where the last ended.
        for a, b in zip(pieces, pieces[1:]):
            if b["fromMicros"] > end + 50000:
                break
            self.assertAlmostEqual(b["fromMicros"], a["fromMicros"] + len(a["samples"]) * 1e6 / rate, delta=50)
        start = pieces[0]["fromMicros"]
        wave = [v for piece in pieces for v in piece["samples"]]

        def level(from_us, to_us):
            a, b = int((from_us - start) * rate / 1e6), int((to_us - start) * rate / 1e6)
            self.assertTrue(0 <= a < b <= len(wave), "the beep is outside what was played")
            return max(abs(v) for v in wave[a:b])
        # Silence before (from the start of its piece), the tone from its moment on
        # (after the 2 ms easing in and the wave's delay of 32 samples), and after it
        # only the speaker cone's tail, dying away.
        if beep - start >= 100:
            self.assertEqual(level(max(start, beep - 5000), beep), 0)
        self.assertGreater(level(beep + 3000, end), 0.1)
        self.assertLess(level(end + 3500, end + 10000), 0.005)

    def test_3b_the_speaker_chosen_shapes_the_beep(self):
        # The information box's beep through the cone (the page's default), then through
        # the raw wave, whose loudest sample is the band-limited square's own.
        def beep_peak():
            self.browser.evaluate("TriquelPage.log.scheduled = []")
            self.keys("s")
            self.browser.wait_for("TriquelPage.log.scheduled.some(p => p.samples.some(v => v !== 0))", "the beep")
            self.browser.wait_for("TriquelPage.log.scheduled.length > 0 && TriquelPage.log.scheduled.slice(-1)[0]"
                                  ".samples.every(v => Math.abs(v) < 0.001)", "the beep's end")
            peak = self.browser.evaluate("Math.max(...TriquelPage.log.scheduled.flatMap(p => p.samples.map(Math.abs)))")
            self.keys("x")  # closes the box
            self.wait_for_menu()
            return peak

        self.assertEqual(self.browser.evaluate("document.getElementById('speaker-setting').value"), "cone")
        cone = beep_peak()
        self.browser.evaluate("(() => { const s = document.getElementById('speaker-setting'); s.value = 'raw';"
                              " s.dispatchEvent(new Event('change')); })()")
        self.assertEqual(self.browser.evaluate("localStorage.getItem('triquel.speaker')"), "raw")
        raw = beep_peak()
        self.assertAlmostEqual(raw, 0.1415, delta=0.002)
        self.assertGreater(abs(cone - raw), 0.005)
        self.browser.evaluate("(() => { const s = document.getElementById('speaker-setting'); s.value = 'cone';"
                              " s.dispatchEvent(new Event('change')); })()")

    def test_4_mabo_question_and_title(self):
        self.keys("m")
        self.wait_for_shot("mabo_question")
        self.keys("3")
        self.wait_for_shot("mabo_title")
        self.keys("x", "Escape")  # any key ends the title's intro; Esc leaves the title
        self.wait_for_menu()

    def plug_in_pad(self):
        """A controller as the page sees one, in the standard mapping: `testPad`."""
        self.browser.evaluate("""(() => {
            window.testPad = { connected: true, mapping: "standard", axes: [0, 0, 0, 0],
                               buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
            Object.defineProperty(navigator, "getGamepads", { value: () => [testPad], configurable: true });
        })()""")

    def taps(self, index, count):
        """Taps of 60 ms of button `index`, 60 ms apart: how many presses the program was given."""
        before = self.browser.evaluate("TriquelPage.log.padPresses")
        for _ in range(count):
            self.browser.evaluate("testPad.buttons[%d].pressed = true" % index)
            time.sleep(0.06)
            self.browser.evaluate("testPad.buttons[%d].pressed = false" % index)
            time.sleep(0.06)
        self.wait_for_input_taken()
        return self.browser.evaluate("TriquelPage.log.padPresses") - before

    def pad_press(self, index):
        """Button `index` of the stand-in controller held for a few frames, then let go."""
        for pressed in ("true", "false"):
            self.browser.evaluate("testPad.buttons[%d].pressed = %s" % (index, pressed))
            # Counted from after the change, so that the program takes its input at least
            # once meanwhile: a long delay's frame may have come just before it.
            now = self.browser.evaluate("TriquelPage.log.emulatedMicros")
            self.browser.wait_for("TriquelPage.log.emulatedMicros > %d" % (now + 100000), "a few frames")

    def test_4b_mabo_with_a_controller(self):
        self.plug_in_pad()
        self.keys("m")
        self.wait_for_shot("mabo_question")
        self.pad_press(12)  # the D-pad's up: the 80386
        intro = self.wait_for_shot("mabo_title")
        self.pad_press(0)  # A: any key ends the intro
        bottom = (0, 380, 639, 479)
        self.wait_for_picture(lambda p: p.region(*bottom) != intro.region(*bottom), "the title screen")
        # The title reads J and Esc once it is drawn; a button before then is the intro's any key.
        self.browser.wait_for("TriquelKeys.log.reading === '2:106,27'", "the title's keys")
        self.pad_press(9)  # Start: Esc leaves the title
        self.wait_for_menu()
        self.browser.evaluate("testPad.connected = false")

    def test_4c_quick_controller_taps_are_every_one_taken_and_an_unplug_pauses(self):
        # The opening waits in long delays and the title reads the keys seldom: 60 ms taps
        # fall between two of the program's reads, and each must still reach it.
        self.plug_in_pad()
        self.keys("m")
        self.wait_for_shot("mabo_question")
        self.keys("3")
        intro = self.wait_for_shot("mabo_title")

        # Back: at the opening any button ends it; at the title it is no answer.
        self.assertEqual(self.taps(8, 20), 20)
        bottom = (0, 380, 639, 479)
        self.wait_for_picture(lambda p: p.region(*bottom) != intro.region(*bottom), "the title screen")
        self.browser.wait_for("TriquelKeys.log.reading === '2:106,27'", "the title's keys")
        self.assertEqual(self.taps(8, 20), 20)
        # A plays; the controller pulled out in play pauses the game until a button.
        self.pad_press(0)
        self.browser.wait_for("TriquelKeys.log.reading.startsWith('1:')", "the game in play")
        self.browser.evaluate("testPad.connected = false")
        self.browser.wait_for("TriquelPage.log.padPaused === true", "the pause")
        stood = self.browser.evaluate("TriquelPage.log.emulatedMicros")
        time.sleep(0.5)
        self.assertEqual(self.browser.evaluate("TriquelPage.log.emulatedMicros"), stood)
        self.browser.evaluate("testPad.connected = true")
        self.pad_press(0)
        self.browser.wait_for("TriquelPage.log.padPaused === false", "the game going on")
        self.keys("Escape")
        self.wait_for_menu()
        self.browser.evaluate("testPad.connected = false")

    def test_4d_quick_controller_taps_at_game_over_and_another_game(self):
        # Bloquerama's "Game Over" and "¿Otra?" read the keys only every 100 ms.
        self.wait_for_menu()
        self.plug_in_pad()
        self.keys("b")
        self.browser.wait_for("TriquelKeys.log.reading.startsWith('4:')", "the name asked for")
        self.keys("P", "a", "d", "Enter")
        self.browser.wait_for("TriquelKeys.log.reading.startsWith('1:')", "the game in play")
        # The D-pad's down held drops every piece at once, to the top of the well.
        self.browser.evaluate("testPad.buttons[13].pressed = true")
        self.browser.wait_for("TriquelKeys.log.reading === '3:'", "Game Over", 120)
        self.browser.evaluate("testPad.buttons[13].pressed = false")
        self.wait_for_input_taken()
        # Back: the first tap goes on from "Game Over", the others are no answer to "¿Otra?".
        self.assertEqual(self.taps(8, 20), 20)
        self.browser.wait_for("TriquelKeys.log.reading === '2:115,110'", "¿Otra?")
        # Without the page's animation frames the program's own waits and frames read the controller.
        self.browser.evaluate(HOLD_FRAMES)
        self.assertEqual(self.taps(8, 20), 20)
        self.assertEqual(self.browser.evaluate("TriquelKeys.log.reading"), "2:115,110")
        self.pad_press(1)  # B: "n", back to the menu
        self.wait_for_menu()
        self.browser.evaluate(GIVE_FRAMES)
        self.browser.evaluate("testPad.connected = false")

    def test_5_dinamitorio_clicks_and_command_prompt(self):
        self.click(195, 90)  # the Dinamitorio button
        # The screen takes over half a second to draw, the mines' count last: a click
        # while it draws would not be seen.
        count = (505, 145, 615, 180)
        reference = self.shots["dinamitorio"]
        board = self.wait_for_picture(lambda p: p.share_with(reference) >= 0.99 and
                                      p.region(*count) == reference.region(*count), "the screen of dinamitorio")
        # Waiting for a click, the board changes only with its clock's second: a second
        # of frames (in emulated time) with the pointer still sends one update or two.
        self.browser.mouse("mouseMoved", 300, 300)
        self.wait_for_input_taken()
        start = self.browser.evaluate("TriquelPage.log.emulatedMicros")
        self.browser.wait_for("TriquelPage.log.emulatedMicros > %d" % (start + 300000), "a few frames")
        # The updates are counted by their emulated moments: the wait itself ends a while
        # after the second (much later on a busy machine), and its frames are not counted.
        start = self.browser.evaluate("TriquelPage.log.presentedAt = [], TriquelPage.log.emulatedMicros")
        self.browser.wait_for("TriquelPage.log.emulatedMicros > %d" % (start + 1000000), "a second of frames")
        presented = self.browser.evaluate("[TriquelPage.log.presentedAt, TriquelPage.log.presentedAt = null][0]")
        updates = [at for at in presented if at <= start + 1000000]
        self.assertLessEqual(len(updates), 2, "the canvas was updated while nothing changed: %s" % updates)
        self.click(110, 110)  # a step on cell (5, 5)
        stepped = self.wait_for_picture(lambda p: p.region(100, 100, 119, 119) != board.region(100, 100, 119, 119),
                                        "the stepped cell to open")
        # A right click on a cell still covered puts a flag there.
        covered = next((c, r) for r in range(1, 12) for c in range(1, 12)
                       if stepped.region(20 * c, 20 * r, 20 * c + 19, 20 * r + 19) ==
                       board.region(20 * c, 20 * r, 20 * c + 19, 20 * r + 19))
        cell = (20 * covered[0], 20 * covered[1], 20 * covered[0] + 19, 20 * covered[1] + 19)
        if "right button" in self.browser.lacks:
            self.browser.note("no right click: the board is checked by its stepped cell")
            cell = (100, 100, 119, 119)
        else:
            self.click(20 * covered[0] + 10, 20 * covered[1] + 10, "right")
            self.wait_for_picture(lambda p: p.region(*cell) != board.region(*cell), "the flag")

        printed = "TriquelPage.log.printed.join('\\n')"
        self.keys("q")
        self.browser.wait_for(printed + ".includes('Escribe EXIT para volver a')", "the prompt")
        self.wait_for_picture(lambda p: p.height == 400, "the text screen")
        self.browser.type("dir")
        self.keys("Enter")
        self.browser.wait_for(printed + ".includes('no se pueden ejecutar en el navegador')", "the answer")
        self.browser.type("exit")
        self.keys("Enter")
        self.wait_for_picture(lambda p: p.height == 480 and p.region(*cell) != board.region(*cell),
                              "the board again, flag and all")
        # The board is drawn again before the buttons are read: a click meanwhile is lost.
        self.browser.wait_for("TriquelKeys.log.reading.startsWith('6:')", "the board's clicks")
        self.click(560, 440)  # SALIDA
        self.wait_for_menu()

    def test_6_bloquerama_record_survives_a_reload_and_a_killed_browser(self):
        # An earlier visit's table, stored as the page stores one, that any game enters.
        store_saved_file(self.browser, "Records.Blq", low_record_table("Nadie"))
        self.browser.reload()
        self.wait_for_menu()
        self.keys("b")
        # The game's screen asking for the name, left of the record table (which holds the seeded names).
        left = (0, 0, 400, 479)
        self.wait_for_picture(lambda p: p.region(*left) == self.shots["bloquerama_name"].region(*left),
                              "Bloquerama asking for the name")
        # Characters as a Spanish keyboard types them, á through its dead key.
        for key in ["¡", "P", "e", "ñ", "Dead", "á", "¿", "Enter"]:
            if key == "Dead" and "dead keys" in self.browser.lacks:
                self.browser.note("no dead key: á is sent as the character it makes")
                continue
            self.keys(key)
        for _ in range(30):  # enough drops to land the first piece, which scores
            self.keys(" ")
        self.wait_for_keys_read()  # the Escape after them is not lost in a full buffer
        saves = self.browser.evaluate("Module.triquelSaves || 0")
        self.keys("Escape")
        self.keys("s")
        self.browser.wait_for("(Module.triquelSaves || 0) > %d" % saves, "the record table stored")
        self.wait_for_menu()
        # The browser killed as soon as the game went on: a new one finds the table.
        if "kept profile" in self.browser.lacks:
            self.browser.note("its storage does not outlive the browser: the table is read after a reload")
            self.browser.reload()
        else:
            profile = self.browser.profile
            self.browser.close(kill=True, keep_profile=True)
            type(self).browser = Browser(find_browser(), profile=profile)
            self.browser.navigate(self.server.url + LOGGING)
        self.wait_for_menu()
        table = bytes(self.browser.evaluate("Array.from(FS.readFile('/game/Records.Blq'))"))
        names = [table[30 * i + 1:30 * i + 1 + table[30 * i]] for i in range(15)]
        self.assertEqual(names[0], b"\xadPe\xa4\xa0\xa8")
        self.assertEqual(names[1:], [b"Nadie"] * 14)

    def test_7_a_missing_installed_file_gets_the_desktops_answer_and_the_screen_stays(self):
        folder = os.path.join(TMP, "incomplete")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(WEB_DIR, folder)
        os.remove(os.path.join(folder, "game", "FRACTAL.DAT"))
        server = PageServer(folder)
        try:
            self.browser.navigate(server.url + LOGGING)
            self.browser.wait_for("TriquelPage.log.ended === 4", "the program to end with exit code 4")
            self.assertIn("ATENCION", "\n".join(self.browser.evaluate("TriquelPage.log.printed")))
            screen = self.canvas()
            self.assertEqual((screen.width, screen.height), (640, 400))
            self.assertGreater(len(screen.colours()), 1, "the message is gone from the canvas")
            self.assertFalse(self.browser.evaluate("document.getElementById('restart').hidden"))
        finally:
            server.close()


def keep_artefacts(test, where):
    """The page as the browser shows it, the canvas's own pixels and what the program printed."""
    shutil.rmtree(where, ignore_errors=True)
    os.makedirs(where)
    try:
        test.browser.screenshot(os.path.join(where, "page.png"))
        picture = test.canvas()
        with open(os.path.join(where, "canvas.ppm"), "wb") as out:
            out.write(b"P6 %d %d 255\n" % (picture.width, picture.height) + picture.rgb)
        with open(os.path.join(where, "printed.txt"), "w") as out:
            log = test.browser.evaluate("TriquelPage.log")
            out.write("\n".join(log.get("printed") or []) + "\n--- errors\n" + "\n".join(log.get("errors") or []) + "\n")
    except Exception as e:  # the page may be what broke
        with open(os.path.join(where, "unreadable.txt"), "w") as out:
            out.write("%s\n" % e)


class KeepingResult(unittest.TextTestResult):
    """Keeps what explains a failure, and says where in the failure's message."""

    def _kept(self, test, err):
        where = os.path.join(FAILURES, "Web." + test._testMethodName)
        keep_artefacts(test, where)
        kind, value, trace = err
        return kind, kind("%s\n(the page's picture, its canvas and what it printed are kept in %s)" % (value, where)), trace

    def addFailure(self, test, err):
        super().addFailure(test, self._kept(test, err))

    def addError(self, test, err):
        super().addError(test, self._kept(test, err))


if __name__ == "__main__":
    main("browser tests", WEB_DIR, TMP, KeepingResult)
