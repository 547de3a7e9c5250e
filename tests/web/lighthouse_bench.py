"""Lighthouse's mobile audit of the page as `make web-run` serves it (compressed,
with cache headers), in Debian's Chromium, for `make bench`.

lighthouse_bench.py WEB_DIR LIGHTHOUSE [TABLE]: LIGHTHOUSE is the lighthouse
command; TABLE, if given, gets the figures as Markdown rows."""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_web import TABLE, row  # noqa: E402
from browser import find_chromium  # noqa: E402

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve_page.py")


RUNS = 3  # the score must hold run after run, not once


def audit(web_dir, lighthouse):
    """One mobile audit of the page as served: the report's JSON."""
    server = subprocess.Popen([sys.executable, SERVER, web_dir, "0"], stdout=subprocess.PIPE, text=True)
    try:
        url = server.stdout.readline().split()[-1]
        with tempfile.TemporaryDirectory(prefix="triquel-lighthouse-") as scratch:
            report = os.path.join(scratch, "report.json")
            flags = "--headless=new --disable-gpu" + (" --no-sandbox" if os.geteuid() == 0 else "")
            subprocess.run([lighthouse, url, "--quiet", "--output=json", "--output-path=" + report,
                            "--only-categories=performance,accessibility,best-practices,seo",
                            "--chrome-flags=" + flags], check=True, timeout=600,
                           env={**os.environ, "CHROME_PATH": find_chromium()})
            with open(report) as f:
                return json.load(f)
    finally:
        server.terminate()
        server.wait()


def main(web_dir, lighthouse, table=None):
    results = [audit(web_dir, lighthouse) for _ in range(RUNS)]
    scores = [{name: round(100 * category["score"]) for name, category in result["categories"].items()}
              for result in results]
    audits = [result["audits"] for result in results]
    row("browser: Lighthouse mobile, performance, %d runs" % RUNS,
        " / ".join("%d" % s["performance"] for s in scores), ">= 95 each")
    row("browser: Lighthouse, total blocking time",
        " / ".join("%d ms" % a["total-blocking-time"]["numericValue"] for a in audits), "(the program's turns)")
    audit_ = audits[-1]
    score = scores[-1]
    row("browser: Lighthouse, layout shift", "%.3f" % audit_["cumulative-layout-shift"]["numericValue"], "<= 0.05")
    row("browser: Lighthouse, largest paint (simulated 4G)", audit_["largest-contentful-paint"]["displayValue"],
        "(first paint %s)" % audit_["first-contentful-paint"]["displayValue"])
    row("browser: Lighthouse, accessibility / best practices / SEO",
        "%d / %d / %d" % (score["accessibility"], score["best-practices"], score["seo"]), "100 each")
    if table:
        with open(table, "a") as out:
            out.writelines(TABLE)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
