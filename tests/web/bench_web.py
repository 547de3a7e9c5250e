"""The browser version's figures in headless Chromium on this machine, for
`make bench`: bytes a player downloads, time to the first menu frame, CPU of
the browser's processes at the menu and on a still screen, drift of emulated
from real time, the speaker synthesis's cost in WebAssembly (the browser
build's speaker_cost, run by node, the engine Chromium runs it with), and a
key's and a tap's delay to the picture on a phone's page.

bench_web.py WEB_DIR [TABLE]: TABLE, if given, gets the figures as Markdown rows."""
import gzip
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer, find_chromium  # noqa: E402
import input_delay  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
# Each turn of the program (from the page's resuming it to its next wait) and each of
# the browser's long tasks, from the page's start on, as window.turns and window.longTasks.
TURNS = """
window.turns = []; window.longTasks = [];
new PerformanceObserver((list) => { for (const e of list.getEntries()) longTasks.push(e.duration); })
    .observe({ type: "longtask", buffered: true });
let wake;
Object.defineProperty(window, "TriquelWake", { configurable: true, get: () => wake, set: (given) => {
    let resumed = 0;
    const timed = (wait) => function (...args) {
        if (resumed) turns.push(performance.now() - resumed);
        resumed = 0;
        return wait.apply(this, args).then((woken) => { resumed = performance.now(); return woken; });
    };
    wake = Object.assign({}, given, { sleep: timed(given.sleep), turn: timed(given.turn) });
} });
"""


def process_tree_ticks(root):
    """CPU ticks (user and system) of root and every process below it."""
    parents, ticks = {}, {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(name)] = int(fields[1])
        ticks[int(name)] = int(fields[11]) + int(fields[12])
    total = 0
    for pid in ticks:
        p = pid
        while p and p != root:
            p = parents.get(p, 0)
        if p == root:
            total += ticks[pid]
    return total


TABLE = []


def row(figure, measured, goal):
    print("%-44s %12s   %s" % (figure, measured, goal))
    TABLE.append("| %s | %s | %s |\n" % (figure, measured, goal))


def cpu_over(browser, seconds):
    """CPU of all of the browser's processes over seconds, in percent of one core."""
    before = process_tree_ticks(browser.process.pid)
    time.sleep(seconds)
    return 100.0 * (process_tree_ticks(browser.process.pid) - before) / (TICKS * seconds)


def turns_per_screen(server):
    """The longest turn of the program and the long tasks (over 50 ms) on a phone whose
    processor is four times slower (as Lighthouse's mobile audit reckons): while the page
    starts, as a game starts, and as it ends and its replay is kept; and the browser's
    CPU on each screen, at full speed."""
    figures = {}
    browser = Browser(find_chromium(), 412, 915)
    try:
        browser.emulate_touch_device(412, 915)
        browser.add_start_script(TURNS)
        browser.send("Emulation.setCPUThrottlingRate", rate=4)
        browser.navigate(server.url)
        browser.wait_for("window.TriquelPage && TriquelPage.log.firstPictureAt > 0", "the first picture", 120)

        def taken(name, seconds=3):
            time.sleep(seconds)
            figures[name] = (browser.evaluate("Math.max(0, ...turns.splice(0))"),
                             browser.evaluate("longTasks.splice(0).filter((d) => d > 50).length"))
        taken("start")
        browser.send("Emulation.setCPUThrottlingRate", rate=1)
        figures["cpu menu"] = cpu_over(browser, 10)
        browser.send("Emulation.setCPUThrottlingRate", rate=4)
        browser.evaluate("turns.length = 0; longTasks.length = 0")
        browser.key("b")
        taken("game start")
        browser.type("Ana")
        browser.key("Enter")
        browser.send("Emulation.setCPUThrottlingRate", rate=1)
        time.sleep(1)
        figures["cpu play"] = cpu_over(browser, 10)
        browser.send("Emulation.setCPUThrottlingRate", rate=4)
        browser.evaluate("turns.length = 0; longTasks.length = 0")
        browser.key("Escape")
        time.sleep(1)
        browser.key("s")
        taken("game end")
        browser.send("Emulation.setCPUThrottlingRate", rate=1)
        browser.key("m")
        time.sleep(3)
        figures["cpu mabo"] = cpu_over(browser, 10)
    finally:
        browser.close()
    return figures


def main(web_dir, table=None):
    files = [os.path.join(d, f) for d, _, names in os.walk(web_dir) for f in names]
    plain = sum(os.path.getsize(f) for f in files)
    packed = sum(len(gzip.compress(open(f, "rb").read(), 9)) for f in files)
    program = [os.path.join(web_dir, "triquel." + kind) for kind in ("wasm", "js")]
    program_plain = sum(os.path.getsize(f) for f in program)
    program_packed = sum(len(gzip.compress(open(f, "rb").read(), 9)) for f in program)
    server = PageServer(web_dir)
    browser = Browser(find_chromium())
    try:
        browser.navigate(server.url)
        browser.wait_for("window.TriquelPage && TriquelPage.log.firstPictureAt > 0", "the first picture", 120)
        first = browser.evaluate("TriquelPage.log.firstPictureAt")
        time.sleep(2)
        cpu = cpu_over(browser, 10)
        sample = "[TriquelPage.log.emulatedMicros, performance.now() * 1000]"
        e0, r0 = browser.evaluate(sample)
        time.sleep(30)
        e1, r1 = browser.evaluate(sample)
        drift = 100.0 * abs((r1 - r0) - (e1 - e0)) / (r1 - r0)
        # Dinamitorio waiting for a click: nothing moves but the clock's second.
        browser.key("d")
        time.sleep(3)
        still = cpu_over(browser, 10)
    finally:
        browser.close()
    screens = turns_per_screen(server)
    # A phone's page: keys typed on a keyboard and the keys on screen tapped, in one run.
    browser = Browser(find_chromium(), 412, 915)
    try:
        browser.emulate_touch_device(412, 915)
        browser.navigate(server.url)
        input_delay.to_the_prompt(browser)
        keys, taps = input_delay.measure(browser, 16)
    finally:
        browser.close()
        server.close()
    print()
    row("browser: download, all files", "%d KB" % (plain // 1024), "(%d files)" % len(files))
    row("browser: download, gzip-compressed", "%d KB" % (packed // 1024), "<= 1024 KB")
    row("browser: the program, .wasm and .js", "%d KB" % (program_plain // 1024),
        "%d KB gzip-compressed" % (program_packed // 1024))
    row("browser: page load to the first menu frame", "%d ms" % first, "<= 1000 ms")
    row("browser: CPU of Chromium at the menu (10 s)", "%.1f %%" % cpu, "<= 5 % of one core")
    row("browser: CPU of Chromium, still screen (10 s)", "%.1f %%" % still, "<= 6 % of one core")
    row("browser: CPU of Chromium on a phone: menu / Bloquerama / Mabo's title (10 s)",
        "%.1f / %.1f / %.1f %%" % (screens["cpu menu"], screens["cpu play"], screens["cpu mabo"]), "toward 5 % of one core")
    row("browser: longest turn of the program, CPU x4: start / game start / end",
        "%.0f / %.0f / %.0f ms" % tuple(screens[k][0] for k in ("start", "game start", "game end")), "< 50 ms each")
    row("browser: long tasks over 50 ms, CPU x4: start / game start / end",
        "%d / %d / %d" % tuple(screens[k][1] for k in ("start", "game start", "game end")), "(the program's and the page's)")
    row("browser: drift of emulated from real (30 s)", "%.3f %%" % drift, "<= 1 %")
    key, tap = input_delay.median(keys), input_delay.median(taps)
    row("browser: key to picture, median of %d" % len(keys), "%.1f ms" % key, "(the keyboard's)")
    row("browser: tap on a key on screen to picture, median of %d" % len(taps), "%.1f ms" % tap,
        "<= %.1f ms (the key's + 5 ms)" % (key + 5))
    cost = os.path.join(os.path.dirname(os.path.abspath(web_dir)), "tools", "speaker_cost.js")
    if os.path.exists(cost):
        lines = subprocess.run(["node", cost], capture_output=True, text=True, check=True).stdout.split("\n")
        shares = [line.split()[1] for line in lines if line.strip()]
        row("browser: speaker synthesis, 1400 Hz / 10 kHz", "%s / %s %%" % tuple(shares[:2]),
            "<= 0.2 % of one core more than before")
    if table:
        with open(table, "a") as out:
            out.writelines(TABLE)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
