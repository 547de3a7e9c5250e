#!/usr/bin/env python3
"""Serves the browser build's folder as a static web host serves it: gzip for
every text file (and the program's .wasm) to a browser that takes it, the right
types, and cache headers by which a browser keeps each file and asks again only
whether it changed (an ETag answered with 304). The file names carry no version,
so a browser must not keep an old triquel.js beside a new triquel.wasm; the
service worker keeps the page for offline play and repeat visits.

serve_page.py FOLDER [PORT] [ADDRESS]: PORT 8000 and ADDRESS 127.0.0.1 unless given;
port 0 takes a free one and prints "serving http://ADDRESS:PORT/" once it listens."""
import gzip
import hashlib
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".png": "image/png",
    ".txt": "text/plain; charset=utf-8", ".json": "application/json",
}
PACKED = {".html", ".js", ".css", ".wasm", ".webmanifest", ".txt", ".json", ""}


class Files:
    """Each file's content, gzip-compressed copy and ETag, read again when the file changes."""

    def __init__(self, folder):
        self.folder = os.path.realpath(folder)
        self.kept = {}
        self.lock = threading.Lock()

    def get(self, path):
        full = os.path.realpath(os.path.join(self.folder, path.lstrip("/")))
        if os.path.isdir(full):
            full = os.path.join(full, "index.html")
        if not (full == self.folder or full.startswith(self.folder + os.sep)) or not os.path.isfile(full):
            return None
        stat = os.stat(full)
        with self.lock:
            entry = self.kept.get(full)
            if entry is None or entry["stamp"] != (stat.st_mtime_ns, stat.st_size):
                with open(full, "rb") as f:
                    data = f.read()
                kind = os.path.splitext(full)[1]
                entry = {"stamp": (stat.st_mtime_ns, stat.st_size), "data": data,
                         "type": TYPES.get(kind, "application/octet-stream"),
                         "packed": gzip.compress(data, 9, mtime=0) if kind in PACKED else None,
                         "etag": hashlib.sha256(data).hexdigest()[:20]}
                self.kept[full] = entry
            return entry


def handler_for(files):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_HEAD(self):
            self.answer(send_body=False)

        def do_GET(self):
            self.answer(send_body=True)

        def answer(self, send_body):
            entry = files.get(self.path.split("?", 1)[0].split("#", 1)[0])
            if entry is None:
                body = b"Not found\n"
                self.send_response(404)
                self.send_header("Content-Type", "text/plain; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if send_body:
                    self.wfile.write(body)
                return
            packed = entry["packed"] is not None and "gzip" in self.headers.get("Accept-Encoding", "")
            tag = '"%s%s"' % (entry["etag"], "-gz" if packed else "")
            fresh = self.headers.get("If-None-Match") == tag
            self.send_response(304 if fresh else 200)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("X-Content-Type-Options", "nosniff")
            if fresh:
                self.end_headers()
                return
            body = entry["packed"] if packed else entry["data"]
            self.send_header("Content-Type", entry["type"])
            if packed:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if send_body:
                self.wfile.write(body)

    return Handler


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    address = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
    server = http.server.ThreadingHTTPServer((address, port), handler_for(Files(folder)))
    print("serving http://%s:%d/" % (address, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
