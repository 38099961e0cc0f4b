#!/usr/bin/env python3
"""Serves a built site folder over http: python3 serve.py DIR [--host H] [--port P] [-- CMD...].

Only 127.0.0.1 unless another host is asked for. With a command after "--",
the server runs only while the command does, the command finds the address in
STARWARD_WEB_URL, and its exit status is returned. Files are served with the
types browsers insist on (application/wasm for streaming compilation) and
without caching, so a rebuild is seen on the next load. A file with a
precompressed copy beside it (FILE.br, FILE.gz, no older than the file) is
sent as that copy to a browser that accepts the encoding, with
Content-Encoding and Vary: Accept-Encoding. With --port 0 a free port is
taken; the first line printed is the address, for scripts to read.

For benches, --rate BYTES_PER_SECOND and --delay MS make it behave like a slow
link: every answer waits MS before its first byte, and all answers share the
one link's rate."""
import argparse
import email.utils
import functools
import http.server
import os
import subprocess
import sys
import threading
import time

# Preferred first: brotli is the smaller.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (q above 0)."""
    allowed = set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        name = fields[0].strip().lower()
        q = 1.0
        for f in fields[1:]:
            k, _, v = f.strip().partition("=")
            if k.strip().lower() == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            allowed.add(name)
    return allowed


class Link:
    """A shared slow link: answers wait `delay` seconds, then share `rate` bytes a second."""

    def __init__(self, rate, delay):
        self.rate = rate
        self.delay = delay
        self.lock = threading.Lock()
        self.free_at = 0.0

    def send(self, out, data):
        chunk = 4096
        for at in range(0, len(data), chunk):
            piece = data[at:at + chunk]
            if self.rate > 0:
                with self.lock:
                    start = max(time.monotonic(), self.free_at)
                    self.free_at = start + len(piece) / self.rate
                    done = self.free_at
                wait = done - time.monotonic()
                if wait > 0:
                    time.sleep(wait)
            out.write(piece)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    link = None  # a Link when throttled

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        if self.link and self.link.delay > 0:
            time.sleep(self.link.delay)
        path = self.translate_path(self.path)
        if not os.path.isfile(path):
            return super().send_head()
        allowed = accepted_encodings(self.headers.get("Accept-Encoding"))
        variants = [(enc, path + ext) for enc, ext in ENCODINGS if os.path.isfile(path + ext)]
        original = os.stat(path)
        for enc, copy in variants:
            if enc not in allowed:
                continue
            try:
                f = open(copy, "rb")
            except OSError:
                continue
            fs = os.fstat(f.fileno())
            if fs.st_mtime < original.st_mtime:  # stale: the file was rebuilt since
                f.close()
                continue
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", enc)
            self.send_header("Content-Length", str(fs.st_size))
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Last-Modified", email.utils.formatdate(original.st_mtime, usegmt=True))
            self.end_headers()
            return f
        self.vary = bool(variants)
        return super().send_head()

    def send_header(self, keyword, value):
        super().send_header(keyword, value)
        # The plain answer of a file that has compressed copies varies with the request too.
        if keyword.lower() == "content-length" and getattr(self, "vary", False):
            self.vary = False
            super().send_header("Vary", "Accept-Encoding")

    def copyfile(self, source, outputfile):
        if not self.link:
            return super().copyfile(source, outputfile)
        try:
            self.link.send(outputfile, source.read())
        except (BrokenPipeError, ConnectionResetError):
            pass  # the page went away (a bench closes it once it has what it measures)

    def log_message(self, format, *args):  # quiet: the tests read stdout
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("directory")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--rate", type=float, default=0, help="bytes a second for all answers")
    parser.add_argument("--delay", type=float, default=0, help="ms before each answer")
    argv = sys.argv[1:]
    split = argv.index("--") if "--" in argv else len(argv)
    a = parser.parse_args(argv[:split])
    command = argv[split + 1:]
    if a.rate < 0 or a.delay < 0:
        parser.error("--rate and --delay take numbers of 0 or more")
    if a.rate or a.delay:
        Handler.link = Link(a.rate, a.delay / 1000.0)
    handler = functools.partial(Handler, directory=a.directory)
    with http.server.ThreadingHTTPServer((a.host, a.port), handler) as server:
        host, port = server.server_address[:2]
        url = "http://%s:%d/" % (host, port)
        if command:
            threading.Thread(target=server.serve_forever, daemon=True).start()
            return subprocess.call(command, env=dict(os.environ, STARWARD_WEB_URL=url))
        print(url, flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
