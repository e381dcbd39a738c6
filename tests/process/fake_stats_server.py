#!/usr/bin/env python3
"""A statistics and hills server for process tests, on 127.0.0.1 only.

    fake_stats_server.py FOLDER

Serves what FOLDER holds:
- POST /download-hills/ answers with the bytes of FOLDER/hills.txt;
- POST /download-cpu-ai/ with FOLDER/cpu.txt;
- POST /download-hillrecords/ with FOLDER/records.txt when the body's fourth
  line is "*" (every hill; FOLDER/startup.txt, when there is one, for the
  start-up request without filter lines), else with FOLDER/history.txt; POST
  /download-player/, /download-replay/, /presubmit-hillrecords/ and
  /submit-hillrecords/ with FOLDER/player.txt, replay.bin, presubmit.txt and
  submit.txt;
- GET /ai/NAME with FOLDER/ai/NAME, GET /NAME with FOLDER/files/NAME;
- anything else 404.
When FOLDER/password exists, the first line of a pre-submission's and a
submission's body is the replay token: the fake checks it against the rest
of the body with tools/replay_token.py, written apart from the game, logs
"token ok" or "token BAD" in its place and answers 403 to a bad one.
It listens on a port the system chooses (port 0) and writes it into
FOLDER/port once it listens; every request is appended to FOLDER/requests.log
as its request line followed by its body and a line "--". HTTP/1.0: each
reply closes its connection. It serves until the test ends it, or stops by
itself once the test that started it is gone: never after a fixed time, as
a game on a busy machine may take minutes to reach its requests.
"""

import http.server
import os
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import replay_token  # noqa: E402

FOLDER = sys.argv[1]
SIGNED = ("/presubmit-hillrecords/", "/submit-hillrecords/")


def read(*parts):
    path = os.path.join(FOLDER, *parts)
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as source:
        return source.read()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def record(self, body):
        with open(os.path.join(FOLDER, "requests.log"), "ab") as log:
            log.write(self.requestline.encode("latin-1") + b"\n" + body + b"\n--\n")

    def answer(self, body):
        if body is None:
            self.send_response(404, "Not Found")
            body = b""
        else:
            self.send_response(200, "OK")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        password = read("password")
        if self.path in SIGNED and password is not None:
            sent, _, rest = body.partition(b"\n")
            good = sent.decode("latin-1") == replay_token.token(password, rest)
            self.record((b"token ok" if good else b"token BAD") + b"\n" + rest)
            if not good:
                self.send_response(403, "Forbidden")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        else:
            self.record(body)
        files = {"/download-hills/": "hills.txt", "/download-cpu-ai/": "cpu.txt",
                 "/download-player/": "player.txt", "/download-replay/": "replay.bin",
                 "/presubmit-hillrecords/": "presubmit.txt", "/submit-hillrecords/": "submit.txt"}
        if self.path == "/download-hillrecords/":
            lines = body.split(b"\n")
            every = len(lines) > 3 and lines[3] == b"*"
            # The start-up request has no filter lines after its two "*".
            startup = every and len(lines) == 6 and read("startup.txt") is not None
            self.answer(read("startup.txt" if startup else "records.txt" if every else "history.txt"))
            return
        self.answer(read(files[self.path]) if self.path in files else None)

    def do_GET(self):
        self.record(b"")
        name = urllib.parse.unquote(self.path)
        if name.startswith("/ai/"):
            self.answer(read("ai", os.path.basename(name[4:])))
        else:
            self.answer(read("files", os.path.basename(name[1:])))


def stop_with_parent(server):
    """Stops the server once the process that started it has ended (a test
    that crashed cannot end it)."""
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(1.0)
    server.shutdown()


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=stop_with_parent, args=(server,), daemon=True).start()
    with open(os.path.join(FOLDER, "port.part"), "w") as port:
        port.write(str(server.server_address[1]))
    os.replace(os.path.join(FOLDER, "port.part"), os.path.join(FOLDER, "port"))
    server.serve_forever()


if __name__ == "__main__":
    main()
