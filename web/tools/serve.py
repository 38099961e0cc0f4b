#!/usr/bin/env python3
"""Serves a built site folder over http: python3 serve.py DIR [--host H] [--port P] [-- CMD...].

Only 127.0.0.1 unless another host is asked for. With a command after "--",
the server runs only while the command does, the command finds the address in
STARWARD_WEB_URL, and its exit status is returned. Files are served with the
types browsers insist on (application/wasm for streaming compilation) and
without caching, so a rebuild is seen on the next load. With --port 0 a free
port is taken; the first line printed is the address, for scripts to read."""
import argparse
import functools
import http.server
import os
import subprocess
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # quiet: the tests read stdout
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("directory")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    argv = sys.argv[1:]
    split = argv.index("--") if "--" in argv else len(argv)
    a = parser.parse_args(argv[:split])
    command = argv[split + 1:]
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
