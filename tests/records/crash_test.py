#!/usr/bin/env python3
"""kill -9 during submissions: of the verifiers' children at random moments and of the
server while it verifies, then a restart on the same database. Every acknowledged
submission is there with one verdict, the work leased at the kill is played again, no
verifier process outlives its server, and the database passes its integrity check.
On PostgreSQL, also two servers sharing one database: no submission verified twice and
none lost. A play stopped by its own limit (CPU, or memory by its own word) is refused at
its first play, while one killed from outside is played again. crash_test.py BUILD-DIR [--postgresql]"""
import concurrent.futures
import ctypes
import http.client
import json
import os
import random
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records_support import (Cases, Databases, Paths, Player, Server, bloquerama_script, parse, play, start_bytes,
                             wait_verdict)

LEASE_SECONDS = 3

paths = Paths(sys.argv)
databases = Databases(paths)
# Orphans of a killed server come to this process, so that none can hide under init
# (the database cluster, already started, is not one of them).
PR_SET_CHILD_SUBREAPER = 36
ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
cases = Cases()
rng = random.Random(9)


def processes():
    """pid → (parent pid, name, state) of every process."""
    out = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        out[int(entry)] = (int(fields[1]), name, fields[0])
    return out


def descendants(pid):
    table = processes()
    found, frontier = [], [pid]
    while frontier:
        parent = frontier.pop()
        for child, (ppid, name, state) in table.items():
            if ppid == parent and state != "Z":
                found.append((child, name))
                frontier.append(child)
    return found


def is_verifier(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().split(b"\0")[0].endswith(b"triquel-records-verify")
    except OSError:
        return False


def kill_verifiers(server):
    """kill -9 of the verifier programs themselves (inside their sandbox, if any)."""
    killed = 0
    for pid, name in descendants(server.proc.pid):
        if is_verifier(pid):
            try:
                os.kill(pid, signal.SIGKILL)
                killed += 1
            except ProcessLookupError:
                pass
    return killed


def orphans_left(own):
    """Processes that came to this one as orphans (not the servers it started), reaped once dead."""
    left = []
    for pid, (ppid, name, state) in processes().items():
        if ppid == os.getpid() and pid not in own:
            if state == "Z":
                os.waitpid(pid, os.WNOHANG)
            else:
                left.append((pid, name))
    return left


def no_orphans(own):
    deadline = time.monotonic() + 60
    while orphans_left(own):
        assert time.monotonic() < deadline, "verifier processes outlived their server: %s" % orphans_left(own)
        time.sleep(0.1)


def prepare(server, count):
    """count challenges of a few players, each with its game played, ready once real time has passed."""
    players = [Player(server) for _ in range(4)]
    issued = []
    for i in range(count):
        player = players[i % len(players)]
        issued.append((player, player.challenge("bloquerama"), time.monotonic()))
    with concurrent.futures.ThreadPoolExecutor(6) as pool:
        replays = list(pool.map(lambda t: play(paths, start_bytes(t[1]), bloquerama_script(26 + t[0].handle.__hash__() % 5),
                                              "c%d" % id(t)), issued))
    longest = max(parse(r)["length"].value for r in replays) / 1e6
    time.sleep(max(0, issued[-1][2] + longest + 0.2 - time.monotonic()))
    return [(p, c, r) for (p, c, _), r in zip(issued, replays)]


def submit_all(servers, games, acknowledged, stored):
    """Sends each game until a server acknowledges it (or says it already has it); servers
    may be down meanwhile, and any of them will do."""
    for player, challenge, replay in games:
        while True:
            server = rng.choice(servers)
            try:
                status, body, _ = server.json("POST", "/api/challenges/%s/submission" % challenge["id"], replay,
                                              player.headers())
            except (ConnectionError, http.client.HTTPException, OSError):
                time.sleep(0.05)
                continue
            if status == 202:
                acknowledged.append(body["id"])
                break
            if status == 409:
                stored.append(challenge["id"])  # its earlier try was stored, its answer lost with the server
                break
            if status == 503:
                time.sleep(0.2)
                continue
            raise AssertionError("submission answered %d: %s" % (status, body))


def all_verdicts(database, count, timeout=300):
    deadline = time.monotonic() + timeout
    while True:
        rows = databases.query(database, "SELECT id, state, attempts, verdicts FROM submissions")
        done = [r for r in rows if r.split("|")[1] in ("accepted", "rejected")]
        if len(rows) >= count and len(done) == len(rows):
            return {r.split("|")[0]: r.split("|")[1:] for r in rows}
        assert time.monotonic() < deadline, "verdicts missing: %s" % [r for r in rows if r not in done]
        time.sleep(0.2)


def kill_during_submissions():
    database = databases.new()
    server = Server(paths, database, "--verifiers", "2", "--lease-seconds", str(LEASE_SECONDS))
    own = {server.proc.pid} | {pid for pid, (ppid, _, _) in processes().items() if ppid == os.getpid()}
    games = prepare(server, 30)
    acknowledged, stored = [], []
    submitter = threading.Thread(target=submit_all, args=([server], games, acknowledged, stored), daemon=True)
    submitter.start()
    # The server killed while it verifies: the work it held must be played again.
    deadline = time.monotonic() + 120
    while not databases.query(database, "SELECT id FROM submissions WHERE state = 'verifying'"):
        assert time.monotonic() < deadline, "nothing was ever being verified"
        time.sleep(0.005)
    server.kill()
    leased = databases.query(database, "SELECT id FROM submissions WHERE state = 'verifying'")
    no_orphans(own)
    server.start()
    own.add(server.proc.pid)
    # Then the verifiers' children killed at random moments while work is waiting.
    verifiers_killed = 0
    while databases.query(database, "SELECT id FROM submissions WHERE state IN ('queued', 'verifying')") or \
            submitter.is_alive():
        if verifiers_killed < 6:
            verifiers_killed += kill_verifiers(server)
        else:
            time.sleep(0.05)
    submitter.join()
    verdicts = all_verdicts(database, len(games))
    print("     %d acknowledged, %d stored unacknowledged, %d verifier processes killed, %d leased at the kill" %
          (len(acknowledged), len(stored), verifiers_killed, len(leased)))
    missing = [s for s in acknowledged if s not in verdicts]
    assert not missing, "acknowledged submissions lost: %s" % missing
    assert len(verdicts) == len(games), "a submission too many or too few: %d for %d games" % (len(verdicts), len(games))
    for sid, (state, attempts, count) in verdicts.items():
        assert count == "1", "submission %s has %s verdicts" % (sid, count)
        # Genuine games, each accepted unless its child was killed at every try.
        assert state == "accepted" or int(attempts) >= 3, (sid, state, attempts)
    for sid in leased:
        assert int(verdicts[sid][1]) >= 2, "work leased at the kill was not played again: %s" % sid
    assert databases.query(database, "SELECT COUNT(*) FROM entries")[0] == \
        str(sum(1 for v in verdicts.values() if v[0] == "accepted"))
    server.stop()
    no_orphans(own)
    if not paths.postgresql:
        assert databases.query(database, "PRAGMA integrity_check") == ["ok"]


def two_servers_share_the_queue():
    database = databases.new()
    servers = [Server(paths, database, "--verifiers", "3", name="server%d" % i) for i in (1, 2)]
    games = prepare(servers[0], 40)
    acknowledged, stored = [], []
    submit_all(servers, games, acknowledged, stored)
    verdicts = all_verdicts(database, len(games))
    assert sorted(verdicts) == sorted(acknowledged), "lost or extra submissions"
    for sid, (state, attempts, count) in verdicts.items():
        assert (state, attempts, count) == ("accepted", "1", "1"), "verified more than once: %s %s" % (sid, verdicts[sid])
    # Both servers verified some: the queue is one.
    workers = [sum(1 for l in s.lines if "POST" in l and "/submission 202" in l) for s in servers]
    assert all(workers), workers
    entries = servers[1].json("GET", "/api/boards/bloquerama?limit=500")[1]["entries"]
    assert len(entries) == 4, "the board, best per handle of the four players: %s" % len(entries)
    for s in servers:
        s.stop()


def stand_in_verifier(name, body):
    path = os.path.join(paths.tmp, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, 0o755)
    return path


def out_of_memory_report():
    """What a verifier out of its memory writes before it ends."""
    result = {k: 0 for k in ("game", "height", "level", "lines", "mines", "minutes", "outcome", "pieces", "points",
                             "seconds", "width")}
    result["name"] = ""
    return json.dumps({"cpuMicros": 0, "ended": False, "error": "La repetición pidió más memoria de la que se le da y se detuvo.",
                       "gameOver": False, "games": 0, "outOfMemory": True, "parted": "", "partedAtMicros": -1,
                       "peakKilobytes": 0, "playedMicros": 0, "processor": 0, "result": result}, ensure_ascii=False)


def a_play_past_its_limit_is_refused_at_once():
    """A verifier that spins past its CPU limit, or says it ran out of its memory, is the
    replay's own doing: refused at the first play. One killed by a signal its server did
    not send is played again, up to three times, before the refusal."""
    for name, body, plays, says in [
            ("spins", "while :; do :; done", 1, "más cálculo"),
            ("outgrows", "echo '%s'" % out_of_memory_report(), 1, "más memoria"),
            ("killed", "kill -KILL $$", 3, "falló")]:
        database = databases.new()
        server = Server(paths, database, "--verifiers", "1", "--verifier", stand_in_verifier(name, body))
        player, challenge, replay = prepare(server, 1)[0]
        status, body, _ = player.submit(challenge["id"], replay)
        assert status == 202, (status, body)
        verdict = wait_verdict(server, body["id"])
        assert verdict["state"] == "rejected" and says in verdict["reason"], (name, verdict)
        attempts = databases.query(database, "SELECT attempts FROM submissions")
        assert attempts == [str(plays)], "%s: played %s times, not %d" % (name, attempts, plays)
        server.stop()


cases.check("kill -9 of verifiers and of the server during submissions", kill_during_submissions)
cases.check("a play past its limit is refused at once, one killed from outside played again",
            a_play_past_its_limit_is_refused_at_once)
cases.check("two servers share one database's queue", two_servers_share_the_queue)
databases.close()
cases.finish()
