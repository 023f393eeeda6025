"""The regional office's mailbox: a real Dovecot (POP3 and IMAP on loopback ports) with a
generated configuration and a Maildir under the simulator's folder, and the one way the
central office puts mail into it (a file dropped into the Maildir, as a delivery agent does).
The login and POP3 processes are kept running between connections, as a busy office's server
would keep them, since the reception logs in again after every deleted message.

Dovecot runs in a process group of its own, so that stopping it (or killing it in the middle
of a transfer, as the fault tests do) takes every one of its processes along; it also gets
SIGTERM when the simulator dies (parent-death signal).
"""
import ctypes
import os
import pwd
import shutil
import signal
import socket
import subprocess
import tempfile
import time

PR_SET_PDEATHSIG = 1


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _die_with_parent():
    os.setsid()
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Mailbox:
    """One Dovecot instance holding one account."""

    def __init__(self, folder, user, password, pop3_port=0, imap_port=0, tls=None, no_move=False, no_uidplus=False,
                 trash="made"):
        """tls: (certificate file, key file) to offer STARTTLS (STLS) and POP3S and IMAPS ports as well;
        no_move: the IMAP side does not offer MOVE, as older servers do not; no_uidplus: nor
        UIDPLUS (and so no MOVE either), as the oldest do not. trash: "made", a trash folder
        that exists; "named", one the server names as its trash but makes only when asked to
        (Debian's own Dovecot); "none", no trash folder at all."""
        self.folder = os.path.abspath(folder)
        self.user = user
        self.password = password
        self.pop3_port = pop3_port or free_port()
        self.imap_port = imap_port or free_port()
        self.tls = tls
        self.no_move = no_move or no_uidplus
        self.no_uidplus = no_uidplus
        self.trash = trash
        self.imaps_port = free_port() if tls else 0
        self.pop3s_port = free_port() if tls else 0
        self.mail_root = os.path.join(self.folder, "mail")
        self.maildir = os.path.join(self.mail_root, user)
        # Dovecot's login processes run as an unprivileged user that must reach the sockets:
        # its run folder lives apart from the (private) simulator folder.
        self.run_dir = tempfile.mkdtemp(prefix="orq-dovecot-")
        os.chmod(self.run_dir, 0o755)
        self.process = None

    def _accounts(self):
        if os.getuid() != 0:
            me = pwd.getpwuid(os.getuid())
            return me.pw_name, me.pw_name, me.pw_name
        return "dovecot", "dovenull", "dovecot"

    def _let_mail_user_through(self):
        """Dovecot's mail processes run as another user, who must be able to pass through the
        folders above the Maildir: a private temporary folder of ours gets the traverse bit
        (not the read bit) for others."""
        path = self.folder
        while True:
            info = os.stat(path)
            if info.st_uid == os.getuid() and not info.st_mode & 0o001:
                os.chmod(path, (info.st_mode & 0o7777) | 0o001)
            parent = os.path.dirname(path)
            if parent == path:
                return
            path = parent

    def _write_config(self):
        internal, login, mail_user = self._accounts()
        os.makedirs(self.mail_root, exist_ok=True)
        if os.getuid() == 0:
            self._let_mail_user_through()
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(self.maildir, sub), exist_ok=True)
        if os.getuid() == 0:
            uid = pwd.getpwnam(mail_user)
            for root, dirs, files in os.walk(self.mail_root):
                for name in dirs + files:
                    os.chown(os.path.join(root, name), uid.pw_uid, uid.pw_gid)
            os.chown(self.mail_root, uid.pw_uid, uid.pw_gid)
        users = os.path.join(self.run_dir, "users")
        with open(users, "w") as f:
            f.write(f"{self.user}:{{PLAIN}}{self.password}\n")
        os.chmod(users, 0o644)
        ssl = f"yes\nssl_cert = <{self.tls[0]}\nssl_key = <{self.tls[1]}" if self.tls else "no"
        # Dovecot's own list, less what this server is to lack.
        offered = ("IMAP4rev1 SASL-IR LOGIN-REFERRALS ID ENABLE IDLE SORT LITERAL+ NAMESPACE "
                   + ("" if self.no_uidplus else "UIDPLUS ") + "CHILDREN UNSELECT LIST-EXTENDED SPECIAL-USE")
        capability = f"imap_capability = {offered}\n" if self.no_move else ""
        trash = "" if self.trash == "none" else (
            "  mailbox Trash {\n    special_use = \\Trash\n    auto = "
            + ("subscribe" if self.trash == "made" else "no") + "\n  }\n")
        config = os.path.join(self.run_dir, "dovecot.conf")
        with open(config, "w") as f:
            f.write(f"""protocols = pop3 imap
listen = 127.0.0.1
base_dir = {self.run_dir}/base
state_dir = {self.run_dir}/state
instance_name = orq-{os.getpid()}
log_path = {self.folder}/dovecot.log
ssl = {ssl}
{capability}disable_plaintext_auth = no
auth_mechanisms = plain login
default_internal_user = {internal}
default_internal_group = {internal}
default_login_user = {login}
first_valid_uid = 1
mail_location = maildir:{self.mail_root}/%u
pop3_uidl_format = %08Xu%08Xv
namespace inbox {{
  inbox = yes
  separator = /
{trash}  mailbox Sent {{
    special_use = \\Sent
    auto = subscribe
  }}
}}
mail_fsync = never
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {users}
}}
userdb {{
  driver = static
  args = uid={mail_user} gid={mail_user} home={self.mail_root}/%u
}}
service pop3-login {{
  chroot =
  service_count = 0
  process_min_avail = 1
  inet_listener pop3 {{
    address = 127.0.0.1
    port = {self.pop3_port}
  }}
  inet_listener pop3s {{
    address = 127.0.0.1
    port = {self.pop3s_port}
  }}
}}
service pop3 {{
  service_count = 0
  process_min_avail = 1
}}
service imap-login {{
  chroot =
  inet_listener imap {{
    address = 127.0.0.1
    port = {self.imap_port}
  }}
  inet_listener imaps {{
    address = 127.0.0.1
    port = {self.imaps_port}
  }}
}}
service anvil {{
  chroot =
}}
""")
        os.makedirs(os.path.join(self.run_dir, "state"), exist_ok=True)
        return config

    def start(self):
        config = self._write_config()
        self.process = subprocess.Popen(["dovecot", "-F", "-c", config], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.folder, "dovecot.err"), "ab"),
                                        preexec_fn=_die_with_parent)
        deadline = time.time() + 15
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("dovecot ended at start; see dovecot.err and dovecot.log in " + self.folder)
            try:
                with socket.create_connection(("127.0.0.1", self.pop3_port), timeout=1) as s:
                    if s.recv(64).startswith(b"+OK"):
                        return
            except OSError:
                time.sleep(0.05)
        self.stop()
        raise RuntimeError("dovecot did not answer on its POP3 port")

    def stop(self):
        if self.process and self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                try:
                    os.killpg(self.process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.process.wait()
        self.process = None
        shutil.rmtree(self.run_dir, ignore_errors=True)

    def group(self):
        return self.process.pid if self.process else 0


def drop(maildir, raw_bytes):
    """Delivers one message into the Maildir: written under tmp/, then moved into new/."""
    name = f"{time.time():.6f}.{os.getpid()}_{time.monotonic_ns()}.centralsim"
    tmp = os.path.join(maildir, "tmp", name)
    with open(tmp, "wb") as f:
        f.write(raw_bytes)
    owner = os.stat(maildir)
    if os.getuid() == 0:
        os.chown(tmp, owner.st_uid, owner.st_gid)
    os.rename(tmp, os.path.join(maildir, "new", name))
    return name
