#!/usr/bin/env python3
"""A stand-in for the score server, for the HTTP tests.

Listens on 127.0.0.1 on a port the system chooses (port 0), so that suites
running at once never collide, and prints "PORT <n>" when it is ready.
Control requests (paths under /control/) set how the next requests are
answered and return what was asked so far; every other request is recorded
(request line and headers) and answered in the current mode. The score
submission ("?hs&") is always answered "OK".
"""
import http.server
import sys
import threading
import time

lock = threading.Lock()
mode = "ok"
recorded = []

BODIES = {
    "ok": b"OK",
    "fields": b"OK|a|b|c|T|x",
    "four": b"OK|a|b|c|d",
    "lower": b"ok",
    "blank": b" OK",
    "empty": b"",
    "huge": b"OK" + b"x" * (64 * 1024 - 1),
    "largest": b"OK" + b"x" * (64 * 1024 - 2),
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        global mode
        if self.path.startswith("/control/"):
            command, _, argument = self.path[len("/control/"):].partition("?")
            with lock:
                if command == "mode":
                    mode = argument
                    recorded.clear()
                    self.reply(200, b"set")
                elif command == "requests":
                    self.reply(200, "\n".join(recorded).encode("latin-1"))
            return
        with lock:
            recorded.append(self.requestline + "\n" + "".join(
                f"{name}: {value}\n" for name, value in self.headers.items()))
            current = mode
        if "?hs&" in self.path:
            self.reply(200, b"OK")
        elif current in BODIES:
            self.reply(200, BODIES[current], [("Set-Cookie", "session=abc123; Path=/")])
        elif current == "status500":
            self.reply(500, b"OK")
        elif current == "redirect":
            self.reply(302, b"OK", [("Location", "/control/requests")])
        elif current == "silent":
            time.sleep(3600)
        elif current == "drip":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"OK")
            for _ in range(998):
                self.wfile.flush()
                time.sleep(0.05)
                self.wfile.write(b"x")
        elif current == "unsized":
            # A body without a length, ended by closing the connection.
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"OK" + b"x" * (200 * 1024))
            self.close_connection = True


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Clients that time out or give up hang up mid-request; that is their
        # right, and no fault of the test that made them.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


server = Server(("127.0.0.1", 0), Handler)
print("PORT", server.server_address[1], flush=True)
sys.stdout.close()
server.serve_forever()
