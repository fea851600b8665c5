"""A student portal on 127.0.0.1 for the tests: stores decision uploads
(multipart form data, read with email.parser), serves them back under
/application/assets/Decyzje/ and serves the four document images. The file
"mode" in the served folder switches every answer: ok, 404, 500, stall (no
answer for a minute) or login (a redirect to a login page). Every upload is
also written to uploads.jsonl (path, fields, file part name, file name,
size). Prints "ready" once it listens and runs until killed."""
import argparse
import json
import os
import signal
import struct
import sys
import time
import zlib
from email.parser import BytesParser
from email.policy import HTTP
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, required=True)
parser.add_argument("--root", required=True)
args = parser.parse_args()
uploads = os.path.join(args.root, "uploads")
os.makedirs(uploads, exist_ok=True)


def png(width, height, rgb):
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


images = {"/images/p1.png": png(40, 20, (0, 60, 140)), "/images/p2.png": png(40, 8, (120, 120, 120)),
          "/images/podpis_s.png": png(60, 20, (20, 20, 90)), "/images/podpis1_2.png": png(60, 20, (90, 20, 20))}


def mode():
    try:
        with open(os.path.join(args.root, "mode")) as f:
            return f.read().strip() or "ok"
    except OSError:
        return "ok"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def answer(self, status, body=b"", kind="text/html; charset=utf-8", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        for k, v in headers:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def switched(self):
        m = mode()
        if m == "stall":
            time.sleep(60)
            return True
        if m in ("404", "500"):
            self.answer(int(m), b"<html><body>error</body></html>")
            return True
        if m == "login" and not self.path.startswith("/login"):
            self.answer(302, b"", headers=[("Location", "/login")])
            return True
        return False

    def do_GET(self):
        if self.path.startswith("/login"):
            return self.answer(200, b"<html><body><form>Logowanie</form></body></html>")
        if self.switched():
            return
        if self.path in images:
            return self.answer(200, images[self.path], "image/png")
        prefix = "/application/assets/Decyzje/"
        name = self.path[len(prefix):] if self.path.startswith(prefix) else ""
        if name and "/" not in name and ".." not in name and os.path.isfile(os.path.join(uploads, name)):
            with open(os.path.join(uploads, name), "rb") as f:
                return self.answer(200, f.read(), "application/pdf")
        self.answer(404, b"<html><body>not found</body></html>")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.switched():
            return
        head = b"Content-Type: " + self.headers.get("Content-Type", "").encode() + b"\r\n\r\n"
        message = BytesParser(policy=HTTP).parsebytes(head + body)
        fields, files = {}, []
        for part in message.iter_parts():
            name = part.get_param("name", header="content-disposition")
            filename = part.get_filename()
            data = part.get_payload(decode=True) or b""
            if filename is None:
                fields[name] = data.decode("utf-8")
            else:
                files.append({"part": name, "filename": filename, "size": len(data)})
                if "/" not in filename and ".." not in filename:
                    with open(os.path.join(uploads, filename), "wb") as f:
                        f.write(data)
        with open(os.path.join(args.root, "uploads.jsonl"), "a") as f:
            f.write(json.dumps({"path": self.path, "fields": fields, "files": files}) + "\n")
        self.answer(200, b"<html><body>OK</body></html>")


server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
server.daemon_threads = True
signal.signal(signal.SIGTERM, lambda *a: sys.exit(0))
print("ready", flush=True)
server.serve_forever()
