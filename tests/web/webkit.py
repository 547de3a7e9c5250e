"""WebKitGTK's browser driven over WebDriver (HTTP, through WebKitWebDriver) on an
X display of its own, with the calls the browser tests make of the DevTools driver."""
import base64
import glob
import json
import os
import shutil
import socket
import subprocess
import time
import urllib.error
import urllib.request

import webdriver_input as wd
from engine import Engine


def _minibrowser():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser") + glob.glob("/usr/lib/*/webkitgtk-6.*/MiniBrowser"))
    return found[-1] if found else None


def find_webkit():
    """WebKitWebDriver, when it, the browser it drives and an X server are all there."""
    driver = shutil.which("WebKitWebDriver")
    return driver if driver and _minibrowser() and shutil.which("Xvfb") else None


class WebKit(Engine):
    """One WebKitGTK browser on an Xvfb display of its own, with one page."""

    name = "WebKit"
    # Its driver sends no dead key, saves no download, sends a right button's release as
    # the left's and a finger's actions as the mouse; the browser it drives runs in
    # automation mode on an ephemeral session, which keeps the page's storage only while
    # it runs and has no HTTP cache at all (a file fetched again is downloaded again,
    # whoever asks); the display sets the pixel ratio; and its window is no narrower than
    # its toolbar (447 CSS px). The tests drive one tab only. Once a frame holding a page
    # of the site has been removed from the page, the driver answers no screenshot.
    lacks = frozenset({"dead keys", "downloads", "right button", "touch input", "kept profile", "http cache",
                       "pixel ratio", "narrow window", "second tab", "screenshot after a frame"})

    def __init__(self, driver=None, width=1024, height=868, profile=None, touch=False):
        super().__init__(profile, "triquel-webkit-")
        self.touch = touch
        # Xvfb names the display it took on the descriptor given, once it listens. It
        # must not reset when a client leaves, or one slow to connect then is dropped.
        display = self.start(["Xvfb", "-displayfd", "1", "-screen", "0", "2048x2048x24", "-nolisten", "tcp",
                              "-noreset"], stdout=subprocess.PIPE)
        number = display.stdout.readline().strip()
        if not number:
            raise RuntimeError("Xvfb gave no display")
        self.drain(display.stderr)
        env = dict(os.environ, DISPLAY=":" + number, NO_AT_BRIDGE="1", XDG_DATA_HOME=self.profile,
                   XDG_CACHE_HOME=os.path.join(self.profile, "cache"), WEBKIT_DISABLE_DMABUF_RENDERER="1")
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        process = self.start([driver or find_webkit(), "--port=%d" % port], env=env)
        self.drain(process.stderr)
        self.base = "http://127.0.0.1:%d" % port
        deadline = time.monotonic() + 60
        while True:
            try:
                self.call("GET", "/status")
                break
            except (OSError, RuntimeError):
                if time.monotonic() > deadline or process.poll() is not None:
                    raise RuntimeError("WebKitWebDriver did not answer")
                time.sleep(0.05)
        # Whatever the browser would fetch of its own goes to a closed port here.
        options = {"binary": _minibrowser(), "args": ["--automation", "--autoplay-policy=allow",
                                                      "--proxy=http://127.0.0.1:9", "--ignore-host=127.0.0.1"]}
        session = self.call("POST", "/session", timeout=120, body={"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": options}}})
        self.base += "/session/" + session["sessionId"]
        self.call("POST", "/timeouts", {"script": 120000})
        self.set_size(width, height)

    def call(self, method, path, body=None, timeout=60):
        """A WebDriver command's value; an error is raised as RuntimeError."""
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                return json.load(answer)["value"]
        except urllib.error.HTTPError as e:
            value = json.load(e).get("value", {})
            raise RuntimeError("%s %s: %s %s" % (method, path, value.get("error"), value.get("message")))
        except TimeoutError:
            # A script caught by a navigation is never answered.
            raise RuntimeError("%s %s: no answer in %d s" % (method, path, timeout))

    def set_size(self, width, height):
        """The page's viewport at width × height CSS pixels (the window's own bars added),
        or as near as the window can be."""
        self.call("POST", "/window/rect", {"width": width, "height": height})
        inner = self.call("POST", "/execute/sync", {"script": "return [innerWidth, innerHeight]", "args": []})
        if inner != [width, height]:
            self.call("POST", "/window/rect", {"width": 2 * width - inner[0], "height": 2 * height - inner[1]})

    def evaluate(self, expression):
        value = self.call("POST", "/execute/sync", {"script": "return " + wd.in_page(expression), "args": []})
        return json.loads(value)

    @property
    def urls(self):
        """What the page asked for, as its own resource timing lists it."""
        return self.evaluate("[location.href, ...performance.getEntriesByType('resource').map((e) => e.name)]")

    @urls.setter
    def urls(self, value):
        pass  # the page keeps the list itself

    def navigate(self, url):
        self.call("POST", "/url", {"url": url}, timeout=300)
        self._touch_layout()

    def reload(self):
        self.call("POST", "/refresh", {}, timeout=300)
        self._touch_layout()

    def _touch_layout(self):
        """A touch device's page: the switch to the touch layout that the page makes at
        a first touch, since WebKitGTK can be no touch device here."""
        if self.touch:
            self.evaluate("window.TriquelTouch && TriquelTouch.touchLayout(true)")

    def perform(self, *sources):
        self.call("POST", "/actions", {"actions": list(sources)})

    def key(self, key, text=None, code="", modifiers=0):
        """A key pressed and released (the key's own character is what it types)."""
        self.perform(wd.key_press(key, modifiers))

    def insert_text(self, text):
        """Text as a device's keyboard gives it, into the field with the focus."""
        self.perform(wd.typing(text))

    def mouse(self, kind, x, y, button="none", buttons=0):
        self.perform(wd.mouse(kind, x, y, button, whole=True))

    def emulate_touch_device(self, width, height, scale=2):
        """The page at width × height CSS pixels in its touch layout; WebKitGTK has no
        phone emulation (its pixel ratio and pointer are the display's)."""
        self.set_size(width, height)
        self.touch = True
        self._touch_layout()

    def touch_start(self, x, y):
        self.perform(wd.finger("start", x, y, whole=True))

    def touch_move(self, x, y):
        self.perform(wd.finger("move", x, y, whole=True))

    def touch_end(self):
        self.perform(wd.finger("end"))

    def allow_downloads(self, folder):
        raise wd.Unsupported("WebKitWebDriver does not save downloads")

    def screenshot(self, path):
        with open(path, "wb") as out:
            out.write(base64.b64decode(self.call("GET", "/screenshot")))

    def disconnect(self, kill):
        if not kill:
            try:
                self.call("DELETE", "")
            except (OSError, RuntimeError):
                pass  # gone already: the kill that follows makes sure

