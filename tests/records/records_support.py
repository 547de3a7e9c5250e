"""What the record server's tests share: a server started on a free port (its
port read from its log line), a PostgreSQL cluster of the test's own, players,
challenges, ranked games played by the script driver from an issued start, and
the replay file's parts, for forging."""
import atexit
import http.client
import json
import os
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77


class Paths:
    """The build's programs and folders, from the command line: BUILD-DIR [--postgresql]."""

    def __init__(self, argv):
        self.build = os.path.abspath(argv[1])
        self.postgresql = "--postgresql" in argv[2:]
        self.server = os.path.join(self.build, "triquel-records")
        self.verifier = os.path.join(self.build, "triquel-records-verify")
        self.script = os.path.join(self.build, "triquel-script")
        self.installed = os.path.join(self.build, "installed-set")
        self.game = os.path.join(self.build, "game")
        self.tmp = tempfile.mkdtemp(prefix="records-", dir=os.path.join(self.build, "test-tmp")
                                    if os.path.isdir(os.path.join(self.build, "test-tmp")) else None)


# ---- Running the server --------------------------------------------------------

STARTED = []


@atexit.register
def _end_everything_started():
    """A test that fails midway leaves no server or cluster running."""
    for thing in reversed(STARTED):
        try:
            thing()
        except Exception:  # noqa: BLE001 - the test's own failure is what it reports
            pass


class Server:
    """triquel-records on 127.0.0.1, port 0; its log kept line by line."""

    def __init__(self, paths, database, *extra, name="server"):
        self.paths, self.database, self.extra, self.name = paths, database, list(extra), name
        self.lines, self.cond = [], threading.Condition()
        self.start()

    def start(self):
        self.lines = []
        # No rate limits unless the test sets them (the later options win).
        args = [self.paths.server, "--port", "0", "--database", self.database, "--installed", self.paths.installed,
                "--verifier", self.paths.verifier, "--rate-address", "0", "--rate-handle", "0"] + self.extra
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, start_new_session=True)
        STARTED.append(self.proc.kill)
        threading.Thread(target=self._read, args=(self.proc,), daemon=True).start()
        line = self.wait_for(r"escuchando en http://127\.0\.0\.1:(\d+)/", 120)
        self.port = int(re.search(r":(\d+)/", line).group(1))

    def _read(self, proc):
        for raw in proc.stderr:
            with self.cond:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self.cond.notify_all()
        with self.cond:
            self.cond.notify_all()

    def wait_for(self, pattern, timeout=60):
        """The first log line matching pattern, waiting for it (not for the process's end)."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for line in self.lines:
                    if re.search(pattern, line):
                        return line
                if self.proc.poll() is not None and not any(re.search(pattern, l) for l in self.lines):
                    raise AssertionError("%s ended (%s) without %r:\n%s" % (self.name, self.proc.returncode, pattern,
                                                                          "\n".join(self.lines[-30:])))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError("%s never logged %r:\n%s" % (self.name, pattern, "\n".join(self.lines[-30:])))
                self.cond.wait(min(left, 0.5))

    def request(self, method, path, body=None, headers=None, timeout=60):
        """(status, headers, body bytes), on a connection of its own."""
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            if isinstance(body, (dict, list)):
                body = json.dumps(body).encode()
            conn.request(method, path, body=body, headers=headers or {})
            response = conn.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            conn.close()

    def json(self, method, path, body=None, headers=None):
        status, head, data = self.request(method, path, body, headers)
        try:
            parsed = json.loads(data) if data else None
        except ValueError:
            raise AssertionError("%s %s answered %d with no JSON: %r" % (method, path, status, data[:200]))
        return status, parsed, head

    def stop(self, timeout=120):
        """SIGTERM and the clean end it must make: exit code 0."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        code = self.proc.wait(timeout)
        assert code == 0, "%s ended with %s:\n%s" % (self.name, code, "\n".join(self.lines[-20:]))

    def kill(self):
        """kill -9 of the server alone (its verifier children must not outlive it)."""
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait(60)

    def alive(self):
        return self.proc.poll() is None


# ---- Players, challenges, ranked games -------------------------------------------

class Player:
    def __init__(self, server, handle=None):
        self.server = server
        self.handle = handle or "p" + secrets.token_hex(5)
        self.secret = secrets.token_hex(16)
        status, body, _ = server.json("POST", "/api/players", {"handle": self.handle, "secret": self.secret})
        assert status == 201, (status, body)

    def headers(self, **more):
        h = {"X-Triquel-Handle": self.handle, "X-Triquel-Secret": self.secret}
        h.update(more)
        return h

    def challenge(self, category, daily=False, expect=(201,)):
        status, body, _ = self.server.json("POST", "/api/challenges", {"category": category, "daily": daily},
                                           self.headers())
        assert status in expect, (status, body)
        return body

    def submit(self, challenge_id, replay):
        return self.server.json("POST", "/api/challenges/%s/submission" % challenge_id, replay,
                                self.headers(**{"Content-Type": "application/octet-stream"}))


def start_bytes(challenge):
    import base64
    return base64.b64decode(challenge["start"])


# Short games, each ending back at the menu. Their lengths in emulated time are
# a few seconds, so a test waits that long after the issue before submitting.
def bloquerama_script(drops=30, name="Eva"):
    """Bloquerama: a name, the first pieces dropped a row a press (each press scores), then
    Esc and "s": the table saved and back to the menu. 30 presses lock one piece."""
    return ("wait 400\ntype %s\nwait 300\nkey Enter\nwait 1500\n" % name + "key Space\nwait 60\n" * drops +
            "wait 300\nkey Esc\nwait 300\nkey s\nwait 800\n")


SCRIPTS = {
    "bloquerama": bloquerama_script(),
    "mabo": """wait 300
key 3
wait 300
key Space
wait 300
key J
until 161 250 10
key Space
wait 250
key Space
wait 250
key Esc
wait 1000
key Esc
wait 1500
""",
    # Dinamitorio with no mines: the first step opens the board and wins it.
    "dinamitorio": """wait 300
until pointer
mouse 110 110 0
wait 100
mouse 110 110 1
wait 100
mouse 110 110 0
wait 1500
mouse 560 440 0
wait 300
mouse 560 440 1
wait 100
mouse 560 440 0
wait 1000
""",
}


def play(paths, start, script, name):
    """The replay of script played from start by the script driver, in a game directory of its own."""
    work = os.path.join(paths.tmp, name)
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(paths.game, work, symlinks=True)
    with open(os.path.join(work, ".start.trq"), "wb") as f:
        f.write(start)
    with open(os.path.join(work, ".script"), "w") as f:
        f.write(script)
    subprocess.run([paths.script, "--start", ".start.trq", "--record", "played.trq", ".script"], cwd=work,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True, timeout=300)
    with open(os.path.join(work, "played.trq"), "rb") as f:
        data = f.read()
    shutil.rmtree(work, ignore_errors=True)
    return data


def wait_verdict(server, submission_id, timeout=300):
    """The submission once it has its verdict (accepted or rejected)."""
    deadline = time.monotonic() + timeout
    while True:
        status, body, _ = server.json("GET", "/api/submissions/" + submission_id)
        assert status == 200, (status, body)
        if body["state"] in ("accepted", "rejected"):
            return body
        assert time.monotonic() < deadline, "no verdict for %s: %s" % (submission_id, body)
        time.sleep(0.05)


def wait_real_time(issued_monotonic, replay):
    """Waits until the replay's own length has passed since the challenge was issued."""
    left = issued_monotonic + parse(replay)["length"].value / 1e6 + 0.2 - time.monotonic()
    if left > 0:
        time.sleep(left)


# ---- The replay file's parts (docs/REPLAYS.md), for forging ------------------------

class Part:
    def __init__(self, start, end, value):
        self.start, self.end, self.value = start, end, value


def parse(data):
    """The parts of a replay file by name: (start, end, value) each."""
    at = [0]
    parts = {}

    def var():
        n = shift = 0
        while True:
            b = data[at[0]]
            at[0] += 1
            n |= (b & 0x7F) << shift
            shift += 7
            if b < 0x80:
                return n

    def sint():
        n = var()
        return (n >> 1) ^ -(n & 1)

    def text():
        n = var()
        at[0] += n
        return data[at[0] - n:at[0]]

    def part(name, read):
        begin = at[0]
        value = read()
        parts[name] = Part(begin, at[0], value)
        return value

    part("magic", lambda: (at.__setitem__(0, 8), data[:8])[1])
    part("format", var)
    part("behaviour", var)
    part("program", text)
    part("installed", lambda: (at.__setitem__(0, at[0] + 8), data[at[0] - 8:at[0]])[1])
    for field in ("year", "month", "day", "hour", "minute", "second"):
        part(field, sint)
    part("hundredths", sint)
    part("emulated", var)
    part("owed", sint)
    part("poll", sint)
    part("seed", lambda: (at.__setitem__(0, at[0] + 4), data[at[0] - 4:at[0]])[1])
    for i in range(8):
        part("mouse%d" % i, sint)
    part("keys", text)
    part("halfread", sint)
    for i in range(7):
        part("drawing%d" % i, sint)
    part("mode", sint)
    part("speaker", sint)
    count = part("files", var)
    for i in range(count):
        name = part("file%d.name" % i, text).decode()
        part("file%d.present" % i, sint)
        part("file:" + name, text)
    part("carried", text)
    part("game", sint)
    part("name", text)
    for field in ("points", "lines", "pieces", "level", "width", "height", "mines", "minutes", "seconds", "outcome"):
        part(field, sint)
    part("length", var)
    part("returned", sint)
    events = part("events", var)
    for i in range(events):
        begin = at[0]
        head = var()
        kind = head & 7
        if kind == 0:
            var()
        elif kind == 2:
            sint(), sint(), sint()
        elif kind in (3, 4):
            sint()
        parts["event%d" % i] = Part(begin, at[0], (head >> 4, kind))
    part("sums", var)
    parts["check"] = Part(len(data) - 4, len(data), data[-4:])
    return parts


def encode_var(n):
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def encode_int(n):
    return encode_var((n << 1) ^ (n >> 63) if n < 0 else n << 1)


def encode_text(b):
    return encode_var(len(b)) + b


def with_check(body):
    return body + zlib.crc32(body).to_bytes(4, "little")


def replace(data, name, new_bytes):
    """The file with one part's bytes replaced and its check made anew."""
    p = parse(data)[name]
    return with_check(data[:p.start] + new_bytes + data[p.end:-4])


def check_holds(data):
    return zlib.crc32(data[:-4]).to_bytes(4, "little") == data[-4:]


# ---- PostgreSQL, a cluster of the test's own -------------------------------------

def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def postgres_bin():
    for base in sorted(os.listdir("/usr/lib/postgresql"), reverse=True) if os.path.isdir("/usr/lib/postgresql") else []:
        path = os.path.join("/usr/lib/postgresql", base, "bin")
        if os.path.exists(os.path.join(path, "initdb")):
            return path
    return None


class PostgresCluster:
    """initdb and pg_ctl on a free port in a directory of the test's; as an unprivileged
    user when the test runs as root (initdb refuses root)."""

    def __init__(self, paths):
        self.bin = postgres_bin()
        if not self.bin:
            print("PostgreSQL is not installed (no initdb under /usr/lib/postgresql): the PostgreSQL tests are skipped")
            sys.exit(SKIP)
        self.dir = tempfile.mkdtemp(prefix="pg-", dir="/tmp")
        self.port = free_port()
        self.as_user = []
        if os.geteuid() == 0:
            user = "nobody"
            os.chmod(self.dir, 0o755)
            os.chown(self.dir, pwd_uid(user), -1)
            self.as_user = ["setpriv", "--reuid", user, "--regid", "nogroup", "--clear-groups", "--"]
        data = os.path.join(self.dir, "data")
        self.run("initdb", "-D", data, "-U", "records", "--auth=trust", "-E", "UTF8", "--no-sync")
        with open(os.path.join(data, "postgresql.conf"), "a") as f:
            f.write("listen_addresses = '127.0.0.1'\nunix_socket_directories = '%s'\nmax_connections = 300\n"
                    "fsync = on\n" % self.dir)
        self.data = data
        STARTED.append(lambda: shutil.rmtree(self.dir, ignore_errors=True))
        self.run("pg_ctl", "-D", data, "-o", "-p %d" % self.port, "-l", os.path.join(self.dir, "log"), "-w", "start")
        STARTED.append(lambda: self.run("pg_ctl", "-D", self.data, "-m", "immediate", "-w", "stop"))
        self.count = 0

    def run(self, tool, *args):
        subprocess.run(self.as_user + [os.path.join(self.bin, tool)] + list(args), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300, cwd=self.dir)

    def new_database(self):
        """The connection string of a fresh database in the cluster."""
        self.count += 1
        name = "records%d" % self.count
        self.run("createdb", "-h", "127.0.0.1", "-p", str(self.port), "-U", "records", name)
        return "postgresql://records@127.0.0.1:%d/%s" % (self.port, name)

    def psql(self, url, sql):
        out = subprocess.run(self.as_user + [os.path.join(self.bin, "psql"), "-At", "-d", url, "-c", sql], check=True,
                             capture_output=True, text=True, timeout=120, cwd=self.dir)
        return out.stdout.strip()

    def close(self):
        try:
            self.run("pg_ctl", "-D", self.data, "-m", "immediate", "-w", "stop")
        finally:
            shutil.rmtree(self.dir, ignore_errors=True)


def pwd_uid(user):
    import pwd
    return pwd.getpwnam(user).pw_uid


class Databases:
    """Fresh databases for a test: SQLite files, or PostgreSQL databases of one cluster."""

    def __init__(self, paths):
        self.paths = paths
        self.cluster = PostgresCluster(paths) if paths.postgresql else None
        self.count = 0

    def new(self):
        if self.cluster:
            return self.cluster.new_database()
        self.count += 1
        return os.path.join(self.paths.tmp, "records%d.db" % self.count)

    def query(self, database, sql):
        """One value per row, as text, in one column."""
        if self.cluster:
            out = self.cluster.psql(database, sql)
            return out.split("\n") if out else []
        import sqlite3
        conn = sqlite3.connect(database, timeout=30)
        try:
            return ["|".join("" if v is None else str(v) for v in row) for row in conn.execute(sql)]
        finally:
            conn.close()

    def close(self):
        if self.cluster:
            self.cluster.close()


# ---- A run of cases --------------------------------------------------------------

class Cases:
    """Named checks run in order; each failure told, the count at the end, exit 1 if any failed."""

    def __init__(self):
        self.passed, self.failed = 0, 0

    def check(self, name, fn, *args):
        started = time.monotonic()
        try:
            fn(*args)
            self.passed += 1
            print("ok   %s (%.1f s)" % (name, time.monotonic() - started), flush=True)
        except Exception as e:  # noqa: BLE001 - every fault of a case is that case's failure
            self.failed += 1
            import traceback
            print("FAIL %s: %s\n%s" % (name, e, traceback.format_exc()), flush=True)

    def finish(self):
        print("%d passed, %d failed" % (self.passed, self.failed), flush=True)
        sys.exit(1 if self.failed else 0)
