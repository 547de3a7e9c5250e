#!/usr/bin/env python3
"""Ranked games over HTTP: real games accepted onto the boards with the server's own
result; daily challenges; boards best per handle; replays by hash; removing one's own
entry; and the table of forged and bad submissions, each refused with its reason and
the board unchanged. submissions_test.py BUILD-DIR [--postgresql]"""
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records_support import (SCRIPTS, Cases, Databases, Paths, Player, Server, bloquerama_script, encode_int,
                             encode_var, parse, play, replace, start_bytes, wait_real_time,
                             wait_verdict, with_check)

# The late case is sent to a server of its own, on which a submission may arrive only
# this long after its game's own length; the main server keeps its default.
LATE_SECONDS = 1

paths = Paths(sys.argv)
databases = Databases(paths)
database = databases.new()
server = Server(paths, database, "--verifiers", "3")
cases = Cases()
ana, bea = Player(server, "Ana"), Player(server, "bea")


def board(category, **query):
    q = "&".join("%s=%s" % kv for kv in query.items())
    status, body, _ = server.json("GET", "/api/boards/%s%s" % (category, "?" + q if q else ""))
    assert status == 200, (status, body)
    return body["entries"]


def every_board():
    return {c: board(c) for c in ("bloquerama", "mabo-3", "dinamitorio-9x9-0")}


class Game:
    """A challenge issued to player and its game played by script from the issued start."""

    def __init__(self, player, category, script, daily=False, expect=(201,)):
        self.player, self.issued = player, time.monotonic()
        self.challenge = player.challenge(category, daily, expect)
        self.replay = play(paths, start_bytes(self.challenge), script, "g%d" % random.getrandbits(32))

    def submit(self, replay=None, wait=True):
        if wait:
            wait_real_time(self.issued, self.replay)
        status, body, _ = self.player.submit(self.challenge["id"], replay if replay is not None else self.replay)
        assert status == 202, (status, body)
        return body["id"]


def accepted(submission_id):
    verdict = wait_verdict(server, submission_id)
    assert verdict["state"] == "accepted", verdict
    return verdict["entry"]


def real_games():
    games = {"bloquerama": Game(ana, "bloquerama", bloquerama_script(30, "Ana")),
             "mabo-3": Game(ana, "mabo-3", SCRIPTS["mabo"]),
             "dinamitorio-9x9-0": Game(ana, "dinamitorio-9x9-0", SCRIPTS["dinamitorio"])}
    ids = {c: g.submit() for c, g in games.items()}
    for category, game in games.items():
        entry = accepted(ids[category])
        claim = parse(game.replay)
        # The server's own run: the same result the game computed when it was recorded.
        assert entry["result"]["points"] == claim["points"].value, entry
        assert entry["handle"] == "Ana" and entry["place"] == 1 and entry["category"] == category, entry
        assert board(category)[0]["id"] == entry["id"]
        status, head, data = server.request("GET", entry["replay_url"])
        assert status == 200 and data == game.replay, (status, len(data))
        assert "immutable" in head["Cache-Control"], head
        # A challenge takes one submission.
        status, body, _ = ana.submit(game.challenge["id"], game.replay)
        assert status == 409 and body["code"] == "challenge_used", (status, body)
    assert board("bloquerama")[0]["name"] == "Ana"
    assert board("dinamitorio-9x9-0")[0]["result"]["outcome"] == "won"


def best_per_handle_and_daily():
    better = Game(ana, "bloquerama", bloquerama_script(60, "Ana"))
    daily = Game(bea, "bloquerama", bloquerama_script(30, "Bea"), daily=True)
    again = bea.challenge("bloquerama", daily=True, expect=(200,))
    assert again["id"] == daily.challenge["id"], "a second ask gives the same daily challenge"
    other = ana.challenge("bloquerama", daily=True)
    assert start_bytes(other) == start_bytes(daily.challenge), "the day's start is everyone's"
    assert other["id"] != daily.challenge["id"]
    fresh = ana.challenge("bloquerama")
    assert start_bytes(fresh) != start_bytes(daily.challenge), "a fresh challenge has a start of its own"
    for game in (better, daily):
        accepted(game.submit())
    entries = board("bloquerama")
    assert [e["handle"] for e in entries] == ["Ana", "bea"], entries
    assert entries[0]["result"]["points"] == parse(better.replay)["points"].value > entries[1]["result"]["points"]
    day = board("bloquerama", period="day")
    assert [e["handle"] for e in day] == ["bea"] and day[0]["daily"], day
    assert board("bloquerama", period="day", date="2000-01-01") == []
    status, body, _ = bea.server.json("POST", "/api/challenges", {"category": "bloquerama", "daily": True},
                                      bea.headers())
    assert status == 409 and body["code"] == "daily_played", (status, body)
    status, body, _ = bea.server.json("POST", "/api/challenges", {"category": "dinamitorio-5x5-3", "daily": True},
                                      bea.headers())
    assert status == 400 and body["code"] == "no_daily", (status, body)


def removing_entries():
    entry = board("mabo-3")[0]
    before = every_board()
    # Another player's entry, with their own valid secret, or with a wrong one: untouched.
    status, body, _ = server.json("DELETE", "/api/entries/" + entry["id"], None, bea.headers())
    assert status == 404, (status, body)
    status, body, _ = server.json("DELETE", "/api/entries/" + entry["id"], None,
                                  {"X-Triquel-Handle": "Ana", "X-Triquel-Secret": "f" * 32})
    assert status == 401, (status, body)
    assert every_board() == before
    status, _, _ = server.request("DELETE", "/api/entries/" + entry["id"], None, ana.headers())
    assert status == 204
    assert board("mabo-3") == []
    status, _, _ = server.request("GET", entry["replay_url"])
    assert status == 404, "the replay of a removed entry is no longer served"
    status, _, _ = server.request("DELETE", "/api/entries/" + entry["id"], None, ana.headers())
    assert status == 404


def flipped(data, name, at=0):
    part = parse(data)[name]
    raw = bytearray(data[part.start:part.end])
    i = len(raw) - 1 - at if len(raw) > 1 else 0
    raw[i] ^= 0x01
    return replace(data, name, bytes(raw))


def forged_table():
    """Each forgery refused with a Spanish sentence, and no board changed."""
    before = every_board()
    # Dinamitorio's board won, NUEVO pressed, and the new board won too: two games.
    click = "mouse %d %d 0\nwait 100\nmouse %d %d 1\nwait 80\nmouse %d %d 0\nwait 300\n"
    won_twice = SCRIPTS["dinamitorio"].replace("wait 1500\n", "wait 800\n" + click % ((560, 115) * 3) +
                                               click % ((110, 110) * 3) + "wait 800\n", 1)
    donor = Game(bea, "bloquerama", bloquerama_script(30))

    def first_key(data):
        p = parse(data)
        for i in range(p["events"].value):
            e = p["event%d" % i]
            if e.value[1] == 0:
                return "event%d" % i
        raise AssertionError("no key in the replay")

    def edited_input(data):
        name = first_key(data)
        p = parse(data)[name]
        head = data[p.start:p.end]
        # The head's var, then the key's var: the character typed one letter on.
        return with_check(data[:p.end - 1] + bytes([(data[p.end - 1] + 1) & 0x7F]) + data[p.end:-4]) \
            if data[p.end - 1] < 0x7F else replace(data, name, head)

    table = [
        # name, category, script, forge(own replay) → bytes, wait for real time
        ("edited claim", "bloquerama", None, lambda r: replace(r, "points", encode_int(parse(r)["points"].value + 1000)), True),
        ("edited input", "bloquerama", None, edited_input, True),
        ("another challenge's start", "bloquerama", None, lambda r: donor.replay, True),
        ("edited clock", "bloquerama", None, lambda r: replace(r, "second", encode_int((parse(r)["second"].value + 1) % 60)), True),
        ("edited score file", "bloquerama", None, lambda r: flipped(r, "file:Records.Blq", 7), True),
        ("carried state", "bloquerama", None, lambda r: flipped(r, "carried"), True),
        ("two games in one", "dinamitorio-9x9-0", won_twice, lambda r: r, True),
        ("another behaviour version", "bloquerama", None, lambda r: replace(r, "behaviour", encode_var(2)), True),
        ("another installed set", "bloquerama", None, lambda r: flipped(r, "installed"), True),
        ("a day-long idle game", "bloquerama", None, lambda r: replace(r, "length", encode_var(24 * 3600 * 10**6 - 1)), True),
        ("not a replay", "bloquerama", None, lambda r: bytes(random.getrandbits(8) for _ in range(3000)), True),
        ("cut short", "bloquerama", None, lambda r: r[:len(r) // 2], True),
    ]
    # Mutations in the manner of the fuzz targets: bytes flipped, the check made anew so that
    # the decoder reads past it.
    rng = random.Random(33)
    for n in range(6):
        def mutate(r, seed=rng.random()):
            local = random.Random(seed)
            raw = bytearray(r[:-4])
            for _ in range(3):
                raw[local.randrange(8, len(raw))] = local.getrandbits(8)
            return with_check(bytes(raw))
        table.append(("mutated %d" % n, "bloquerama", None, mutate, True))

    # Submitted the moment it is recorded: sooner than its own length after the issue.
    # Its length is spent at the name's prompt, where no piece falls: drops enough to
    # fill that time could stack up to Game Over on some starts.
    hasty = Game(ana, "bloquerama", bloquerama_script(30).replace("wait 400\n", "wait 9000\n", 1))
    submitted = [("faster than real time", hasty.submit(wait=False))]
    games = [(name, Game(ana, category, script or bloquerama_script(30)), forge, wait)
             for name, category, script, forge, wait in table]
    strict = Server(paths, databases.new(), "--late-seconds", str(LATE_SECONDS), name="strict")
    late = Game(Player(strict), "bloquerama", bloquerama_script(30))
    for name, game, forge, wait in games:
        submitted.append((name, game.submit(forge(game.replay), wait)))
    left = late.issued + parse(late.replay)["length"].value / 1e6 + LATE_SECONDS + 1.5 - time.monotonic()
    time.sleep(max(0, left))
    late_id = late.submit(wait=False)
    failures = []
    for name, sid in submitted + [("late", late_id)]:
        verdict = wait_verdict(strict if name == "late" else server, sid)
        # Each refused for its own fault: none of the others for lateness.
        if verdict["state"] != "rejected" or len(verdict.get("reason", "")) < 10 or \
                (name != "late") == ("tarde" in verdict["reason"]):
            failures.append("%s: %s" % (name, verdict))
        else:
            print("     %-36s %s" % (name, verdict["reason"]))
    strict.stop()
    assert not failures, "\n".join(failures)
    assert every_board() == before, "a refused submission changed a board"


def refused_at_the_door():
    game = Game(bea, "bloquerama", bloquerama_script(30))
    path = "/api/challenges/%s/submission" % game.challenge["id"]
    status, body, _ = server.json("POST", path, game.replay)
    assert status == 401 and body["code"] == "unauthorized", (status, body)
    status, body, _ = server.json("POST", path, game.replay, ana.headers())
    assert status == 404 and body["code"] == "no_challenge", "another player's challenge: %s" % body
    status, body, _ = server.json("POST", path, b"\0" * (300 * 1024), bea.headers())
    assert status == 413 and body["code"] == "too_large", (status, body)
    status, body, _ = server.json("POST", path, b"", bea.headers())
    assert status == 400, (status, body)
    status, _, _ = server.request("GET", "/api/challenges/%s/start" % game.challenge["id"], None, ana.headers())
    assert status == 404
    # Nothing of these was queued: the challenge still takes its one submission.
    assert wait_verdict(server, game.submit())["state"] == "accepted"


cases.check("real games accepted with the server's result", real_games)
cases.check("boards best per handle; the daily challenge", best_per_handle_and_daily)
cases.check("removing one's own entry only", removing_entries)
cases.check("forged and bad submissions refused, boards unchanged", forged_table)
cases.check("unauthorised, another's challenge, oversized, empty", refused_at_the_door)
cases.check("the server ends cleanly on SIGTERM", server.stop)
databases.close()
cases.finish()
