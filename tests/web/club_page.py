"""The page's player of a club, on a phone (headless Chromium emulating one): opens the
page a record server serves, plays the day's challenge of Bloquerama for the board by touch,
waits for its verdict, reads that day's board and watches every other player's entry
from it to its end. What it saw goes to OUT_JSON for the test that runs it (the
club's test, which plays the same challenge in the window):

    {"verdict": {...}, "entries": [{"place", "name", "handle", "summary", "result",
     "mine", "shown"}], "watched": [{"handle", "ended", "agrees", "result"}],
     "verdict_seconds": N}

club_page.py WEB_DIR BUILD_DIR TMP_DIR SERVER_URL HANDLE OUT_JSON
Exits 77 (skipped) when the browser build or Chromium is not there."""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import records_test  # noqa: E402  (reads WEB_DIR BUILD_DIR TMP_DIR from the same arguments)
from browser import ENGINE, Browser, find_browser  # noqa: E402
from records_test import RecordsPage  # noqa: E402
from shots import script_shots  # noqa: E402
from touch_test import BLOQUERAMA_KEYS, KEYS_SHOWN, TouchPage  # noqa: E402

PHONE = (412, 915)


class ClubPlayer(RecordsPage, TouchPage):
    scratch = records_test.TMP

    def play_daily_bloquerama(self, name):
        """By touch, as on a phone: the name through the device's keyboard, the keys on screen."""
        self.ask_ranked("bloquerama", True)
        self.browser.wait_for("_triquel_ranked_state() === 2", "the ranked Bloquerama to start", 120)
        self.wait_for_keys(["Escape", "Backspace", "Enter"], "the name entry")
        self.wait_for_region("bloquerama_name", (0, 0, 400, 479), "Bloquerama asking for the name")
        self.browser.insert_text(name)
        self.wait_for_input_taken()
        self.tap_key("Enter")
        self.wait_for_keys(BLOQUERAMA_KEYS, "Bloquerama in play")
        for _ in range(30):  # a piece or two land
            self.tap_key(" ")
        self.wait_for_keys_read()  # the Escape after them is not lost in a full buffer
        self.tap_key("Escape")
        self.browser.wait_for("%s.includes('s')" % KEYS_SHOWN, "the question whether to leave")
        self.tap_key("s")
        self.wait_menu()

    def board(self, category, period):
        """The board of category and period as the page shows it: its entries, each
        with the text of its row and whether the row is marked as the player's."""
        self.load_board(category, period)
        self.browser.wait_for("TriquelRecordsBoard.log.entries.length > 0 &&"
                              " document.querySelectorAll('#records-list li').length ==="
                              " TriquelRecordsBoard.log.entries.length", "the board of " + category)
        return self.browser.evaluate("""TriquelRecordsBoard.log.entries.map((e, i) => {
            const li = document.querySelectorAll('#records-list li')[i];
            return {place: e.place, name: e.name, handle: e.handle, summary: e.summary, result: e.result,
                    mine: li.classList.contains('records-mine'), shown: li.textContent};
        })""")

    def watch(self, index):
        """The board's entry at index watched from its row's button to its end."""
        ended = self.browser.evaluate("TriquelWatch.log.ended")
        self.browser.evaluate("document.querySelectorAll('#records-list li button')[%d].click()" % index)
        self.browser.wait_for("TriquelWatch.log.ended > %d" % ended, "the watched entry to end", 180)
        seen = self.browser.evaluate("({ended: TriquelWatch.log.ended, agrees: TriquelWatch.log.agrees,"
                                     " result: TriquelWatch.log.result})")
        self.browser.evaluate("TriquelWatch.leave()")
        self.wait_menu()
        return seen


def main():
    web_dir, build, tmp = records_test.WEB_DIR, records_test.BUILD, records_test.TMP
    server, handle, out = sys.argv[4], sys.argv[5], sys.argv[6]
    if not os.path.exists(os.path.join(web_dir, "triquel.wasm")) or ENGINE != "chromium" or not find_browser():
        print("club_page skipped: no browser build or no Chromium")
        sys.exit(77)
    os.makedirs(tmp, exist_ok=True)
    player = ClubPlayer()
    player.shots = script_shots(os.path.join(build, "triquel-script"), os.path.join(build, "installed-set"), tmp,
                                {"bloquerama_name": "wait 1500\nkey b\nwait 2000"})
    player.browser = Browser(find_browser(), *PHONE, touch=True)
    try:
        player.browser.emulate_touch_device(*PHONE)
        player.browser.navigate(server + "?log")
        player.wait_menu()
        player.set_player(handle)
        player.play_daily_bloquerama("Eva")
        ended = time.monotonic()
        verdict = player.wait_verdicts(1)
        seconds = time.monotonic() - ended
        entries = player.board("bloquerama", "day")
        player.browser.screenshot(os.path.join(tmp, "page-board.png"))
        watched = []
        for i, e in enumerate(entries):
            if not e["mine"]:
                player.board("bloquerama", "day")
                watched.append(dict(player.watch(i), handle=e["handle"]))
        with open(out, "w") as f:
            json.dump({"verdict": verdict, "entries": entries, "watched": watched, "verdict_seconds": seconds}, f,
                      ensure_ascii=False)
    finally:
        player.browser.close()


if __name__ == "__main__":
    main()
