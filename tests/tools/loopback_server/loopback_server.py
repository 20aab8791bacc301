#!/usr/bin/python3
"""A loopback web server for download tests, with the ways a real server can go wrong.

    loopback_server.py --root DIR --log FILE [--cert PEM --key PEM]

Serves the files under DIR on 127.0.0.1 at a free port, which it prints as the first line of
standard output. Every request's path and query is appended to FILE, one a line. The first path
component chooses how the file named by the rest is sent:

    /ok/NAME          whole, with its length
    /nolength/NAME    whole, without a length (the connection's end marks the body's end)
    /status/CODE      that status with a short HTML body
    /truncated/NAME   the full length announced, half the bytes sent, then the connection closed
    /stall/NAME       the full length announced, half the bytes sent, then nothing for 120 s
    /drip/NAME        with its length, 4 KiB every 50 ms
    /redirect/NAME    302 to /ok/NAME
Query strings are ignored. With --cert and --key the server speaks HTTPS only.
"""
import argparse
import http.server
import socketserver
import ssl
import sys
import threading
import time
from pathlib import Path


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = Path(".")
    log_file = None
    log_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def body_of(self, name):
        path = (self.root / name).resolve()
        if self.root.resolve() not in path.parents or not path.is_file():
            return None
        return path.read_bytes()

    def head(self, status, length=None, extra=()):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        if length is not None:
            self.send_header("Content-Length", str(length))
        else:
            self.send_header("Connection", "close")
        for key, value in extra:
            self.send_header(key, value)
        self.end_headers()

    def do_GET(self):
        with self.log_lock:
            with open(self.log_file, "a") as log:
                log.write(self.path + "\n")
        parts = self.path.split("?", 1)[0].lstrip("/").split("/", 1)
        mode, name = parts[0], parts[1] if len(parts) > 1 else ""
        if mode == "status":
            text = b"<html><body>status</body></html>"
            self.head(int(name), len(text))
            self.wfile.write(text)
            return
        if mode == "redirect":
            self.head(302, 0, [("Location", "/ok/" + name)])
            return
        body = self.body_of(name)
        if body is None:
            self.head(404, 0)
            return
        try:
            if mode == "ok":
                self.head(200, len(body))
                self.wfile.write(body)
            elif mode == "nolength":
                self.head(200)
                self.wfile.write(body)
                self.close_connection = True
            elif mode == "truncated":
                self.head(200, len(body))
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                self.close_connection = True
            elif mode == "stall":
                self.head(200, len(body))
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                time.sleep(120)
                self.close_connection = True
            elif mode == "drip":
                self.head(200, len(body))
                for start in range(0, len(body), 4096):
                    self.wfile.write(body[start : start + 4096])
                    self.wfile.flush()
                    time.sleep(0.05)
            else:
                self.head(404, 0)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    Handler.root = Path(args.root)
    Handler.log_file = args.log
    server = Server(("127.0.0.1", 0), Handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
