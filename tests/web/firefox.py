"""Headless Firefox driven over WebDriver BiDi, with the calls the browser
tests make of the DevTools driver."""
import base64
import json
import os
import shutil

import websocket

import webdriver_input as wd
from engine import Engine


def find_firefox():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    return None


# A quiet browser that asks nothing, fetches nothing of its own, plays sound
# without a gesture and keeps what the page stores through a kill.
PREFERENCES = {
    "media.autoplay.default": 0,
    "media.autoplay.blocking_policy": 0,
    # No sound device here: Web Audio runs on a stand-in output, as Chromium's headless does.
    "media.cubeb.force_mock_context": True,
    "dom.w3c_touch_events.enabled": 1,
    "full-screen-api.warning.timeout": 0,
    "full-screen-api.transition-duration.enter": "0 0",
    "full-screen-api.transition-duration.leave": "0 0",
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": True,
    "browser.download.always_ask_before_handling_new_types": False,
    "browser.download.start_downloads_in_tmp_dir": False,
    "browser.sessionstore.resume_from_crash": False,
    "toolkit.startup.max_resumed_crashes": -1,
    "browser.shell.checkDefaultBrowser": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "app.update.disabledForTesting": True,
    "services.settings.server": "http://127.0.0.1:9/",
    # Whatever Firefox would fetch of its own goes to a closed port here; the page's
    # server on 127.0.0.1 is reached directly.
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
    "network.proxy.no_proxies_on": "",
    "network.dns.disablePrefetch": True,
    "network.trr.mode": 5,
    "network.connectivity-service.enabled": False,
    "network.captive-portal-service.enabled": False,
    "browser.safebrowsing.update.enabled": False,
}


class Firefox(Engine):
    """One headless Firefox with a fresh profile and one page."""

    name = "Firefox"
    # Headless Firefox's window never has the focus, and it refuses full screen without it.
    lacks = frozenset({"dead keys", "full screen"})

    def __init__(self, firefox=None, width=1024, height=868, profile=None, touch=False):
        """With touch, the page sees a coarse pointer that cannot hover, as on a phone,
        from the start (Firefox has no switch for it later)."""
        super().__init__(profile, "triquel-firefox-")
        downloads = os.path.join(self.profile, "downloads")
        os.makedirs(downloads, exist_ok=True)
        prefs = dict(PREFERENCES, **{"browser.download.dir": downloads})
        if touch:
            prefs.update({"ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1})
        with open(os.path.join(self.profile, "user.js"), "w") as out:
            for name, value in prefs.items():
                out.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        process = self.start([firefox or find_firefox(), "--headless", "--no-remote", "--profile", self.profile,
                              "--remote-debugging-port=0", "about:blank"], env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1"))
        # Firefox names its BiDi address on standard error once it listens.
        endpoint = None
        for line in process.stderr:
            if line.startswith("WebDriver BiDi listening on "):
                endpoint = line.split()[-1]
                break
        if not endpoint:
            raise RuntimeError("firefox gave no WebDriver BiDi address")
        self.drain(process.stderr)
        self.socket = websocket.create_connection(endpoint + "/session", timeout=120, suppress_origin=True)
        self.next_id = 0
        self.send("session.new", capabilities={"alwaysMatch": {"unhandledPromptBehavior": {"default": "ignore"}}})
        self.context = self.send("browsingContext.getTree")["contexts"][0]["context"]
        self.tab = self.context
        self.send("session.subscribe", events=["network.beforeRequestSent"])
        self.viewport = {"width": width, "height": height}
        self.send("browsingContext.setViewport", context=self.context, viewport=self.viewport, devicePixelRatio=1)

    def send(self, method, **params):
        """A BiDi command and its result; an error is raised as RuntimeError."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise RuntimeError("%s: %s %s" % (method, message.get("error"), message.get("message")))
                return message.get("result", {})
            if message.get("method") == "network.beforeRequestSent":
                self.urls.append(message["params"]["request"]["url"])

    def evaluate(self, expression):
        result = self.send("script.evaluate", expression=wd.in_page(expression), target={"context": self.context},
                           awaitPromise=True, resultOwnership="none")
        if result.get("type") == "exception":
            raise RuntimeError("page: %s" % result["exceptionDetails"].get("text"))
        return json.loads(result["result"]["value"])

    def navigate(self, url):
        self.send("browsingContext.navigate", context=self.context, url=url, wait="interactive")

    def reload(self):
        # Firefox's BiDi cannot yet reload past the cache; the page's files are served
        # without cache headers, so the reload asks the server again.
        self.send("browsingContext.reload", context=self.context, wait="interactive")

    def perform(self, *sources):
        self.send("input.performActions", context=self.context, actions=list(sources))

    def key(self, key, text=None, code="", modifiers=0):
        """A key pressed and released (the key's own character is what it types)."""
        self.perform(wd.key_press(key, modifiers))

    def insert_text(self, text):
        """Text as a device's keyboard gives it, into the field with the focus."""
        self.perform(wd.typing(text))

    def mouse(self, kind, x, y, button="none", buttons=0):
        self.perform(wd.mouse(kind, x, y, button))

    def emulate_touch_device(self, width, height, scale=2):
        """The page at width × height CSS pixels with a phone's pixel ratio and
        orientation; the finger's actions reach it as touch."""
        self.send("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height}, devicePixelRatio=scale)
        self.send("emulation.setScreenOrientationOverride", contexts=[self.context], screenOrientation={
            "natural": "portrait", "type": "portrait-primary" if height >= width else "landscape-primary"})

    def touch_start(self, x, y):
        self.perform(wd.finger("start", x, y))

    def touch_move(self, x, y):
        self.perform(wd.finger("move", x, y))

    def touch_end(self):
        self.perform(wd.finger("end"))

    def allow_downloads(self, folder):
        """Downloads saved into folder, without asking."""
        self.send("browser.setDownloadBehavior", downloadBehavior={"type": "allowed", "destinationFolder": folder})

    def screenshot(self, path):
        data = self.send("browsingContext.captureScreenshot", context=self.context)["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def add_start_script(self, source):
        """source runs in every page this tab opens from now on, before the page's own scripts."""
        self.send("script.addPreloadScript", functionDeclaration="() => { %s }" % source, contexts=[self.context])

    def open_tab(self, url):
        """Another tab of this browser at url, in front; the calls go to it from now on
        (use_tab goes back: self.tab is the first)."""
        context = self.send("browsingContext.create", type="tab")["context"]
        self.send("browsingContext.setViewport", context=context, viewport=self.viewport, devicePixelRatio=1)
        self.use_tab(context)
        self.navigate(url)
        return context

    def use_tab(self, tab):
        """The tab in front, with the focus, taking the calls."""
        self.context = tab
        self.send("browsingContext.activate", context=tab)

    def disconnect(self, kill):
        if not kill:
            try:
                self.send("browser.close")
                self.processes[0].wait(timeout=30)
            except Exception:
                pass  # gone already, or slow: the kill that follows makes sure
        self.socket.close()
