"""A record server that answers badly, for the window's client: in front of a
real one (its port the first argument, 0 for none) it passes every request on,
except the bad ones asked for by path, and the first submissions of ranked games,
which meet in turn: a dropped connection, 503, junk, then 30 s of silence.
Prints "escuchando en http://127.0.0.1:PORT/" on standard error, then one line a
request (method, path, whether a secret came with it)."""
import http.client
import http.server
import socket
import sys
import threading
import time

UPSTREAM = int(sys.argv[1])
SUBMISSION_FAULTS = ["drop", "503", "junk", "silence"]
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def handle_any(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        secret = "X-Triquel-Secret" in self.headers
        sys.stderr.write("%s %s secret=%s\n" % (method, self.path, "yes" if secret else "no"))
        sys.stderr.flush()
        path = self.path
        if path == "/junk":
            return self.answer(200, b"{\"games\": [ no es json")
        if path == "/huge":
            return self.answer(200, b"[" * (4 << 20))
        if path == "/loop":
            return self.answer(302, b"", [("Location", "/loop")])
        if path == "/away":
            return self.answer(302, b"", [("Location", "/sink")])
        if path == "/slow":
            time.sleep(30)
            return self.answer(200, b"{}")
        if path == "/busy":
            return self.answer(503, b"{\"error\": \"El servidor est\xc3\xa1 lleno.\", \"code\": \"queue_full\"}",
                               [("Retry-After", "1")])
        if method == "POST" and path.endswith("/submission"):
            with lock:
                fault = SUBMISSION_FAULTS.pop(0) if SUBMISSION_FAULTS else None
            if fault == "drop":
                self.connection.shutdown(socket.SHUT_RDWR)
                self.close_connection = True
                return
            if fault == "503":
                return self.answer(503, b"{\"error\": \"Hay demasiados env\xc3\xados en espera.\", \"code\": \"queue_full\"}",
                                   [("Retry-After", "1")])
            if fault == "junk":
                return self.answer(200, b"\x00\xffbasura")
            if fault == "silence":
                time.sleep(30)
                return self.answer(500, b"")
        if not UPSTREAM:
            return self.answer(404, b"{\"error\": \"No hay tal cosa.\", \"code\": \"not_found\"}")
        upstream = http.client.HTTPConnection("127.0.0.1", UPSTREAM, timeout=60)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection")}
        upstream.request(method, path, body=body, headers=headers)
        reply = upstream.getresponse()
        data = reply.read()
        self.answer(reply.status, data, [(k, v) for k, v in reply.getheaders()
                                         if k.lower() in ("content-type", "retry-after")])

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
sys.stderr.write("escuchando en http://127.0.0.1:%d/\n" % server.server_address[1])
sys.stderr.flush()
server.serve_forever()
