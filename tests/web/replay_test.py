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
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer, find_chromium  # noqa: E402
from page import PageTest, main, open_page  # noqa: E402
from shots import Picture, script_shots  # noqa: E402

WEB_DIR, DRIVER, INSTALLED_SET, TMP = sys.argv[1:5] if len(sys.argv) >= 5 else (None,) * 4
PHONE, DESKTOP = (412, 915), (1024, 868)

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
