"""Headless Chromium driven over the DevTools protocol, and the page served
from a folder on 127.0.0.1, for the browser tests and measurements."""
import atexit
import base64
import functools
import http.server
import json
import os
import queue
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket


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


class Browser:
    """One headless Chromium with a fresh profile and one page."""

    def __init__(self, chromium, width=1024, height=868, profile=None):
        """A fresh profile, or the one an earlier browser left (it is then not removed)."""
        self.keep_profile = profile is not None
        self.profile = profile or tempfile.mkdtemp(prefix="triquel-chromium-")
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-default-browser-check", "--autoplay-policy=no-user-gesture-required",
                 "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
                 "--window-size=%d,%d" % (width, height), "about:blank"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")
        # A session of its own, so that ending it reaches every process Chromium started.
        self.process = subprocess.Popen([chromium] + flags, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True, start_new_session=True)
        atexit.register(self._end_group)
        # Chromium names its DevTools address on standard error once it listens.
        endpoint = None
        for line in self.process.stderr:
            if line.startswith("DevTools listening on "):
                endpoint = line.split()[-1]
                break
        if not endpoint:
            raise RuntimeError("chromium gave no DevTools address")
        self.drain = threading.Thread(target=self._drain, daemon=True)
        self.drain.start()
        port = endpoint.split(":")[2].split("/")[0]
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port, timeout=30))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=120,
                                                  suppress_origin=True)
        self.next_id = 0
        self.events = queue.Queue()
        self.urls = []
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Network.enable")

    def _end_group(self):
        """Kills what is left of this browser's processes (its own session)."""
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass

    def _drain(self):
        for _ in self.process.stderr:
            pass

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

    def wait_for(self, expression, what, limit=60):
        """Waits until expression is true on the page, polling; fails after limit seconds."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            try:
                if self.evaluate(expression):
                    return
            except RuntimeError:
                pass
            time.sleep(0.05)
        raise AssertionError("waited %d s for %s" % (limit, what))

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

    def type(self, text):
        for ch in text:
            self.key(ch)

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

    def tap(self, x, y):
        self.touch_start(x, y)
        self.touch_end()

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def close(self, kill=False, keep_profile=False):
        """Ends the browser: politely, or at once as a crash or a power cut of the tab would."""
        try:
            self.socket.close()
        finally:
            if kill:
                self._end_group()
            else:
                self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self._end_group()
            atexit.unregister(self._end_group)
            self.drain.join(timeout=30)
            self.process.stderr.close()
            if not (keep_profile or self.keep_profile):
                shutil.rmtree(self.profile, ignore_errors=True)
