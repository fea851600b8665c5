"""An SMTP server on 127.0.0.1 for the mail tests: STARTTLS required (unless
--no-tls), a login required, every message written to a Maildir and every
envelope to a JSON-lines file beside it. Recipients starting with "odrzuc"
are refused for good (550), those starting with "pozniej" for now (451).
Prints "ready" once it accepts connections and runs until killed."""
import argparse
import asyncio
import json
import mailbox
import os
import signal
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, required=True)
parser.add_argument("--maildir", required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--user", default="kwestura")
parser.add_argument("--no-tls", action="store_true")
args = parser.parse_args()
# The password comes in the environment, as no password goes on a command line.
password = os.environ["SMTP_TEST_PASSWORD"]

journal = os.path.join(os.path.dirname(os.path.abspath(args.maildir)), "envelopes.jsonl")
connections = os.path.join(os.path.dirname(os.path.abspath(args.maildir)), "connections")


class Handler:
    def __init__(self):
        self.box = mailbox.Maildir(args.maildir, create=False)
        self.servers = []

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        if not any(s is server for s in self.servers):
            self.servers.append(server)
            with open(connections, "w") as f:
                f.write(str(len(self.servers)))
        session.host_name = hostname
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("odrzuc"):
            return "550 5.1.1 No such user"
        if address.startswith("pozniej"):
            return "451 4.3.0 Try again later"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.box.add(envelope.original_content)
        with open(journal, "a") as f:
            f.write(json.dumps({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                                "authenticated": bool(session.authenticated)}) + "\n")
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.user \
        and auth_data.password.decode() == password
    return AuthResult(success=ok, handled=False)


kwargs = dict(authenticator=authenticator, auth_required=True)
if args.no_tls:
    kwargs["auth_require_tls"] = False
else:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    kwargs.update(tls_context=context, require_starttls=True)

controller = Controller(Handler(), hostname="127.0.0.1", port=args.port, **kwargs)
controller.start()
print("ready", flush=True)
signal.signal(signal.SIGTERM, lambda *a: (controller.stop(), sys.exit(0)))
while True:
    time.sleep(3600)
