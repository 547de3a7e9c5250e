"""What the browser tests share: the page served and opened in the browser
engine of the run, its canvas read back, waits for what the program shows,
and the run that skips when there is no browser build or no such browser."""
import base64
import math
import os
import re
import sys
import time
import unittest

from browser import ENGINE, Browser, PageServer, find_browser
from shots import Picture

# The menu's five buttons with their frames: drawn the same on every run.
MENU_BUTTONS = [(117, 17, 273, 43), (364, 17, 520, 43), (117, 77, 273, 103), (364, 77, 520, 103),
                (275, 257, 365, 328)]
CANVAS = """(() => {
    const c = TriquelPage.exactCanvas();
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let s = "";
    for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
    return [c.width, c.height, btoa(s)];
})()"""

# From when it is evaluated on, every event the page queues for the program, as
# window.queued: [type, four numbers, key] (types as TriquelCodes.event).
RECORD_QUEUED = """(() => {
    window.queued = [];
    const push = TriquelPage.events.push;
    TriquelPage.events.push = function (...events) {
        for (const e of events) queued.push([e.type, ...e.data, e.text || ""]);
        return push.apply(this, events);
    };
})()"""
# The presses of mouse buttons among them, as [x, y, button bit].
PRESSES = "queued.filter((e) => e[0] === TriquelCodes.event.MouseButton && e[4]).map((e) => e.slice(1, 4))"


def low_record_table(name):
    """A Bloquerama record table whose fifteen places any game beats, even one of
    no points: each holds `name` with a score of -1 (the page is given it as if
    saved on an earlier visit)."""
    record = bytes([len(name)]) + name.encode().ljust(10, b"\0") + bytes(15) + b"\xff" * 4
    return record * 15 + bytes(30)


def store_saved_file(browser, name, data):
    """A score or settings file stored as the page stores one when the program saves it,
    as if saved on an earlier visit (the page has it only once it is read again)."""
    browser.evaluate("(async () => { FS.writeFile('/game/%s', new Uint8Array(%s));"
                     " await Module.triquelSaveFiles(); })()" % (name, list(data)))


def open_page(folder, query="", width=1024, height=868, touch=False):
    """The folder served and its page opened in a fresh browser of that size (a
    touch device's, with touch), as (server, browser)."""
    server = PageServer(folder)
    try:
        browser = Browser(find_browser(), width, height, touch=touch)
        if touch:
            browser.emulate_touch_device(width, height)
        browser.navigate(server.url + query)
    except BaseException:
        server.close()
        raise
    return server, browser


class PageTest:
    """Reading the canvas and waiting on it; `shots` holds the script driver's
    pictures of the same screens, `scratch` the folder for the page's picture
    when a wait gives up."""

    browser = None
    shots = None
    scratch = None

    def canvas(self):
        width, height, data = self.browser.evaluate(CANVAS)
        return Picture.from_rgba(width, height, base64.b64decode(data))

    def wait_for_picture(self, condition, what, limit=90):
        deadline = time.monotonic() + limit
        while True:
            picture = self.canvas()
            if condition(picture):
                return picture
            if time.monotonic() > deadline:
                message = "waited %d s for %s" % (limit, what)
                if self.scratch:
                    path = os.path.join(self.scratch, "failed-%s.png" % re.sub(r"\W+", "-", what))
                    self.browser.screenshot(path)
                    message += " (page in %s)" % path
                raise AssertionError(message)
            time.sleep(0.1)

    def wait_for_menu(self):
        self.browser.wait_for("window.TriquelPage && TriquelPage.log.firstPictureAt > 0", "the first picture", 120)
        self.wait_for_picture(lambda p: all(p.region(*b) == self.shots["menu"].region(*b) for b in MENU_BUTTONS),
                              "the menu's buttons")

    def wait_for_input_taken(self):
        self.browser.wait_for("TriquelPage.events.length === 0", "the program to take the input")

    def wait_for_keys_read(self):
        """Waits until the game has read every key given to it: keys typed faster than it
        reads them (on a busy machine, say) wait in its buffer, and those past its 15 are lost."""
        self.browser.wait_for("TriquelPage.events.length === 0 && TriquelPage.log.keysWaiting === 0",
                              "the game to read its keys")

    def tap_picture(self, x, y):
        self.browser.tap(*self.picture_point(x, y))
        self.wait_for_input_taken()

    def act_on_cell(self, column, row, flag, jitter=0, rng=None):
        """A step (a tap) or a flag (a long press) on the board's cell (column, row), counted
        from the board's first cell, through the loupe where the page opens one; each touch
        lands up to jitter CSS pixels off the centre it aims at."""
        def aim():
            x, y = self.browser.evaluate("TriquelBoard.cellCentre(%d, %d)" % (column, row))
            if not jitter:
                return x, y
            angle, distance = rng.uniform(0, 2 * math.pi), rng.uniform(0, jitter)
            return x + distance * math.cos(angle), y + distance * math.sin(angle)
        if "touch input" in self.browser.lacks:
            # The driver's finger is the mouse, which the page gives the game as it comes:
            # a click on the cell itself, where the loupe never opens.
            if flag:
                raise unittest.SkipTest("a flag needs a long press, which this engine's driver cannot give")
            self.browser.tap(*aim())
            self.wait_for_input_taken()
            return
        if self.browser.evaluate("TriquelBoard.aimsInLoupe()"):
            opened = self.browser.evaluate("TriquelBoard.log.opened")
            self.browser.tap(*aim())
            self.browser.wait_for("TriquelBoard.log.opened > %d" % opened, "the loupe")
        if flag:
            flags = self.browser.evaluate("TriquelBoard.log.flags")
            self.browser.touch_start(*aim())
            self.browser.wait_for("TriquelBoard.log.flags > %d" % flags, "the long press")
            self.browser.touch_end()
        else:
            self.browser.tap(*aim())
        self.wait_for_input_taken()

    def picture_point(self, x, y):
        """The page's point over the game's pixel (x, y), through the page's scaling of the canvas."""
        left, top, width, height = self.browser.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        return left + (x + 0.5) * width / 640, top + (y + 0.5) * height / 480


def main(what, web_dir, scratch, resultclass=unittest.TextTestResult):
    """Runs the module's tests in the engine TRIQUEL_BROWSER names (Chromium by
    default) and exits with their outcome, or 77 (skipped) without the browser
    build or the engine."""
    if not web_dir or not os.path.exists(os.path.join(web_dir, "triquel.wasm")):
        print("%s skipped: no browser build (make web)" % what)
        sys.exit(77)
    if not find_browser():
        print("%s skipped: %s is not installed" % (what, ENGINE))
        sys.exit(77)
    os.makedirs(scratch, exist_ok=True)
    runner = unittest.TextTestRunner(verbosity=2, resultclass=resultclass)
    result = unittest.main(module="__main__", argv=sys.argv[:1], exit=False, testRunner=runner).result
    sys.exit(0 if result.wasSuccessful() else 1)
