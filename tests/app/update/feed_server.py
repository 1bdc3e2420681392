"""A small HTTPS server that answers like an update feed, for the update checker's tests.

Usage: feed_server.py CERT KEY. Listens on 127.0.0.1 twice, with TLS and without (the
same answers), prints "PORT <https port> <plain http port>", then one line per request:
the path, the User-Agent and the Accept header, tab-separated.

Paths:
  /v/<version>/latest.json   200, a feed naming <version>
  /status/<code>             that status with a small JSON body
  /text/<words>              200, the words as plain text
  /json/<document>           200, the URL-decoded document as it is
  /big                       200, a valid feed padded to 100 KiB
  /deep                      200, a feed holding 32,000 nested arrays, under 64 KiB
  /slow                      waits 3 seconds, then a feed
  /stall                     never answers (the connection stays open)
  /redirect/<path>           302 to https://localhost:<port>/<path>
  /redirect-plain/<path>     302 to http://localhost:<plain port>/<path>
"""
import http.server
import json
import ssl
import sys
import threading
import time
import urllib.parse


class FeedHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print(f"{self.path}\t{self.headers.get('User-Agent', '')}\t{self.headers.get('Accept', '')}",
              flush=True)
        parts = self.path.split("/", 2)
        kind = parts[1] if len(parts) > 1 else ""
        rest = parts[2] if len(parts) > 2 else ""
        if kind == "v":
            version = rest.split("/", 1)[0]
            self.answer(200, json.dumps({"version": version,
                                         "download_url": "https://sorvane.example/download",
                                         "release_notes_url": "https://sorvane.example/notes"}))
        elif kind == "status":
            self.answer(int(rest), json.dumps({"version": "9.9.9"}))
        elif kind == "text":
            self.answer(200, rest)
        elif kind == "json":
            self.answer(200, urllib.parse.unquote(rest))
        elif kind == "big":
            self.answer(200, json.dumps({"version": "9.9.9", "padding": "x" * 100 * 1024}))
        elif kind == "deep":
            self.answer(200, '{"version": "9.9.9", "x": ' + "[" * 32000 + "]" * 32000 + "}")
        elif kind == "slow":
            time.sleep(3)
            self.answer(200, json.dumps({"version": "9.9.9"}))
        elif kind == "stall":
            threading.Event().wait()
        elif kind in ("redirect", "redirect-plain"):
            target = (f"https://localhost:{self.server.tls_port}" if kind == "redirect"
                      else f"http://localhost:{self.server.plain_port}")
            self.send_response(302)
            self.send_header("Location", f"{target}/{rest}")
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.answer(404, "")

    def answer(self, status, body):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up (time-out, size limit)

    def log_message(self, *args):
        pass


def main():
    cert, key = sys.argv[1], sys.argv[2]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), FeedHandler)
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), FeedHandler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    for s in (server, plain):
        s.tls_port, s.plain_port = server.server_port, plain.server_port
    threading.Thread(target=plain.serve_forever, daemon=True).start()
    print(f"PORT {server.server_port} {plain.server_port}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
