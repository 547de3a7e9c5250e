"""The page served from a folder on 127.0.0.1, and the browser that opens it:
headless Chromium driven over the DevTools protocol here, or another engine
(firefox.py, webkit.py) with the same calls, for the browser tests and measurements."""
import base64
import functools
import http.server
import json
import os
import shutil
import threading
import urllib.request

import websocket

from engine import Engine
from firefox import Firefox, find_firefox
from webkit import WebKit, find_webkit


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class PageServer:
    """The folder on http://127.0.0.1:PORT/, remembering every path asked for."""

    def __init__(self, folder, port=0):
        """port 0 takes a free one; an earlier server's port serves the same origin again."""
        self.requests = []
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

            def log_message(self, *args):
                pass

            def do_GET(self):
                server.requests.append(self.path)
                super().do_GET()

        handler = functools.partial(Handler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.port = self.httpd.server_address[1]
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Chromium(Engine):
    """One headless Chromium with a fresh profile and one page."""

    name = "Chromium"

    def __init__(self, chromium=None, width=1024, height=868, profile=None):
        """A fresh profile, or the one an earlier browser left (it is then not removed)."""
        super().__init__(profile, "triquel-chromium-")
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-default-browser-check", "--autoplay-policy=no-user-gesture-required",
                 "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
                 "--window-size=%d,%d" % (width, height), "about:blank"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")
        self.process = self.start([chromium or find_chromium()] + flags)
        # Chromium names its DevTools address on standard error once it listens.
        endpoint = None
        for line in self.process.stderr:
            if line.startswith("DevTools listening on "):
                endpoint = line.split()[-1]
                break
        if not endpoint:
            raise RuntimeError("chromium gave no DevTools address")
        self.drain(self.process.stderr)
        self.port = endpoint.split(":")[2].split("/")[0]
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % self.port, timeout=30))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=120,
                                                  suppress_origin=True)
        self.tab = (self.socket, page["id"])
        self.tabs = [self.tab]
        self.next_id = 0
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Network.enable")

    def send(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if message.get("method") == "Network.requestWillBeSent":
                self.urls.append(message["params"]["request"]["url"])
            elif message.get("method") == "Runtime.exceptionThrown":
                self.events.put(message)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("page: %s" % result["exceptionDetails"].get("text"))
        return result["result"].get("value")

    def navigate(self, url):
        self.send("Page.navigate", url=url)

    def reload(self):
        self.send("Page.reload", ignoreCache=True)

    def key(self, key, text=None, code="", modifiers=0):
        """A key pressed and released; text is what it types (the key itself if one character)."""
        if text is None and len(key) == 1:
            text = key
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code, "modifiers": modifiers}
        if text:
            down["text"] = text
        self.send("Input.dispatchKeyEvent", **down)
        self.send("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, modifiers=modifiers)

    def mouse(self, kind, x, y, button="none", buttons=0):
        self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button, buttons=buttons,
                  clickCount=1 if kind != "mouseMoved" else 0)

    def emulate_touch_device(self, width, height, scale=2):
        """The page as a phone or tablet of width × height CSS pixels shows it (upright when
        taller than wide), with touch input and no mouse."""
        upright = height >= width
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=True, screenOrientation={"type": "portraitPrimary" if upright else "landscapePrimary",
                                                  "angle": 0 if upright else 90})
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def touch_start(self, x, y):
        self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])

    def touch_move(self, x, y):
        self.send("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": x, "y": y}])

    def touch_end(self):
        self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def insert_text(self, text):
        """Text as a device's keyboard gives it, into the field with the focus."""
        self.send("Input.insertText", text=text)

    def allow_downloads(self, folder):
        """Downloads saved into folder, without asking."""
        self.send("Page.setDownloadBehavior", behavior="allow", downloadPath=folder)

    def open_tab(self, url):
        """Another tab of this browser at url, in front; the calls go to it from now on
        (use_tab goes back: self.tab is the first)."""
        target = self.send("Target.createTarget", url=url)["targetId"]
        socket = websocket.create_connection("ws://127.0.0.1:%s/devtools/page/%s" % (self.port, target),
                                             timeout=120, suppress_origin=True)
        tab = (socket, target)
        self.tabs.append(tab)
        self.use_tab(tab)
        return tab

    def use_tab(self, tab):
        """The tab in front, with the focus, taking the calls."""
        self.socket = tab[0]
        self.send("Page.bringToFront")

    def add_start_script(self, source):
        """source runs in every page this tab opens from now on, before the page's own scripts."""
        self.send("Page.addScriptToEvaluateOnNewDocument", source=source)

    def clear_site_data(self, origin):
        """The page's storage cleared as the player clears the site's data in the browser's settings."""
        self.send("Storage.clearDataForOrigin", origin=origin.rstrip("/"), storageTypes="all")

    def disconnect(self, kill):
        for socket, _ in self.tabs:
            socket.close()


# The engine the tests run in, as TRIQUEL_BROWSER names it: chromium (the
# default), firefox or webkit.
ENGINES = {"chromium": (Chromium, find_chromium), "firefox": (Firefox, find_firefox),
           "webkit": (WebKit, find_webkit)}
ENGINE = os.environ.get("TRIQUEL_BROWSER", "chromium")


def engine_lacks():
    """What the engine of the run cannot do (its driver's `lacks`)."""
    return ENGINES[ENGINE][0].lacks


def find_browser():
    """The program of the engine the tests run in, or None when it is not installed."""
    return ENGINES[ENGINE][1]()


def Browser(program=None, width=1024, height=868, profile=None, touch=False):
    """A fresh browser of the engine the tests run in (a program given is Chromium's,
    as find_chromium() found it, and serves only that engine). With touch, it is a
    touch device's from the start where the engine cannot become one later
    (emulate_touch_device still sets the size); Chromium becomes one at that call."""
    kind, find = ENGINES[ENGINE]
    if kind is Chromium:
        return Chromium(program, width, height, profile)
    return kind(find(), width, height, profile, touch)
