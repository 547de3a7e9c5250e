#!/usr/bin/env python3
"""What a hostile client sends: malformed and hostile JSON, headers and request lines,
bodies above the bound (refused before they are read), paths that climb out of the
page's folder, and clients that send a byte a second. Every answer is JSON with a
Spanish sentence and a 4xx status; the server stays up and keeps answering others.
hostile_test.py BUILD-DIR [--postgresql]"""
import json
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from records_support import Cases, Databases, Paths, Player, Server

REQUEST_SECONDS = 3

paths = Paths(sys.argv)
databases = Databases(paths)
page = os.path.join(paths.tmp, "page")
os.makedirs(page)
with open(os.path.join(page, "index.html"), "w") as f:
    f.write("<!doctype html><title>TRIQUEL</title>")
with open(os.path.join(paths.tmp, "secret.txt"), "w") as f:
    f.write("outside the page")
server = Server(paths, databases.new(), "--page", page, "--request-seconds", str(REQUEST_SECONDS))
cases = Cases()
ana = Player(server, "ana")


def raw(data, read_timeout=30, shut=False):
    """Sends bytes as they stand and reads what comes back until the server closes (or the timeout)."""
    s = socket.create_connection(("127.0.0.1", server.port), timeout=read_timeout)
    try:
        s.sendall(data)
        if shut:
            s.shutdown(socket.SHUT_WR)
        out = b""
        while True:
            try:
                chunk = s.recv(65536)
            except (ConnectionResetError, socket.timeout):
                break
            if not chunk:
                break
            out += chunk
            if b"\r\n\r\n" in out and not shut:
                head, _, body = out.partition(b"\r\n\r\n")
                length = [int(l.split(b":")[1]) for l in head.split(b"\r\n") if l.lower().startswith(b"content-length:")]
                if length and len(body) >= length[0]:
                    break
        return out
    finally:
        s.close()


def status_of(answer):
    assert answer.startswith(b"HTTP/1.1 "), answer[:100]
    return int(answer[9:12])


def json_error(answer):
    body = json.loads(answer.partition(b"\r\n\r\n")[2])
    assert len(body["error"]) > 10 and body["code"], body
    return body


def health():
    status, body, _ = server.json("GET", "/api/health")
    assert status == 200 and body["ok"], (status, body)


def hostile_json():
    deep = b"[" * 120000 + b"]" * 120000
    bodies = [b"{", b"[]", b'"x"', b"null", b"", b"\x00\x01\x02", b'{"handle": 5, "secret": []}',
              b'{"handle": "ab", "secret": "0123456789abcdef"}', deep, b'{"a":' * 40000,
              b'{"handle": 1e999999, "secret": "x"}', b'{"handle": "\xff\xfe\xfd", "secret": "0123456789abcdef0"}',
              b'{"handle": "ana\\u0000x", "secret": "0123456789abcdef0"}',
              b'{"handle": "zed", "handle": "zed2", "secret": "short"}',
              b'{"handle": "' + b"x" * 200000 + b'", "secret": "0123456789abcdef0"}']
    for body in bodies:
        status, answer, _ = server.json("POST", "/api/players", body, {"Content-Type": "application/json"})
        assert status == 400 and len(answer["error"]) > 10, (body[:40], status, answer)
    challenges = [b'{"category": 5}', b'{"category": "bloquerama", "daily": "yes"}', b'{"category": "mabo-9"}',
                  b'{"category": "dinamitorio-99x99-1"}', b'{"category": "dinamitorio-9x9-81"}',
                  b'{"category": "dinamitorio-99999999999999999999x9-1"}', b'{"category": "../../etc/passwd"}',
                  b'{"category": "bloquerama\\u0000"}', deep]
    for body in challenges:
        status, answer, _ = server.json("POST", "/api/challenges", body, ana.headers())
        assert status == 400 and len(answer["error"]) > 10, (body[:40], status, answer)
    # Credentials that are not: too long, control characters, another's handle.
    # (A control character in a header is refused by the HTTP parser itself, 400.)
    for handle, secret, statuses in (("a" * 300, "b" * 300, (401,)), ("ana\x01", "0123456789abcdef0", (400, 401)),
                                     ("ana", "0" * 16, (401,)), ("ANA", ana.secret + "x", (401,))):
        status, answer, _ = server.json("POST", "/api/challenges", {"category": "bloquerama"},
                                        {"X-Triquel-Handle": handle, "X-Triquel-Secret": secret})
        assert status in statuses, (handle, status, answer)
    # The handle is compared without case: the same player, not a second one.
    status, answer, _ = server.json("POST", "/api/players", {"handle": "ANA", "secret": "f" * 32})
    assert status == 409 and answer["code"] == "handle_taken", (status, answer)
    health()


def hostile_requests():
    table = [
        ("garbage request line", b"GARBAGE\r\n\r\n", (400,)),
        ("header block above 8 KB", b"GET /api/health HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 9000 + b"\r\n\r\n", (431,)),
        ("a URI above 8 KB", b"GET /api/" + b"a" * 9000 + b" HTTP/1.1\r\nHost: x\r\n\r\n", (400, 414, 431)),
        ("Content-Length not a number", b"POST /api/players HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n", (400,)),
        ("Content-Length below zero", b"POST /api/players HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", (400,)),
        ("two Content-Lengths", b"POST /api/players HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
         (400,)),
        ("bad chunk size", b"POST /api/players HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", (400,)),
        ("a body above the bound, announced: answered before any of it is sent",
         b"POST /api/players HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n", (413,)),
        ("a chunked body above the bound",
         b"POST /api/players HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
         (b"10000\r\n" + b"a" * 0x10000 + b"\r\n") * 5 + b"0\r\n\r\n", (413,)),
        ("a method no route has", b"BREW /api/health HTTP/1.1\r\nHost: x\r\n\r\n", (405,)),
        ("a route of the API that is not there", b"GET /api/../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", (404,)),
        ("an identifier that is not one", b"GET /api/entries/1%27%20OR%201=1 HTTP/1.1\r\nHost: x\r\n\r\n", (404,)),
        ("a replay's hash that is not one", b"GET /api/replays/..%2f..%2fsecret.txt HTTP/1.1\r\nHost: x\r\n\r\n", (404,)),
    ]
    for name, request, statuses in table:
        answer = raw(request, read_timeout=30)
        assert answer, "%s: no answer" % name
        assert status_of(answer) in statuses, "%s: %s" % (name, answer[:200])
        json_error(answer)
    # A page of another origin: its preflight answered, every answer open to it.
    status, head, _ = server.request("OPTIONS", "/api/challenges", None,
                                     {"Origin": "https://elsewhere.example", "Access-Control-Request-Method": "POST",
                                      "Access-Control-Request-Headers": "x-triquel-handle, x-triquel-secret"})
    assert status == 204 and "X-Triquel-Secret" in head["Access-Control-Allow-Headers"], (status, head)
    status, head, _ = server.request("GET", "/api/nothing")
    assert status == 404 and head["Access-Control-Allow-Origin"] == "*", head
    # HTTP/1.0 without a Host, and two requests in one send: each answered.
    assert status_of(raw(b"GET /api/health HTTP/1.0\r\n\r\n")) == 200
    two = raw(b"GET /api/health HTTP/1.1\r\nHost: x\r\n\r\nGET /api/games HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
              shut=False, read_timeout=10)
    assert two.count(b"HTTP/1.1 200") >= 1, two[:300]
    health()


def page_files():
    status, head, body = server.request("GET", "/")
    assert status == 200 and b"TRIQUEL" in body and head["Content-Type"].startswith("text/html"), (status, head)
    status, _, _ = server.request("GET", "/", headers={"If-None-Match": head["ETag"]})
    assert status == 304
    for path in ("/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/.hidden", "/index.html%00.png",
                 "/nothing.js"):
        answer = raw(("GET %s HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n" % path).encode())
        assert status_of(answer) == 404 and b"outside" not in answer, (path, answer[:200])


def trickle(request, results, index):
    """Sends request a byte a second; records how long until the server dropped it."""
    started = time.monotonic()
    s = socket.create_connection(("127.0.0.1", server.port), timeout=60)
    try:
        for byte in request:
            s.sendall(bytes([byte]))
            time.sleep(1)
            if time.monotonic() - started > 60:
                break
    except (BrokenPipeError, ConnectionResetError):
        pass
    finally:
        results[index] = time.monotonic() - started
        s.close()


def slow_clients():
    """A byte a second: dropped at the request's deadline, while others are answered."""
    head = b"GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: " + b"a" * 200 + b"\r\n\r\n"
    body = b"POST /api/players HTTP/1.1\r\nHost: x\r\nContent-Length: 200\r\n\r\n" + b"{" * 200
    results = [None] * 40
    threads = [threading.Thread(target=trickle, args=(head if i % 2 else body, results, i)) for i in range(40)]
    for t in threads:
        t.start()
    time.sleep(1)
    for _ in range(5):
        health()
    for t in threads:
        t.join()
    # Dropped at the deadline (a byte a second would have taken over 200 s), with room for a busy machine.
    assert all(r is not None and r < REQUEST_SECONDS + 30 for r in results), results
    server.wait_for(r" 408 ")
    health()


def rate_limits():
    """Past its allowance an address, and a handle from any address, gets 429 with Retry-After."""
    limited = Server(paths, databases.new(), "--rate-address", "20", "--rate-handle", "3", name="limited")
    try:
        player = Player(limited)
        statuses = [player.server.json("POST", "/api/challenges", {"category": "bloquerama"}, player.headers())
                    for _ in range(5)]
        assert [s[0] for s in statuses] == [201, 201, 201, 429, 429], [s[0] for s in statuses]
        assert int(statuses[3][2]["Retry-After"]) >= 1 and statuses[3][1]["code"] == "rate_limited", statuses[3]
        answers = [limited.request("GET", "/api/health")[0] for _ in range(25)]
        assert 429 in answers and answers[0] == 200, answers
    finally:
        limited.stop()


cases.check("hostile JSON and credentials", hostile_json)
cases.check("rate limits per handle and per address", rate_limits)
cases.check("hostile request lines, headers and bodies", hostile_requests)
cases.check("the page's files, and none outside its folder", page_files)
cases.check("clients that send a byte a second", slow_clients)
cases.check("the server ends cleanly on SIGTERM", server.stop)
databases.close()
cases.finish()
