#!/usr/bin/env python3
"""Load for 30 s: clients submitting real games and reading boards at once. Reported,
not asserted on speed: p50 and p99 of a board read and of submission to verdict,
verifications a second and per CPU-second, the server's memory. Asserted: memory stays
bounded, 503 with Retry-After once the queue is full, nothing acknowledged is lost and
every game is accepted. load_test.py BUILD-DIR [--postgresql] [--seconds N] [--figures FILE]"""
import concurrent.futures
import http.client
import json
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records_support import Cases, Databases, Paths, Player, Server, bloquerama_script, parse, play, start_bytes

SECONDS = float(sys.argv[sys.argv.index("--seconds") + 1]) if "--seconds" in sys.argv else 30.0
FIGURES = sys.argv[sys.argv.index("--figures") + 1] if "--figures" in sys.argv else None
QUEUE_MAX = 20
VERIFIERS = 2
GAMES = 300
MEMORY_BOUND = 1 << 30  # bytes of the server's resident memory, far above what it needs

paths = Paths(sys.argv)
databases = Databases(paths)
database = databases.new()
server = Server(paths, database, "--queue-max", str(QUEUE_MAX), "--verifiers", str(VERIFIERS))
cases = Cases()


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))] if values else float("nan")


def cpu_seconds(pid):
    """The CPU time of the server's children it has waited for: the verifiers' plays."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return sum(int(fields[i]) for i in (13, 14)) / os.sysconf("SC_CLK_TCK")


def resident(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


def prepare():
    players = [Player(server) for _ in range(20)]
    issued = [(players[i % 20], players[i % 20].challenge("bloquerama")) for i in range(GAMES)]
    with concurrent.futures.ThreadPoolExecutor(6) as pool:
        replays = list(pool.map(lambda t: play(paths, start_bytes(t[1]), bloquerama_script(26 + t[1]["id"].__hash__() % 8),
                                              "l" + t[1]["id"]), issued))
    time.sleep(max(0, max(parse(r)["length"].value for r in replays) / 1e6 + 0.5))
    return [(p, c, r) for (p, c), r in zip(issued, replays)]


def under_load():
    games = prepare()
    lock = threading.Lock()
    acknowledged, board_ms, memory, full = [], [], [], [0]
    retry_after = set()
    end = time.monotonic() + SECONDS
    cpu_before = cpu_seconds(server.proc.pid)

    def submitter():
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=60)
        while time.monotonic() < end:
            with lock:
                if not games:
                    break
                player, challenge, replay = games.pop()
            while time.monotonic() < end:
                conn.request("POST", "/api/challenges/%s/submission" % challenge["id"], replay, player.headers())
                response = conn.getresponse()
                body = json.loads(response.read())
                if response.status == 202:
                    with lock:
                        acknowledged.append(body["id"])
                    break
                assert response.status == 503 and body["code"] == "queue_full", (response.status, body)
                with lock:
                    full[0] += 1
                    retry_after.add(response.getheader("Retry-After"))
                time.sleep(0.1)
        conn.close()

    def reader(category):
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=60)
        while time.monotonic() < end:
            started = time.monotonic()
            conn.request("GET", "/api/boards/%s?limit=100" % category)
            response = conn.getresponse()
            response.read()
            assert response.status == 200
            with lock:
                board_ms.append((time.monotonic() - started) * 1000)
        conn.close()

    def watcher():
        while time.monotonic() < end:
            memory.append(resident(server.proc.pid))
            time.sleep(0.25)

    threads = [threading.Thread(target=submitter) for _ in range(8)]
    threads += [threading.Thread(target=reader, args=(c,)) for c in ("bloquerama",) * 12 + ("mabo-3",) * 4]
    threads.append(threading.Thread(target=watcher))
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    # Then every acknowledged submission to its verdict.
    deadline = time.monotonic() + 600
    while databases.query(database, "SELECT COUNT(*) FROM submissions WHERE state IN ('queued', 'verifying')") != ["0"]:
        assert time.monotonic() < deadline, "verdicts never came"
        time.sleep(0.2)
    cpu = cpu_seconds(server.proc.pid) - cpu_before
    rows = databases.query(database, "SELECT id, state, received_at, verdict_at FROM submissions")
    states = {r.split("|")[0]: r.split("|")[1] for r in rows}
    lost = [s for s in acknowledged if s not in states]
    assert not lost, "acknowledged and lost: %s" % lost
    assert all(states[s] == "accepted" for s in acknowledged), [r for r in rows if "|accepted|" not in r][:5]
    verdict_ms = [(int(r.split("|")[3]) - int(r.split("|")[2])) / 1000 for r in rows]
    spans = [int(r.split("|")[3]) for r in rows]
    seconds = (max(spans) - min(int(r.split("|")[2]) for r in rows)) / 1e6
    figures = {
        "seconds": SECONDS, "database": "postgresql" if paths.postgresql else "sqlite", "verifiers": VERIFIERS,
        "submissions": len(acknowledged), "queue_full_answers": full[0],
        "verifications_per_second": round(len(rows) / seconds, 2),
        "verifications_per_cpu_second": round(len(rows) / cpu, 2) if cpu > 0 else None,
        "board_reads": len(board_ms), "board_p50_ms": round(percentile(board_ms, 50), 2),
        "board_p99_ms": round(percentile(board_ms, 99), 2),
        "verdict_p50_ms": round(percentile(verdict_ms, 50), 1), "verdict_p99_ms": round(percentile(verdict_ms, 99), 1),
        "memory_max_mb": round(max(memory) / 2**20, 1),
        "memory_first_half_max_mb": round(max(memory[:len(memory) // 2]) / 2**20, 1),
    }
    print("     " + json.dumps(figures))
    if FIGURES:
        with open(FIGURES, "w") as f:
            json.dump(figures, f)
    assert full[0] > 0 and retry_after and None not in retry_after, "the queue never answered 503 with Retry-After"
    assert max(memory) < MEMORY_BOUND, "the server's memory grew to %d MB" % (max(memory) >> 20)
    assert len(acknowledged) > QUEUE_MAX


cases.check("30 s of submissions and board reads at once", under_load)
cases.check("the server ends cleanly on SIGTERM", server.stop)
databases.close()
cases.finish()
