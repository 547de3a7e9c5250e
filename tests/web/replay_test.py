"""Replays in the page, in the browser TRIQUEL_BROWSER names (headless Chromium by
default): a game played by touch on a phone and watched again to the same last
screen, a replay shared by a link and opened in a fresh browser (and offline once
the page is kept), replay files brought in and out, the controls clicked as a hand
clicks, and bad links and files refused with a message that changes nothing.

replay_test.py WEB_DIR SCRIPT_DRIVER INSTALLED_SET TMP_DIR
Exits 77 (skipped) when the browser build or the browser is not there."""
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer, find_browser  # noqa: E402
from page import PageTest, main, open_page  # noqa: E402
from shots import Picture, script_shots  # noqa: E402

WEB_DIR, DRIVER, INSTALLED_SET, TMP = sys.argv[1:5] if len(sys.argv) >= 5 else (None,) * 4
SUITE_REPLAYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "replays")
PHONE, DESKTOP = (412, 915), (1024, 868)
# Counts the page's frames from now on: window.longest, the longest gap between two,
# until window.counting is set false.
COUNT_FRAME_GAPS = """window.longest = 0;
            window.counting = true;
            {
                let last = performance.now();
                const count = (t) => {
                    if (!counting) return;
                    longest = Math.max(longest, t - last);
                    last = t;
                    requestAnimationFrame(count);
                };
                requestAnimationFrame(count);
            }"""
BOARD = (0, 0, 499, 449)  # Dinamitorio's board, without the clock beside it or the viewer's bar below
ABOVE_BAR = 452 * 640 * 4  # the bytes of the canvas's RGBA above the viewer's bar

# The canvas of the frame a replay plays in, as page.CANVAS reads the page's.
FRAME_CANVAS = """(() => {
    const c = document.getElementById("replay-frame").contentWindow.TriquelPage.exactCanvas();
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let s = "";
    for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
    return [c.width, c.height, btoa(s)];
})()"""
# The message shown: in the list when it is open, else under the header.
SHOWN_MESSAGE = """(() => {
    const [box, text] = document.getElementById("replays").open ? ["replays-note", "replays-note"]
                                                                 : ["replays-banner", "replays-message"];
    return document.getElementById(box).hidden ? null : document.getElementById(text).textContent;
})()"""
# The replays stored in the browser, and those in the page's folder.
KEPT = ("(TriquelReplayStore.stored().sort().join('/') + '|' +"
        " FS.readdir('/game/replays').filter((n) => n.endsWith('.trq')).sort().join('/'))")


def above_bar(rgba):
    """A canvas's RGBA (base64) above the viewer's bar, which the replay's last screen
    shows at its foot."""
    return base64.b64decode(rgba)[:ABOVE_BAR]


def deflated(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def fragment(data):
    return "#repeticion=" + base64.urlsafe_b64encode(deflated(data)).decode().rstrip("=")


def give_file(browser, data, name, how):
    """A file brought to the page as the player brings one: through the list's
    file chooser, or dropped on the page. data: the bytes, or a size for a file
    of that many zeros."""
    content = "new Uint8Array(%d)" % data if isinstance(data, int) else "new Uint8Array(%s)" % list(data)
    browser.evaluate("""(() => {
        const carrier = new DataTransfer();
        carrier.items.add(new File([%s], %s));
        if (%s) {
            TriquelReplays.show();
            const chooser = document.getElementById("replays-file");
            chooser.files = carrier.files;
            chooser.dispatchEvent(new Event("change"));
        } else {
            for (const type of ["dragover", "drop"])
                document.body.dispatchEvent(new DragEvent(type, { dataTransfer: carrier, bubbles: true, cancelable: true }));
        }
    })()""" % (content, json.dumps(name), "true" if how == "chooser" else "false"))


def recorded_game(folder, clock="1994-06-11 10:00:00"):
    """A replay of a short game of Dinamitorio (a step, then SALIDA), recorded by the
    script driver with the machine's clock starting at clock."""
    game = os.path.join(folder, "recorded")
    shutil.rmtree(game, ignore_errors=True)
    shutil.copytree(INSTALLED_SET, game)
    path = os.path.join(folder, "recorded.trq")
    script = ("wait 1500\nkey d\nwait 2000\nmouse 110 110 0\nwait 100\nmouse 110 110 1\nwait 100\n"
              "mouse 110 110 0\nwait 2000\nmouse 560 440 1\nwait 100\nmouse 560 440 0\nwait 2000\n")
    run = subprocess.run([DRIVER, "--clock", clock, "--record", path, "-"], cwd=game, input=script.encode(),
                         capture_output=True)
    assert run.returncode == 124, run.stderr
    with open(path, "rb") as f:
        return f.read()


def long_idle_game(folder, minutes=11):
    """A replay of eleven minutes (or as many as asked) of Dinamitorio's board left
    standing, the program ended inside it: long to play even as fast as it goes."""
    game = os.path.join(folder, "idle")
    shutil.rmtree(game, ignore_errors=True)
    shutil.copytree(INSTALLED_SET, game)
    path = os.path.join(folder, "idle-%d.trq" % minutes)
    run = subprocess.run([DRIVER, "--record", path, "-"], cwd=game,
                         input=b"wait 1500\nkey d\nwait %d\n" % (minutes * 60000), capture_output=True)
    assert run.returncode == 124, run.stderr
    with open(path, "rb") as f:
        return f.read()


def boasted(replay, points):
    """The replay with its file claiming points its play does not give, its check made again."""
    def number(at):
        value, shift = 0, 0
        while True:
            byte = replay[at]
            at += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                return value, at

    def past(at, numbers):
        for _ in range(numbers):
            at = number(at)[1]
        return at

    def past_text(at):
        length, at = number(at)
        return at + length

    at = past_text(past(8, 2)) + 8  # the magic, the versions, the program, the installed set
    at = past_text(past(past(at, 10) + 4, 8))  # the clock, set forward, time, owed, poll; the seed; the mouse; the keys
    at = past(at, 10)  # the half-read key, the drawing settings, the mode, the speaker
    files, at = number(at)
    for _ in range(files):
        at = past_text(past(past_text(at), 1))
    at = past_text(past(past_text(at), 1))  # the carried state, the game, the name
    end = number(at)[1]
    claimed = points * 2  # zigzag
    encoded = bytearray()
    while claimed >= 0x80:
        encoded.append(claimed & 0x7F | 0x80)
        claimed >>= 7
    encoded.append(claimed)
    return with_check(replay[:at] + bytes(encoded) + replay[end:-4])


def with_check(body):
    """The replay's bytes with its closing CRC-32 made again for body."""
    return body + struct.pack("<I", zlib.crc32(body))


def another_installed_set(replay):
    """The replay as if made on another installed set: its set's identity changed,
    its check made again, so that only the identity is wrong."""
    at = 8 + 2  # the magic, the two versions (one byte each while below 128)
    at += 1 + replay[at]  # the program's version, a text of fewer than 128 bytes
    body = bytearray(replay[:-4])
    body[at] ^= 0xFF
    return with_check(bytes(body))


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

    def tap_element(self, selector):
        x, y = self.browser.evaluate(
            "(() => { const r = document.querySelector(%s).getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(selector))
        self.browser.tap(x, y)

    def wait_for_end(self, ends):
        """The frame's canvas above the viewer's bar once the replay has ended `ends` times."""
        self.browser.wait_for("TriquelWatch.log.ended >= %d" % ends, "the replay's end", 120)
        return above_bar(self.browser.evaluate(FRAME_CANVAS)[2])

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
        self.act_on_cell(4, 4, flag=False)  # the cell under (110, 110), through the loupe on a phone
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
        played = above_bar(self.browser.evaluate("TriquelReplays.log.endPictures[0]"))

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
        self.browser.wait_for("TriquelWatch.log.paused", "the pause at the end")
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
        played = above_bar(self.browser.evaluate("TriquelReplays.log.endPictures[0]"))
        self.assertTrue(link.startswith(self.server.url + "#repeticion="), link)
        self.assertLess(len(link), 8192)

        site = os.path.join(TMP, "site")
        shutil.rmtree(site, ignore_errors=True)
        shutil.copytree(WEB_DIR, site)
        server = PageServer(site)
        link = link.replace(self.server.url, server.url)
        fresh = Browser(find_browser(), *DESKTOP)
        try:
            fresh.navigate(link)
            fresh.wait_for("window.TriquelWatch && TriquelWatch.log.ended >= 1", "the replay from the link", 120)
            self.assertEqual(above_bar(fresh.evaluate(FRAME_CANVAS)[2]), played)
            fresh.screenshot(os.path.join(TMP, "desktop-watching.png"))
            # Kept for offline: the link again with no server.
            fresh.wait_for("navigator.serviceWorker.controller !== null", "the page kept")
            server.close()
            fresh.navigate("about:blank")
            fresh.navigate(link)
            fresh.wait_for("window.TriquelWatch && TriquelWatch.log.ended >= 1", "the replay offline", 120)
            self.assertEqual(above_bar(fresh.evaluate(FRAME_CANVAS)[2]), played)
        finally:
            fresh.close()
            server.close()


class FilesAndLinks(ReplayPage, unittest.TestCase):
    """A replay file brought in, kept and played, and taken out again; each bad link
    or file gets its message and leaves the kept replays and the game as they were;
    a browser out of room keeps the replay for the visit and loses nothing else."""

    @classmethod
    def setUpClass(cls):
        cls.replay = recorded_game(TMP)
        cls.server, cls.browser = open_page(WEB_DIR, "", *DESKTOP)
        cls.browser.wait_for("window.TriquelReplays && TriquelReplays.log && window._triquel_replays_list &&"
                             " TriquelPage.log.firstPictureAt > 0", "the program", 120)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def close_list(self):
        self.browser.evaluate("document.getElementById('replays').close()")

    def test_a_file_brought_in_is_kept_plays_and_goes_out_whole(self):
        for how, watched in (("chooser", 1), ("drop", 2)):
            with self.subTest(how):
                give_file(self.browser, self.replay, "partida.trq", how)
                self.browser.wait_for("TriquelWatch.log.ended >= %d" % watched, "the replay to play to its end", 120)
                self.assertTrue(self.state()["agrees"])
                self.tap_leave()
        # Kept once, for good, under the program's name for it, in the page and in the browser.
        kept, stored = self.browser.evaluate(KEPT).split("|")
        self.assertEqual(kept, stored)
        self.assertEqual(len(kept.split("/")), 1, kept)
        self.assertTrue(kept.startswith("record_") and "_Dinamitorio_" in kept, kept)
        # The list's "Archivo" offers the same bytes as a download.
        offered = self.browser.evaluate("""(async () => {
            let link = null;
            const click = HTMLAnchorElement.prototype.click;
            HTMLAnchorElement.prototype.click = function () { link = this; };
            TriquelReplays.show();
            document.querySelector("#replays-list li button:nth-child(3)").click();
            HTMLAnchorElement.prototype.click = click;
            const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
            return [link.download, Array.from(bytes)];
        })()""")
        self.close_list()
        self.assertEqual(offered[0], kept)
        self.assertEqual(bytes(offered[1]), self.replay)

    def test_a_click_held_over_the_viewers_turns_works_the_controls(self):
        """A hand's click lasts longer than a turn of the viewer, whose state the
        controls show meanwhile: the press and its release still make the click."""
        give_file(self.browser, self.replay, "partida.trq", "chooser")
        self.browser.wait_for("TriquelWatch.active() && TriquelWatch.log.at > 0", "the replay to play")
        x, y = self.browser.evaluate(
            "(() => { const r = document.querySelector('#replay-controls [data-do=pause]').getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        # The turns counted as the frame's program tells the page its state.
        self.browser.evaluate("(() => { const state = TriquelWatch.state; window.turns = 0;"
                              " TriquelWatch.state = function () { ++turns; return state.apply(this, arguments); };"
                              " window.uncounted = () => { TriquelWatch.state = state; }; })()")
        try:
            for paused in (True, False):
                with self.subTest(paused=paused):
                    self.browser.mouse("mouseMoved", x, y)
                    self.browser.mouse("mousePressed", x, y, "left", 1)
                    turns = self.browser.evaluate("turns")
                    self.browser.wait_for("turns > %d" % turns, "a turn of the viewer")
                    self.browser.mouse("mouseReleased", x, y, "left", 0)
                    self.browser.wait_for("TriquelWatch.log.paused === %s" % ("true" if paused else "false"),
                                          "the pause" if paused else "the replay to go on")
        finally:
            self.browser.evaluate("uncounted()")
        self.tap_leave()

    def test_a_kept_replay_is_never_replaced_by_another_of_its_name(self):
        at = 8 + 2 + 1 + self.replay[10] - 1  # the last byte of the program's version
        body = bytearray(self.replay[:-4])
        body[at] ^= 1
        for data in (self.replay, with_check(bytes(body))):
            give_file(self.browser, data, "partida.trq", "chooser")
            self.browser.wait_for("TriquelWatch.active()", "the replay to play")
            self.tap_leave()
        self.browser.wait_for("(() => { const [k, s] = %s.split('|'); return k === s; })()" % KEPT, "the store")
        kept = self.browser.evaluate(KEPT).split("|")[0].split("/")
        self.assertEqual(len(kept), 2, kept)
        self.assertEqual(len({bytes(self.browser.evaluate("Array.from(FS.readFile('/game/replays/%s'))" % name))
                              for name in kept}), 2, "each is its own replay")

    def test_the_controls_work_before_the_frame_and_as_fast_as_it_goes(self):
        # A control pressed before the replay's frame has loaded is taken once it has.
        self.browser.evaluate("(() => { TriquelWatch.start(new Uint8Array(%s), 'x');"
                              " document.querySelector('#replay-controls [data-do=pause]').click(); })()"
                              % list(self.replay))
        self.browser.wait_for("TriquelWatch.log.paused === true", "the pause pressed before the frame loaded")
        self.tap_leave()
        # As fast as it goes, the page still draws and the pause still comes before the end.
        give_file(self.browser, long_idle_game(TMP), "larga.trq", "chooser")
        self.browser.wait_for("TriquelWatch.active() && TriquelWatch.log.at > 0", "the long replay to play")
        self.browser.evaluate("""(() => {
            window.ends = TriquelWatch.log.ended;
            """ + COUNT_FRAME_GAPS + """
            document.querySelector("#replay-controls [data-speed='0']").click();
            setTimeout(() => document.querySelector("#replay-controls [data-do=pause]").click(), 300);
        })()""")
        self.browser.wait_for("TriquelWatch.log.paused === true", "the pause")
        longest, ended = self.browser.evaluate("counting = false, [longest, TriquelWatch.log.ended - ends]")
        self.assertEqual(ended, 0, "paused only at the end")
        self.assertLess(longest, 2000, "the page stood still as fast as it goes")
        self.tap_leave()

    def tap_leave(self):
        self.browser.evaluate("document.querySelector('#replay-controls [data-do=leave]').click()")
        self.browser.wait_for("!TriquelWatch.active()", "the page again")

    def state(self):
        return self.browser.evaluate("TriquelWatch.log")

    def test_bad_files(self):
        before = self.browser.evaluate(KEPT)
        cases = [
            ("not a replay", b"GIF89a not a replay"),
            ("cut short", self.replay[:len(self.replay) // 2]),
            ("a byte changed", self.replay[:40] + bytes([self.replay[40] ^ 1]) + self.replay[41:]),
            ("trailing bytes", with_check(self.replay[:-4] + b"\0")),
            ("another installed set", another_installed_set(self.replay)),
            ("far too large", (8 << 20) + 1),
        ]
        for what, data in cases:
            for how in ("chooser", "drop"):
                with self.subTest(what, how=how):
                    message = self.message_after(lambda: give_file(self.browser, data, "mala.trq", how))
                    self.assertRegex(message, r"^«mala\.trq»: \w.*\.$")
                    self.assertEqual(self.browser.evaluate(SHOWN_MESSAGE), message)
                    self.assertFalse(self.browser.evaluate("TriquelWatch.active()"))
                    self.close_list()
        self.assertIn("otro conjunto", self.message_after(
            lambda: give_file(self.browser, another_installed_set(self.replay), "mala.trq", "drop")))
        self.assertEqual(self.browser.evaluate(KEPT), before)

    def test_bad_links(self):
        good = fragment(b"x" * 3000)
        cases = [
            ("cut short", good[:len(good) // 2], "cortado o dañado"),
            ("not base64url", "#repeticion=a+b/c", "caracteres"),
            ("empty", "#repeticion=", "vacío"),
            ("far too long", "#repeticion=" + "A" * 1500000, "demasiado grande"),
            ("inflating past any replay", fragment(bytes(3 << 20)), "demasiado grande"),
            ("not deflated", "#repeticion=" + base64.urlsafe_b64encode(b"\xff" * 64).decode().rstrip("="),
             "cortado o dañado"),
            ("deflated, but not a replay", good, "El enlace: "),
            ("a replay of another installed set", fragment(another_installed_set(self.replay)), "otro conjunto"),
        ]
        before = self.browser.evaluate(KEPT)
        for what, link, expected in cases:
            with self.subTest(what):
                try:
                    message = self.message_after(lambda: self.browser.evaluate("location.hash = %s" % json.dumps(link)))
                except RuntimeError as e:
                    if len(link) < 1 << 20:
                        raise
                    # Firefox takes no address of a megabyte or more: the page never sees it.
                    self.assertFalse(self.browser.evaluate("TriquelWatch.active()"))
                    self.skipTest("the browser refuses so long an address itself: %s" % e)
                self.assertIn(expected, message)
                self.assertEqual(self.browser.evaluate(SHOWN_MESSAGE), message)
                self.assertFalse(self.browser.evaluate("TriquelWatch.active()"))
                self.assertEqual(self.browser.evaluate("location.hash"), "")
        self.assertEqual(self.browser.evaluate(KEPT), before)

    def test_false_claims_are_said_and_marked(self):
        ends = self.browser.evaluate("TriquelWatch.log.ended")
        give_file(self.browser, boasted(self.replay, 5000), "falsa.trq", "chooser")
        self.browser.wait_for("TriquelWatch.log.ended > %d" % ends, "the replay's end", 120)
        self.assertFalse(self.state()["agrees"])
        self.assertIn("La partida da", self.browser.evaluate(SHOWN_MESSAGE) or "")
        self.tap_leave()
        self.browser.evaluate("TriquelReplays.show()")
        marked = self.browser.evaluate(
            "Array.from(document.querySelectorAll('#replays-list li.replay-false')).map((li) => li.textContent)")
        self.close_list()
        self.assertEqual(len(marked), 1, marked)
        self.assertIn("el archivo dice", marked[0])

    def test_no_room_left(self):
        """A browser out of room (every IndexedDB write aborted, as a full quota aborts
        it): a replay brought in still plays and stays for the visit, a score file's
        save ends instead of waiting for good, both are reported, and once there is room
        the next save stores both."""
        self.browser.evaluate("""(() => {
            window.roomLeft = false;
            const put = IDBObjectStore.prototype.put;
            IDBObjectStore.prototype.put = function () {
                const request = put.apply(this, arguments);
                if (!window.roomLeft) {
                    this.transaction.abort();
                    // As the browser names a quota's abort.
                    Object.defineProperty(this.transaction, "error", { value: new DOMException("", "QuotaExceededError") });
                }
                return request;
            };
        })()""")
        other = recorded_game(TMP, "2001-02-03 04:05:06")  # a game of another day, under a name of its own
        message = self.message_after(lambda: give_file(self.browser, other, "sin-sitio.trq", "drop"))
        self.assertIn("No queda espacio", message)
        self.assertIn("repetición", message)
        self.browser.wait_for("TriquelWatch.log.ended >= 1 && TriquelWatch.active()", "the replay played")
        self.tap_leave()
        message = self.message_after(lambda: self.browser.evaluate(
            "(async () => { FS.writeFile('/game/Records.Blq', new Uint8Array([1, 2, 3]));"
            " await Module.triquelSaveFiles(); })()"))
        self.assertIn("récords", message)

        self.browser.evaluate("roomLeft = true; Module.triquelSaveFiles()")
        self.browser.wait_for("(%s).split('|').reduce((a, b) => a === b)" % KEPT, "the replay stored at last")
        self.browser.reload()
        self.browser.wait_for("window._triquel_replays_list && TriquelPage.log.firstPictureAt > 0", "the page again", 120)
        self.assertEqual(self.browser.evaluate("Array.from(FS.readFile('/game/Records.Blq'))"), [1, 2, 3])
        kept = self.browser.evaluate("FS.readdir('/game/replays').filter((n) => n.startsWith('record_2001-02-03'))")
        self.assertEqual(len(kept), 1)
        self.assertEqual(bytes(self.browser.evaluate("Array.from(FS.readFile('/game/replays/%s'))" % kept[0])), other)


# What the visible page keeps: the replays (as KEPT), the settings, and the score files
# as the browser stores them.
SAVED = """(async () => {
    const base = await new Promise((resolve, reject) => {
        const r = indexedDB.open("/saved");
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
    });
    const files = base.objectStoreNames.contains("FILE_DATA") ? await new Promise((resolve) => {
        const r = base.transaction("FILE_DATA").objectStore("FILE_DATA").getAll();
        r.onsuccess = () => resolve(r.result.map((f) => f.timestamp.getTime() + ":" + Array.from(f.contents).join(",")));
    }) : [];
    base.close();
    return JSON.stringify([%s, Object.entries(localStorage).sort(), files.sort()]);
})()""" % KEPT
# The rows of the list, by how their check stands.
ROWS = """Object.fromEntries(["replay-unchecked", "replay-checked", "replay-false"].map((c) =>
    [c, Array.from(document.querySelectorAll("#replays-list li." + c)).map((li) => li.querySelector(".replay-what").textContent)]))"""


class ClaimsCheckedUpFront(ReplayPage, unittest.TestCase):
    """The list plays every kept replay aside, unseen, as soon as it is shown: a
    replay claiming ten times its points is marked with what its play gives, and
    said so when shared, those that claim their own result are marked checked, none
    of them watched; the page keeps its frames meanwhile, also through a long play,
    and the checks touch nothing the page keeps."""

    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SUITE_REPLAYS, "bloquerama.trq"), "rb") as f:
            cls.true = f.read()
        cls.false = boasted(cls.true, 923910)  # the play gives 92391
        cls.long = long_idle_game(TMP, 30)  # its check takes the longest by far
        cls.server, cls.browser = open_page(WEB_DIR, "", *DESKTOP)
        cls.browser.wait_for("window.TriquelReplays && TriquelReplays.log && window._triquel_replays_list &&"
                             " TriquelPage.log.firstPictureAt > 0", "the program", 120)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def rows(self):
        return self.browser.evaluate(ROWS)

    def share(self, claim):
        """The message the list's "Enlace" gives for the row whose line holds claim."""
        return self.message_after(lambda: self.browser.evaluate(
            "Array.from(document.querySelectorAll('#replays-list li')).find((li) => li.textContent.includes(%s))"
            ".querySelector('button:nth-child(2)').click()" % json.dumps(claim)))

    def test_1_with_no_replay_nothing_is_checked(self):
        self.browser.evaluate("TriquelReplays.show()")
        self.assertEqual(self.browser.evaluate("document.querySelectorAll('#replays-list li').length"), 0)
        self.assertEqual(self.browser.evaluate("[TriquelCheck.log.frames, !!document.getElementById('replay-check')]"),
                         [0, False])
        self.browser.evaluate("document.getElementById('replays').close()")

    def test_2_a_false_claim_is_marked_without_watching(self):
        for data, name in ((self.long, "larga.trq"), (self.true, "cierta.trq"), (self.false, "falsa.trq")):
            give_file(self.browser, data, name, "chooser")
            self.browser.wait_for("TriquelWatch.active()", "the replay brought in")
            self.browser.evaluate("document.querySelector('#replay-controls [data-do=leave]').click()")
        self.browser.wait_for("!TriquelWatch.active() && (%s).split('|').reduce((a, b) => a === b)" % KEPT,
                              "all three kept")
        saved = self.browser.evaluate(SAVED)
        # The page's frames counted while the list's checks run.
        self.browser.evaluate("""(() => {
            window.checking = performance.now();
            """ + COUNT_FRAME_GAPS + """
            TriquelCheck.listen(() => { window.checked = performance.now(); });
        })()""")
        # Shown, every line is the file's claim, not checked yet; nothing was played before.
        shown = self.browser.evaluate("TriquelReplays.show(), %s" % ROWS)
        self.assertEqual(len(shown["replay-unchecked"]), 3, shown)
        self.assertTrue(all(row.endswith(" ?") for row in shown["replay-unchecked"]), shown)
        self.browser.wait_for("document.querySelectorAll('#replays-list li.replay-unchecked').length === 0",
                              "the checks", 120)
        longest, took, checked, ended = self.browser.evaluate(
            "counting = false, [longest, checked - checking, TriquelCheck.log.checked, TriquelWatch.log.ended]")
        if "screenshot after a frame" not in self.browser.lacks:
            self.browser.screenshot(os.path.join(TMP, "checked-list.png"))
        rows = self.rows()
        self.assertEqual(len(rows["replay-checked"]), 2, rows)
        self.assertEqual(len(rows["replay-false"]), 1, rows)
        self.assertIn("la partida da 92391 puntos", rows["replay-false"][0])
        self.assertIn("el archivo dice 923910 puntos", rows["replay-false"][0])
        self.assertTrue(rows["replay-false"][0].endswith(" !"), rows)
        self.assertTrue(any("92391 puntos" in row for row in rows["replay-checked"]), rows)
        self.assertFalse(any("?" in row for row in rows["replay-checked"]), rows)
        self.assertEqual((checked, ended), (3, 0), "each played once aside, none watched")
        # Played in one piece, the long replay alone would hold the page for most of the time.
        self.assertLess(longest, took / 2, "the page stood still while the replays were checked")

        self.assertIn("no da lo que dice el archivo: da 92391 puntos", self.share("923910 puntos"))
        self.assertNotIn("no da lo que dice", self.share("· 92391 puntos"))
        # Checked once: shown again, the list plays nothing more, and the frame has gone.
        self.browser.evaluate("document.getElementById('replays').close(); TriquelReplays.show()")
        self.assertEqual(self.rows(), rows)
        self.browser.wait_for("!document.getElementById('replay-check')", "the checking frame to go")
        self.assertEqual(self.browser.evaluate("TriquelCheck.log.checked"), 3)
        self.assertEqual(self.browser.evaluate(SAVED), saved)
        self.browser.evaluate("document.getElementById('replays').close()")
        # The frame took nothing from the page: its game goes on, not paused as left.
        now = self.browser.evaluate("TriquelPage.log.emulatedMicros")
        self.browser.wait_for("TriquelPage.log.emulatedMicros > %d" % now, "the player's program to go on")


if __name__ == "__main__":
    main("replay tests", WEB_DIR, TMP)
