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


def main(web_dir, lighthouse, table=None):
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
                result = json.load(f)
    finally:
        server.terminate()
        server.wait()
    score = {name: round(100 * category["score"]) for name, category in result["categories"].items()}
    audit = result["audits"]
    row("browser: Lighthouse mobile, performance", "%d" % score["performance"], ">= 95")
    row("browser: Lighthouse, layout shift", "%.3f" % audit["cumulative-layout-shift"]["numericValue"], "<= 0.05")
    row("browser: Lighthouse, largest paint (simulated 4G)", audit["largest-contentful-paint"]["displayValue"],
        "(first paint %s)" % audit["first-contentful-paint"]["displayValue"])
    row("browser: Lighthouse, accessibility / best practices / SEO",
        "%d / %d / %d" % (score["accessibility"], score["best-practices"], score["seo"]), "100 each")
    if table:
        with open(table, "a") as out:
            out.writelines(TABLE)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
