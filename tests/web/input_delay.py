"""Key to picture and tap to picture in one page run: characters typed with the
keyboard at Dinamitorio's command prompt and taken back with the on-screen
"Borrar", each timed from its event's time stamp to the program's next picture
that differs outside the text cursor's lines."""
import json
import statistics
import time

# Every picture the program sends, with a hash of its pixels but the cursor's two
# lines of each text row (it blinks on its own), and the time stamp of each key and
# finger that reaches the page.
WATCH = """(() => {
    const watch = { pictures: [], inputs: [] };
    window.TriquelDelay = watch;
    const canvas = document.getElementById("canvas");
    const context = canvas.getContext("2d");
    const present = TriquelPage.present;
    TriquelPage.present = function (...args) {
        present.apply(this, args);
        TriquelPage.exactCanvas();
        const d = new Uint32Array(context.getImageData(0, 0, canvas.width, canvas.height).data.buffer);
        let h = 0;
        for (let y = 0; y < canvas.height; ++y) {
            if (y % 16 >= 13) continue;
            for (let i = y * canvas.width, end = i + canvas.width; i < end; ++i) h = (Math.imul(h, 31) + d[i]) | 0;
        }
        watch.pictures.push([performance.now(), h]);
    };
    for (const type of ["keydown", "pointerdown"])
        window.addEventListener(type, (e) => watch.inputs.push([type, e.timeStamp]), { capture: true });
})()"""


def delay(pictures, at):
    """Milliseconds from `at` to the first picture after it that differs from the one before it."""
    before = None
    for when, picture in pictures:
        if when < at:
            before = picture
        elif picture != before:
            return when - at
    return None


def tap(browser, x, y):
    """A finger on the screen for a tenth of a second, as a player's tap lasts."""
    browser.touch_start(x, y)
    time.sleep(0.1)
    browser.touch_end()


KEY_CENTRE = """(() => { const b = document.querySelector('.keys button[data-key="%s"]');
    if (!b) return null; const r = b.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()"""


def to_the_prompt(browser):
    """From the menu, in a page with touch, to Dinamitorio's command prompt with its keys on screen."""
    for key, then in (("d", "q"), ("q", "Backspace")):
        browser.wait_for(KEY_CENTRE % key + " !== null", "the key %s on screen" % key, 120)
        browser.key(key)
        browser.wait_for(KEY_CENTRE % then + " !== null", "the key %s on screen" % then)
    browser.wait_for("document.getElementById('canvas').height === 400", "the text screen")


def measure(browser, rounds=12):
    """(key delays, tap delays) in ms, at the command prompt, its keys on screen."""
    browser.evaluate(WATCH)
    for _ in range(rounds):
        for press in (lambda: browser.key("x"), lambda: tap(browser, *browser.evaluate(KEY_CENTRE % "Backspace"))):
            count = browser.evaluate("TriquelDelay.pictures.length")
            press()
            browser.wait_for("TriquelDelay.pictures.length > %d" % count, "the picture after the input")
            # A pause the length of a player's between two presses, the loop asleep meanwhile.
            time.sleep(0.15)
    watch = json.loads(browser.evaluate("JSON.stringify(TriquelDelay)"))
    delays = {"keydown": [], "pointerdown": []}
    for kind, at in watch["inputs"]:
        found = delay(watch["pictures"], at)
        if found is not None:
            delays[kind].append(found)
    return delays["keydown"], delays["pointerdown"]


def median(values):
    return statistics.median(values) if values else float("nan")
