"""Reads one message file with Python's own e-mail parser (strict policy) and
prints what a mail program would show, as JSON: the decoded headers, the text
body, the attachments (name, type, base64 data) and the parser's defects."""
import base64
import json
import sys
from email import policy
from email.parser import BytesParser

with open(sys.argv[1], "rb") as f:
    raw = f.read()
msg = BytesParser(policy=policy.default).parsebytes(raw)
out = {"headers": {}, "to": [], "defects": [str(d) for d in msg.defects], "attachments": [], "body": None,
       "long_lines": sum(1 for line in raw.split(b"\r\n") if len(line) > 78),
       "bare_lf": raw.replace(b"\r\n", b"").count(b"\n")}
for key in ("From", "Reply-To", "To", "Subject", "Date", "Message-ID", "MIME-Version", "Bcc", "Cc"):
    if msg[key] is not None:
        out["headers"][key] = str(msg[key])
if msg["To"] is not None:
    out["to"] = [a.addr_spec for a in msg["To"].addresses]
if msg["From"] is not None:
    out["from_name"] = msg["From"].addresses[0].display_name
    out["from_addr"] = msg["From"].addresses[0].addr_spec
for part in msg.walk():
    out["defects"] += [str(d) for d in part.defects]
    if part.is_multipart():
        continue
    if part.get_content_disposition() == "attachment":
        out["attachments"].append({"filename": part.get_filename(), "type": part.get_content_type(),
                                   "data": base64.b64encode(part.get_payload(decode=True)).decode()})
    elif part.get_content_type() in ("text/plain", "text/html"):
        out["body_type"] = part.get_content_type()
        out["body"] = part.get_content().replace("\r\n", "\n")
        out["charset"] = part.get_content_charset()
        out["encoding"] = part["Content-Transfer-Encoding"]
print(json.dumps(out))
