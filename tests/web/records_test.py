"""The shared board from the page, in the browser TRIQUEL_BROWSER names (headless
Chromium by default), against a record server started on loopback: a ranked
Bloquerama and a Dinamitorio game played in the page, submitted, accepted and shown
on the board, an entry watched from it to the same result; a submission whose server
stopped arrives once it is back, and once only; a server that answers 503, then junk,
then nothing for 30 s never stalls a frame; bad answers (junk, huge, a redirect loop,
a replay that is not the board's) change nothing kept; with no server chosen nothing
leaves the page.

records_test.py WEB_DIR BUILD_DIR TMP_DIR
Exits 77 (skipped) when the browser build, the browser or the record server is not there."""
import base64
import http.server
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer, find_browser  # noqa: E402
from page import PageTest, main  # noqa: E402
from shots import script_shots  # noqa: E402

WEB_DIR, BUILD, TMP = [os.path.abspath(a) for a in sys.argv[1:4]] if len(sys.argv) >= 4 else (None,) * 3
if BUILD:
    DRIVER = os.path.join(BUILD, "triquel-script")
    INSTALLED_SET = os.path.join(BUILD, "installed-set")
MENU_READS = ":98,109,100,115,101,27"  # what the launcher's menu reads (TriquelKeys.log.reading)
# Dinamitorio on 9 × 9 with no mines: the first step wins the board.
OPEN_BOARD = bytes([9, 0, 9, 0, 0, 0])


class RecordServer:
    """triquel-records serving the page on 127.0.0.1, its log kept; started again on its own port."""

    def __init__(self, database):
        self.database, self.port, self.lines, self.cond = database, 0, [], threading.Condition()
        self.start()

    def start(self):
        self.lines = []
        self.proc = subprocess.Popen(
            [os.path.join(BUILD, "triquel-records"), "--port", str(self.port), "--listen", "127.0.0.1",
             "--database", self.database, "--installed", INSTALLED_SET, "--page", WEB_DIR,
             "--verifier", os.path.join(BUILD, "triquel-records-verify"), "--rate-address", "0", "--rate-handle", "0"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
        threading.Thread(target=self._read, args=(self.proc,), daemon=True).start()
        self.port = int(re.search(r"escuchando en http://127\.0\.0\.1:(\d+)/", self.wait_for("escuchando en")).group(1))
        self.url = "http://127.0.0.1:%d/" % self.port

    def _read(self, proc):
        for raw in proc.stderr:
            with self.cond:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self.cond.notify_all()

    def wait_for(self, pattern, limit=120):
        deadline = time.monotonic() + limit
        with self.cond:
            while not any(re.search(pattern, line) for line in self.lines):
                if self.proc.poll() is not None or time.monotonic() > deadline:
                    raise AssertionError("the record server never logged %r:\n%s" % (pattern, "\n".join(self.lines[-20:])))
                self.cond.wait(0.5)
            return next(line for line in self.lines if re.search(pattern, line))

    def count(self, pattern):
        with self.cond:
            return sum(1 for line in self.lines if re.search(pattern, line))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(120)


class FakeServer:
    """A record server that is not one: the page's files, and answers to /api/ that a
    test sets (path -> function(handler) or (status, headers, body))."""

    def __init__(self):
        self.answers, self.asked = {}, []
        fake = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

            def log_message(self, *args):
                pass

            def answer(self):
                path = self.path.split("?")[0]
                if not path.startswith("/api/"):
                    return super().do_GET()
                length = int(self.headers.get("Content-Length") or 0)
                if length:
                    self.rfile.read(length)
                fake.asked.append((self.command, path))
                what = next((a for p, a in fake.answers.items() if re.fullmatch(p, path)), (404, {}, b"{}"))
                if callable(what):
                    what = what(self)
                    if what is None:
                        return
                status, headers, body = what
                self.send_response(status)
                for name, value in headers.items():
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            do_GET = do_POST = answer

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), lambda *a: Handler(*a, directory=WEB_DIR))
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def ok(body, status=200):
    return (status, {"Content-Type": "application/json"}, json.dumps(body).encode())


class RecordsPage(PageTest):
    scratch = TMP

    def load_board(self, category, period):
        """The board opened on category and period, read afresh (its log emptied first)."""
        self.browser.evaluate("""(() => {
            TriquelRecordsBoard.show();
            document.getElementById("records-category").value = %s;
            document.getElementById("records-period").value = %s;
            TriquelRecordsBoard.log.entries = [];
            TriquelRecordsBoard.loadBoard();
        })()""" % (json.dumps(category), json.dumps(period)))

    def keys(self, *keys):
        for key in keys:
            self.browser.key(key)
            self.wait_for_input_taken()

    def click(self, x, y):
        px, py = self.picture_point(x, y)
        self.browser.mouse("mouseMoved", px, py)
        self.browser.mouse("mousePressed", px, py, "left", 1)
        self.browser.mouse("mouseReleased", px, py, "left", 0)
        self.wait_for_input_taken()

    def wait_reading(self, condition, what):
        self.browser.wait_for("window.TriquelKeys && (%s)(TriquelKeys.log.reading)" % condition, what, 120)

    def wait_menu(self):
        self.browser.wait_for("window.TriquelPage && TriquelPage.log.firstPictureAt > 0", "the first picture", 120)
        self.wait_reading("(r) => r.endsWith('%s')" % MENU_READS, "the menu")

    def set_player(self, handle):
        self.browser.evaluate("""(() => {
            TriquelRecordsBoard.show();
            document.getElementById("records-handle").value = %s;
            document.getElementById("records-form").requestSubmit();
            document.getElementById("records").close();
        })()""" % json.dumps(handle))

    def ask_ranked(self, category, daily):
        """The board's dialog opened, the category chosen and its game asked for, consent given."""
        self.browser.evaluate("""(() => {
            TriquelRecordsBoard.show();
            const c = document.getElementById("records-category");
            c.value = %s;
            c.dispatchEvent(new Event("change"));
            document.getElementById(%s).click();
        })()""" % (json.dumps(category), json.dumps("records-daily" if daily else "records-ranked")))
        self.browser.wait_for("!document.getElementById('records-consent').hidden || _triquel_ranked_state() > 0 ||"
                              " !!TriquelRecordsBoard.log.status && !TriquelRecordsBoard.log.status.startsWith('Pidiendo')",
                              "the challenge or the consent")
        if self.browser.evaluate("!document.getElementById('records-consent').hidden"):
            self.browser.evaluate("document.getElementById('records-agree').click()")

    def play_ranked_dinamitorio(self, end=True):
        """The ranked game on the open board: a step wins it; then SALIDA (unless not end)."""
        self.browser.wait_for("_triquel_ranked_state() === 2", "the ranked game to start", 120)
        self.step_on_open_board()
        if end:
            self.end_dinamitorio()

    def step_on_open_board(self):
        """A step on Dinamitorio's board once drawn whole (its clicks read, half a second of
        emulated time gone), until the cell opens."""
        self.wait_reading("(r) => r.startsWith('6:')", "the board's clicks")
        at = self.browser.evaluate("TriquelPage.log.emulatedMicros")
        self.browser.wait_for("TriquelPage.log.emulatedMicros > %d" % (at + 500000), "the board drawn")
        covered = self.canvas().region(100, 100, 119, 119)
        self.click(110, 110)
        self.wait_for_picture(lambda p: p.region(100, 100, 119, 119) != covered, "the step to open the board")
        # The won board is drawn whole before its buttons read a click again: a second and a
        # half of emulated time, as the script driver's games wait.
        at = self.browser.evaluate("TriquelPage.log.emulatedMicros")
        self.browser.wait_for("TriquelPage.log.emulatedMicros > %d" % (at + 1500000), "the won board drawn")
        self.wait_reading("(r) => r.startsWith('6:')", "the won board's clicks")

    def end_dinamitorio(self):
        self.click(560, 440)
        self.wait_menu()

    def verdicts(self):
        return self.browser.evaluate("TriquelRecords.log.verdicts")

    def wait_verdicts(self, count, limit=180):
        try:
            self.browser.wait_for("TriquelRecords.log.verdicts.length >= %d" % count, "verdict %d" % count, limit)
        except AssertionError as e:
            told = self.browser.evaluate("[TriquelRecords.log.notes, TriquelRecords.pending()]")
            raise AssertionError("%s; the page: %s" % (e, json.dumps(told, ensure_ascii=False)))
        return self.verdicts()[count - 1]

    def kept(self):
        """What the page keeps: its replays and its settings of the shared board."""
        return self.browser.evaluate("""(() => [TriquelReplayStore.stored().sort(),
            Object.keys(localStorage).sort().map((k) => k + "=" + localStorage.getItem(k))])()""")


class RankedGamesOnTheBoard(RecordsPage, unittest.TestCase):
    """The page served by the record server: ranked games played, accepted, on the board, watched."""

    @classmethod
    def setUpClass(cls):
        cls.shots = script_shots(DRIVER, INSTALLED_SET, TMP, {
            "bloquerama_name": "wait 1500\nkey b\nwait 2000",
            "mabo_question": "wait 1500\nkey m\nwait 3000",
            "mabo_title": "wait 1500\nkey m\nwait 3000\nkey 2\nwait 4000\nkey x\nwait 2000"})
        database = os.path.join(TMP, "records.db")
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(database + suffix):
                os.remove(database + suffix)
        cls.server = RecordServer(database)
        cls.browser = Browser(find_browser(), 1024, 868)
        cls.browser.navigate(cls.server.url + "?log")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()

    def test_1_bloquerama_daily_and_dinamitorio_ranked_accepted_shown_and_watched(self):
        self.wait_menu()
        self.set_player("Eva_pagina")
        # The day's board is the board of the server's day (UTC) when it is read.
        challenge_day = time.strftime("%Y-%m-%d", time.gmtime())
        self.ask_ranked("bloquerama", True)
        self.browser.wait_for("_triquel_ranked_state() === 2", "the ranked Bloquerama to start", 120)
        left = (0, 0, 400, 479)
        self.wait_for_picture(lambda p: p.region(*left) == self.shots["bloquerama_name"].region(*left),
                              "Bloquerama asking for the name")
        self.keys("E", "v", "a", "Enter")
        for _ in range(30):
            self.keys(" ")
        self.wait_for_keys_read()  # the Escape after them is not lost in a full buffer
        self.keys("Escape", "s")
        self.wait_menu()
        verdict = self.wait_verdicts(1)
        self.assertEqual(verdict["state"], "accepted", verdict)
        self.assertEqual(verdict["place"], 1)

        # Dinamitorio on the player's own board (9 × 9, no mines), a ranked game.
        self.browser.evaluate("FS.writeFile('/game/Config.dat', new Uint8Array(%s))" % list(OPEN_BOARD))
        self.ask_ranked("dinamitorio-9x9-0", False)
        self.play_ranked_dinamitorio()
        verdict = self.wait_verdicts(2)
        self.assertEqual(verdict["state"], "accepted", verdict)
        self.assertEqual(self.browser.evaluate("TriquelRecords.pending()"), [])

        # Both on their boards, the player's own marked; the Bloquerama entry watched plays to its result.
        day_period = "day"
        if time.strftime("%Y-%m-%d", time.gmtime()) != challenge_day:
            self.browser.note("midnight came during the games: the daily game is looked for on the whole board")
            day_period = "all"
        for category, period in (("dinamitorio-9x9-0", "all"), ("bloquerama", day_period)):
            self.load_board(category, period)
            try:
                self.browser.wait_for("TriquelRecordsBoard.log.entries.length === 1", "the board of " + category)
            except AssertionError as e:
                told = self.browser.evaluate("[TriquelRecordsBoard.log.status, TriquelRecordsBoard.log.entries.length]")
                raise AssertionError("%s; the page said %r with %d entries" % (e, told[0], told[1]))
            self.assertEqual(self.browser.evaluate("document.querySelectorAll('#records-list li.records-mine').length"), 1)
        entry = self.browser.evaluate("TriquelRecordsBoard.log.entries[0]")
        self.assertEqual((entry["handle"], entry["name"], entry["place"]), ("Eva_pagina", "Eva", 1))
        self.browser.evaluate("document.querySelector('#records-list li button').click()")
        self.browser.wait_for("TriquelWatch.log.ended >= 1", "the watched entry to end", 180)
        self.assertTrue(self.browser.evaluate("TriquelWatch.log.agrees"))
        self.assertIn(str(entry["result"]["points"]), self.browser.evaluate("TriquelWatch.log.result"))
        self.browser.evaluate("TriquelWatch.leave()")

        # Nothing of the secret in the page's address, a replay's link or the replay itself.
        secret = self.browser.evaluate("localStorage.getItem('triquel.records.secret')")
        self.assertRegex(secret, "^[0-9a-f]{64}$")
        files = self.browser.evaluate("TriquelReplayStore.stored()")
        for name in files:
            data = bytes(self.browser.evaluate("Array.from(FS.readFile('/game/replays/' + %s))" % json.dumps(name)))
            self.assertNotIn(secret.encode(), data)
            link = self.browser.evaluate("TriquelReplayLink.linkFor(FS.readFile('/game/replays/' + %s), location.href)"
                                         % json.dumps(name))
            self.assertNotIn(secret, link)
        self.assertNotIn(secret, self.browser.evaluate("location.href"))

    def test_2_a_lost_answer_sent_again_is_known_by_the_server_and_counted_once(self):
        # The Dinamitorio game's submission as it stood before its answer: pending again.
        challenge = self.server.wait_for(r"POST /api/challenges/[\w-]+/submission")
        challenge = re.search(r"/api/challenges/([\w-]+)/submission", challenge).group(1)
        file = self.browser.evaluate("TriquelReplayStore.stored()[0]")
        self.browser.evaluate("""localStorage.setItem("triquel.records.pending", JSON.stringify([{file: %s,
            server: location.origin, handle: "Eva_pagina", challenge: %s, category: "bloquerama"}]))"""
                              % (json.dumps(file), json.dumps(challenge)))
        before = len(self.verdicts())
        self.browser.evaluate("TriquelRecords.sendPending()")
        self.assertEqual(self.wait_verdicts(before + 1)["state"], "arrived")
        self.assertEqual(self.browser.evaluate("TriquelRecords.pending()"), [])
        self.assertEqual(self.server.count(r"POST /api/challenges/%s/submission 202 " % challenge), 1)

    def test_3_the_server_stopped_as_a_ranked_game_ends_gets_it_once_when_back(self):
        self.wait_menu()
        self.ask_ranked("dinamitorio-9x9-0", False)
        self.play_ranked_dinamitorio(end=False)
        self.server.stop()
        before = len(self.verdicts())
        self.end_dinamitorio()
        self.browser.wait_for("TriquelRecords.pending().length === 1", "the submission pending")
        self.browser.wait_for("TriquelRecords.log.notes.some((n) => n.includes('se enviará más tarde'))", "the player told")
        self.assertEqual(len(self.verdicts()), before)
        self.server.start()
        verdict = self.wait_verdicts(before + 1)
        self.assertEqual(verdict["state"], "accepted", verdict)
        self.assertEqual(self.browser.evaluate("TriquelRecords.pending()"), [])
        self.assertEqual(self.server.count(r"POST \S+/submission 202 "), 1)

    def test_4_a_new_board_after_the_ranked_one_sends_it_alone_and_the_next_is_practice(self):
        self.wait_menu()
        self.ask_ranked("dinamitorio-9x9-0", False)
        self.play_ranked_dinamitorio(end=False)
        before = len(self.verdicts())
        self.click(560, 115)  # NUEVO
        self.browser.wait_for("TriquelRecords.log.notes.some((n) => n.includes('la siguiente es de práctica'))",
                              "the player told")
        verdict = self.wait_verdicts(before + 1)
        self.assertEqual(verdict["state"], "accepted", verdict)
        self.assertEqual(self.browser.evaluate("_triquel_ranked_state()"), 2)  # the visit plays on
        self.end_dinamitorio()
        self.assertEqual(self.browser.evaluate("_triquel_ranked_state()"), 0)
        self.assertEqual(self.browser.evaluate("TriquelRecords.pending()"), [])

    def test_5_a_ranked_mabo_ranks_under_its_processor_answer(self):
        # Asked for 80286's board and answered 2: accepted there, on no other processor's.
        self.wait_menu()
        before = len(self.verdicts())
        self.ask_ranked("mabo-2", False)
        self.browser.wait_for("_triquel_ranked_state() === 2", "the ranked Mabo to start", 120)
        question = self.shots["mabo_question"]
        self.wait_for_picture(lambda p: p.share_with(question) >= 0.99, "the processor question")
        self.keys("2")
        self.wait_for_picture(lambda p: p.share_with(question) < 0.99, "the answer taken")
        self.keys("x")  # the title's introduction cut short
        title = self.wait_for_picture(lambda p: p.share_with(self.shots["mabo_title"]) >= 0.99, "the title")
        self.keys("j")
        self.wait_for_picture(lambda p: p.share_with(title) < 0.99, "Mabo in play")
        self.keys("j", "l", "k", " ", " ", " ", "Escape")
        self.wait_menu()
        verdict = self.wait_verdicts(before + 1)
        self.assertEqual((verdict["state"], verdict["place"]), ("accepted", 1), verdict)
        import urllib.request
        for other in ("mabo-3", "mabo-4"):
            board = json.load(urllib.request.urlopen(self.server.url + "api/boards/%s?period=all" % other))
            self.assertEqual(board["entries"], [], other)

        self.load_board("mabo-2", "all")
        self.browser.wait_for("TriquelRecordsBoard.log.entries.length === 1", "the board of mabo-2")
        self.assertEqual(self.browser.evaluate("document.querySelectorAll('#records-list li.records-mine').length"), 1)
        entry = self.browser.evaluate("TriquelRecordsBoard.log.entries[0]")
        self.assertEqual((entry["handle"], entry["place"]), ("Eva_pagina", 1))
        ended = self.browser.evaluate("TriquelWatch.log.ended")
        self.browser.evaluate("document.querySelector('#records-list li button').click()")
        self.browser.wait_for("TriquelWatch.log.ended > %d" % ended, "the watched entry to end", 180)
        self.assertTrue(self.browser.evaluate("TriquelWatch.log.agrees"))
        self.assertIn("%d puntos, nivel %d" % (entry["result"]["points"], entry["result"]["level"]),
                      self.browser.evaluate("TriquelWatch.log.result"))
        self.browser.evaluate("TriquelWatch.leave()")


class NoServerChosen(RecordsPage, unittest.TestCase):
    """A page on a plain web host: a game played, the replays and the board opened; nothing leaves."""

    @classmethod
    def setUpClass(cls):
        cls.server = PageServer(WEB_DIR)
        cls.browser = Browser(find_browser(), 1024, 868)
        cls.browser.navigate(cls.server.url + "?log")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def test_nothing_leaves_the_page(self):
        if "network log" in self.browser.lacks or not hasattr(self.browser, "urls"):
            raise unittest.SkipTest("no network log in this engine's driver")
        self.wait_menu()
        self.keys("d")
        self.step_on_open_board()
        self.end_dinamitorio()
        self.browser.evaluate("TriquelReplays.show(); TriquelRecords.sendPending()")
        # Told to use none, the board opened asks nobody.
        self.browser.evaluate("localStorage.setItem('triquel.records.server', 'none'); TriquelRecordsBoard.show()")
        self.browser.wait_for("TriquelRecordsBoard.log.status !== null", "the board's answer")
        self.browser.evaluate("new Promise((done) => setTimeout(done, 500))")  # what a request would take to be seen
        self.browser.evaluate("1")  # the network events up to now read
        own = self.server.url
        others = [u for u in self.browser.urls if not (u.startswith(own) or u.startswith("data:") or u.startswith("blob:"))]
        self.assertEqual(others, [])
        self.assertFalse([u for u in self.browser.urls if "/api/" in u])
        self.assertEqual(self.browser.evaluate("TriquelRecords.log.requests"), 0)


# Frames, measured in the page from now on: the longest gap between two animation frames
# and between two of the program's frames (its emulated time moving on), in ms.
MEASURE_FRAMES = """(() => {
    const m = window.frameGaps = { animation: 0, program: 0, frames: 0 };
    let last = performance.now(), moved = last, emulated = TriquelPage.log.emulatedMicros;
    (function tick(now) {
        m.animation = Math.max(m.animation, now - last);
        last = now;
        ++m.frames;
        if (TriquelPage.log.emulatedMicros !== emulated) {
            m.program = Math.max(m.program, now - moved);
            moved = now;
            emulated = TriquelPage.log.emulatedMicros;
        }
        requestAnimationFrame(tick);
    })(last);
})()"""


class FaultyServer(RecordsPage, unittest.TestCase):
    """A server that answers the submission 503, then junk, then only after 31 s (past the
    page's timeout, though it got it), then "challenge_used": the frames go on, the player
    is told each time, and the game arrives once. Then bad answers to the board and its
    replays: a sentence each, and nothing kept changes."""

    @classmethod
    def setUpClass(cls):
        database = os.path.join(TMP, "faults.db")
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(database + suffix):
                os.remove(database + suffix)
        # A real issued start, for the game the page plays.
        real = RecordServer(database)
        try:
            import urllib.request
            call = lambda path, body, headers={}: json.load(urllib.request.urlopen(urllib.request.Request(
                real.url + path.lstrip("/"), json.dumps(body).encode(), {"Content-Type": "application/json", **headers})))
            call("/api/players", {"handle": "Falla", "secret": "s" * 32})
            cls.challenge = call("/api/challenges", {"category": "dinamitorio-9x9-0", "daily": False},
                                 {"X-Triquel-Handle": "Falla", "X-Triquel-Secret": "s" * 32})
        finally:
            real.stop()
        cls.fake = FakeServer()
        cls.submissions = []
        cls.fake.answers.update({
            "/api/health": ok({"ok": True}),
            "/api/players": ok({"handle": "Falla"}, 201),
            "/api/challenges": ok(cls.challenge, 201),
            "/api/challenges/[^/]+/submission": cls.submission,
        })
        cls.browser = Browser(find_browser(), 1024, 868)
        cls.browser.navigate(cls.fake.url + "?log")

    @classmethod
    def submission(cls, handler):
        cls.submissions.append(time.monotonic())
        n = len(cls.submissions)
        if n == 1:
            return (503, {"Retry-After": "1", "Content-Type": "application/json"},
                    b'{"error": "Hay demasiadas partidas esperando.", "code": "queue_full"}')
        if n == 2:
            return (200, {"Content-Type": "application/json"}, b"<html>no soy JSON")
        if n == 3:
            time.sleep(31)
            return ok({"id": "s1", "state": "queued"}, 202)
        return ok({"error": "El reto ya tiene su partida.", "code": "challenge_used"}, 409)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.fake.close()

    def test_1_503_junk_and_silence_never_stall_a_frame_and_the_game_arrives_once(self):
        self.wait_menu()
        self.set_player("Falla")
        self.browser.evaluate("FS.writeFile('/game/Config.dat', new Uint8Array(%s))" % list(OPEN_BOARD))
        self.ask_ranked("dinamitorio-9x9-0", False)
        self.play_ranked_dinamitorio()
        self.browser.evaluate(MEASURE_FRAMES)
        verdict = self.wait_verdicts(1, 240)
        self.assertEqual(verdict["state"], "arrived")
        gaps = self.browser.evaluate("frameGaps")
        notes = self.browser.evaluate("TriquelRecords.log.notes")
        print("  frames while the server failed: %d, longest gaps %.0f ms (animation), %.0f ms (program)"
              % (gaps["frames"], gaps["animation"], gaps["program"]), file=sys.stderr)
        # A loaded machine may hold a frame back a while; a request waited on would hold it 30 s.
        self.assertLess(gaps["program"], 5000)
        for told in ("ocupado", "no se entiende", "no ha respondido a tiempo", "ya había llegado"):
            self.assertTrue(any(told in n for n in notes), (told, notes))
        self.assertEqual(len(self.submissions), 4)
        self.assertEqual(self.browser.evaluate("TriquelRecords.pending()"), [])

    def test_2_bad_answers_give_a_sentence_and_change_nothing_kept(self):
        self.wait_menu()
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays", "bloquerama.trq"), "rb") as f:
            replay = f.read()
        import hashlib
        digest = hashlib.sha256(replay).hexdigest()
        entry = {"place": 1, "id": "e1", "handle": "otro", "name": "OTRO", "summary": "99999 puntos",
                 "played_at": "2027-01-04T20:41:35Z", "replay": digest, "daily": False,
                 "result": {"points": 99999, "lines": 0, "pieces": 0, "level": 0, "width": 0, "height": 0,
                            "mines": 0, "minutes": 0, "seconds": 0, "outcome": "unfinished"}}
        other = dict(entry, replay="0" * 64)
        redirect = lambda handler: (302, {"Location": handler.path}, b"")
        cases = [
            ("junk", (200, {}, b"\x00\xffnada"), None, "no se entiende"),
            ("huge", ok({"entries": [], "pad": "x" * (3 << 20)}), None, "demasiado grande"),
            ("redirect loop", redirect, None, "redirección"),
            ("a replay that is not the board's result", ok({"entries": [entry]}), (200, {}, replay),
             "no es la que dice el tablón"),
            ("a replay under another's hash", ok({"entries": [other]}), (200, {}, replay), "otra partida"),
            ("a replay that is junk", ok({"entries": [dict(entry, replay=hashlib.sha256(b"junk").hexdigest())]}),
             (200, {}, b"junk"), "no se puede ver"),
        ]
        kept = self.kept()
        for what, board, replay_answer, said in cases:
            with self.subTest(what):
                self.fake.answers["/api/boards/.*"] = board
                self.fake.answers["/api/replays/.*"] = replay_answer or (404, {}, b"{}")
                self.browser.evaluate("TriquelRecordsBoard.show(); TriquelRecordsBoard.log.status = null;"
                                      " TriquelRecordsBoard.loadBoard()")
                if replay_answer:
                    self.browser.wait_for("!!document.querySelector('#records-list li button')", "the board's entry")
                    self.browser.evaluate("TriquelRecordsBoard.log.status = null;"
                                          " document.querySelector('#records-list li button').click()")
                    self.browser.wait_for("TriquelRecordsBoard.log.status && !TriquelRecordsBoard.log.status.startsWith('Trayendo')",
                                          "the sentence")
                else:
                    self.browser.wait_for("TriquelRecordsBoard.log.status", "the sentence")
                self.assertIn(said, self.browser.evaluate("TriquelRecordsBoard.log.status"))
                self.assertFalse(self.browser.evaluate("TriquelWatch.active()"))
                self.assertEqual(self.kept(), kept)
        self.browser.evaluate("document.getElementById('records').close()")

    def test_3_a_replay_whose_play_parts_from_the_board_is_told_when_watched(self):
        # The board and the replay's claim agree on a result the replay's play does not give.
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "records"))
        from records_support import parse
        import hashlib
        import struct
        import zlib
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays", "dinamitorio.trq"), "rb") as f:
            honest = f.read()
        parts = parse(honest)
        claimed = parts["seconds"].value + 1
        zigzag = bytes([(claimed << 1) ^ (claimed >> 31)])  # a small number: one byte
        body = honest[:parts["seconds"].start] + zigzag + honest[parts["seconds"].end:-4]
        lying = body + struct.pack("<I", zlib.crc32(body))
        fields = ("points", "lines", "pieces", "level", "width", "height", "mines", "minutes", "seconds")
        result = {k: parse(lying)[k].value for k in fields}
        result["outcome"] = ["unfinished", "won", "lost"][parse(lying)["outcome"].value]
        entry = {"place": 1, "id": "e1", "handle": "otro", "name": "OTRO", "summary": "ganada", "daily": False,
                 "played_at": "2027-01-04T20:41:35Z", "replay": hashlib.sha256(lying).hexdigest(), "result": result}
        self.fake.answers["/api/boards/.*"] = ok({"entries": [entry]})
        self.fake.answers["/api/replays/.*"] = (200, {}, lying)
        self.wait_menu()
        self.browser.evaluate("TriquelRecordsBoard.show(); TriquelRecordsBoard.loadBoard()")
        self.browser.wait_for("!!document.querySelector('#records-list li button')", "the board's entry")
        ended = self.browser.evaluate("TriquelWatch.log.ended")
        self.browser.evaluate("TriquelRecords.log.notes = []; document.querySelector('#records-list li button').click()")
        self.browser.wait_for("TriquelWatch.active()", "the viewer")
        self.browser.evaluate("document.querySelector('#replay-controls [data-speed=\"0\"]').click()")
        self.browser.wait_for("TriquelWatch.log.ended > %d" % ended, "the replay's end", 180)
        self.assertFalse(self.browser.evaluate("TriquelWatch.log.agrees"))
        self.assertTrue(any("no da el resultado" in n for n in self.browser.evaluate("TriquelRecords.log.notes")))
        self.browser.evaluate("TriquelWatch.leave()")


if __name__ == "__main__":
    if not BUILD or not os.path.exists(os.path.join(BUILD, "triquel-records")):
        print("records_test skipped: no record server built")
        sys.exit(77)
    unittest.defaultTestLoader.testNamePatterns = ["*" + n + "*" for n in sys.argv[4:]] or None
    main("records_test", WEB_DIR, TMP)
