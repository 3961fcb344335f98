#!/usr/bin/env python3
"""Serves the site with the headers it needs (docs/web.md lists them for other hosts).

    python3 tools/web/serve.py SITE_DIR [--port N] [--host 127.0.0.1] [--without-isolation]

Cross-origin isolation (COOP same-origin, COEP require-corp) lets the game use wasm threads;
the wasm goes as application/wasm (streaming compilation); a file with a .gz copy goes
compressed to a browser that accepts gzip; nothing is cached without asking again
(no-cache), so a new build is seen at once; only files under SITE_DIR are served.
--without-isolation leaves the three isolation headers out, as a static host that cannot send
them would: the site's service worker must then add them itself.
"""
import argparse
import email.utils
import functools
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".webmanifest": "application/manifest+json",
         ".data": "application/octet-stream", ".svg": "image/svg+xml", ".html": "text/html; charset=utf-8",
         ".png": "image/png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    isolation = True

    def end_headers(self):
        if self.isolation:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        gz = path + ".gz"
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz) and os.path.isfile(path):
            f = open(gz, "rb")
            st = os.fstat(f.fileno())
            size = st.st_size
            modified = email.utils.formatdate(int(st.st_mtime), usegmt=True)
            if self.headers.get("If-Modified-Since") == modified:  # the browser's copy is this one
                f.close()
                self.send_response(304)
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header("Last-Modified", modified)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(size))
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return f
        return super().send_head()

    def log_message(self, fmt, *args):
        if os.environ.get("SPA_SERVE_LOG"):
            super().log_message(fmt, *args)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("site")
    p.add_argument("--port", type=int, default=8080)
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--without-isolation", action="store_true")
    a = p.parse_args()
    Handler.isolation = not a.without_isolation
    if not os.path.isfile(os.path.join(a.site, "index.html")):
        sys.exit(f"serve: no site in {a.site} (./spa web --build-only builds it)")
    handler = functools.partial(Handler, directory=os.path.abspath(a.site))
    server = http.server.ThreadingHTTPServer((a.host, a.port), handler)
    print(f"serve: Sparkle Spa at http://{a.host}:{a.port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
