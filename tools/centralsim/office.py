"""The central office's side of the exchange: its SMTP server (aiosmtpd) receives every
message the regional office sends, keeps it under received/ with its attachments and what
its ped.dat says, and, in automatic mode, answers each request after a delay."""
import email
import email.policy
import json
import os
import re
import ssl
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

import answered
import answers
import certificate
import mailbox

FORWARD_SUFFIX = " (REENVIO ORQ REGIONAL)"


def safe_name(name):
    name = re.split(r"[\\/:]", name or "")[-1]
    name = "".join(c for c in name if c.isprintable()).strip()
    return name if name not in ("", ".", "..") else "unnamed"


def parse_data_file(raw):
    """The key=value lines of a "[DATA]" file, in order."""
    text = raw.decode("cp1252", errors="replace")
    lines = text.split("\r\n")
    values = []
    for line in lines[1:]:
        if "=" in line:
            key, value = line.split("=", 1)
            values.append([key, value])
    return {"header": lines[0] if lines else "", "crlf_only": "\n" not in text.replace("\r\n", ""),
            "lines": values}


class CentralOffice:
    def __init__(self, folder, mailbox_, subjects, central_address, office_address, delay=None):
        self.folder = folder
        self.mailbox = mailbox_
        self.subjects = subjects
        self.central = central_address
        self.office = office_address
        self.delay = delay
        self.received = os.path.join(folder, "received")
        os.makedirs(self.received, exist_ok=True)
        self.lock = threading.Lock()
        # The file numbers go on from the last one given, across restarts of the simulator.
        self.next_expe = max(800, answered.highest_file_number(folder))

    # aiosmtpd handler
    async def handle_DATA(self, server, session, envelope):
        if os.path.exists(os.path.join(self.folder, "refuse-smtp")):
            return "554 Transaction failed: the central office refuses mail now"
        self.keep(envelope.mail_from, envelope.rcpt_tos, envelope.original_content or envelope.content)
        return "250 OK"

    def keep(self, mail_from, rcpt_tos, raw):
        with self.lock:
            number = len([n for n in os.listdir(self.received) if n.endswith(".json")]) + 1
            stem = os.path.join(self.received, f"{number:04d}")
            with open(stem + ".eml", "wb") as f:
                f.write(raw)
            msg = email.message_from_bytes(raw, policy=email.policy.default)
            subject = str(msg.get("Subject", ""))
            files = []
            data = None
            os.makedirs(stem, exist_ok=True)
            for part in msg.iter_attachments():
                name = safe_name(part.get_filename())
                payload = part.get_payload(decode=True) or b""
                with open(os.path.join(stem, name), "wb") as f:
                    f.write(payload)
                files.append(name)
                if name.lower() == "ped.dat":
                    data = parse_data_file(payload)
            meta = {"number": number, "mail_from": mail_from, "rcpt_tos": rcpt_tos, "subject": subject,
                    "to": str(msg.get("To", "")), "attachments": files, "ped_dat": data,
                    "kind": self.kind(subject)}
            with open(stem + ".json", "w") as f:
                json.dump(meta, f, indent=1, ensure_ascii=False)
        if self.delay is not None and data and meta["kind"] in ("official", "personal"):
            threading.Timer(self.delay, self.answer_request, (meta,)).start()
        return meta

    def kind(self, subject):
        if subject.endswith(FORWARD_SUFFIX):
            return "forwarded"
        return {self.subjects.official_request: "official", self.subjects.personal_request: "personal",
                "CORRECCIONP": "correction", "GETESTADO": "status"}.get(subject, "other")

    def answer_request(self, meta):
        """The automatic answer: received and in process, then answered with a certificate
        that names the person and the request."""
        values = dict(meta["ped_dat"]["lines"])
        c_ped, c_reg = values.get("c_ped", "0"), values.get("c_reg", "0")
        with self.lock:
            self.next_expe += 1
            n_expe = self.next_expe
        person = " ".join(values.get(key, "").strip() for key in ("x_ape1", "x_ape2", "x_nom1", "x_nom2")).split()
        personal = meta["kind"] != "official"
        page = certificate.certificate(" ".join(person), c_ped, c_reg, n_expe, personal)
        if not personal:
            self.send("confirm", c_ped, c_reg, n_expe=n_expe)
            self.send("official", c_ped, c_reg, n_expe=n_expe, page=page)
        else:
            self.send("personal", c_ped, c_reg, n_expe=n_expe, state="T", image=False)
            self.send("personal", c_ped, c_reg, n_expe=n_expe, state="C", c_res="S", page=page)

    def send(self, kind, c_ped, c_reg, **options):
        subject, files = answers.answer(kind, self.subjects, c_ped, c_reg, **options)
        dropped = self.drop(subject, files)
        answered.note(self.folder, kind, c_ped, c_reg, **options)
        return dropped

    def drop(self, subject, files, body=""):
        return mailbox.drop(self.mailbox.maildir, answers.message(self.central, self.office, subject, files, body))


def start_smtp(office, port, tls=None, implicit_tls=False):
    """The central address's SMTP server. tls: an SSL context, offered through STARTTLS (plain
    mail still taken), or from the first byte with implicit_tls (the "smtps" port)."""
    security = {} if tls is None else {"ssl_context": tls} if implicit_tls else {"tls_context": tls}
    controller = Controller(office, hostname="127.0.0.1", port=port, **security)
    controller.start()
    return controller


def server_tls(certificate, key):
    """The TLS side of a server with this certificate and key (PEM files)."""
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(certificate, key)
    return context


def start_submission(office, port, user, password, tls=None, implicit_tls=False):
    """The office's own submission server, which its desktop mail client sends through: mail
    goes on to the same central side, but only after the account's login (PLAIN or LOGIN).
    tls: an SSL context, offered through STARTTLS, or from the first byte with implicit_tls
    (the "submissions" port)."""
    def authenticator(server, session, envelope, mechanism, auth_data):
        accepted = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
                    and auth_data.password.decode() == password)
        return AuthResult(success=accepted)
    # The login travels in clear on loopback, as the tests want it; aiosmtpd warns of that.
    warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")
    security = {"ssl_context": tls} if implicit_tls else {"tls_context": tls}
    controller = Controller(office, hostname="127.0.0.1", port=port, authenticator=authenticator,
                            auth_required=True, auth_require_tls=False, **security)
    controller.start()
    return controller
