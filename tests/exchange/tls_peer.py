#!/usr/bin/python3
"""A server that only goes as far as the login, for the TLS tests: it speaks POP3, IMAP or
SMTP on a loopback port, over TLS from the first byte or through STARTTLS (STLS), with the
certificate chain and key it is given, and writes every line a client sends, with whether it
came over TLS, to a log (one JSON object a line). A login, or a message's envelope, is
refused once it arrives: what matters is whether it was sent at all. As an HTTPS server it
logs the request's head and answers every request "ok".

  tls_peer.py PROTOCOL MODE CHAIN KEY LOG
    PROTOCOL  pop3, imap, smtp or http (with MODE tls only)
    MODE      tls (from the first byte), starttls (offered and given), starttls-refused
              (offered, refused when asked), starttls-absent (neither offered nor given)

Prints "port=N" and serves one client at a time until its standard input closes."""
import json
import os
import socket
import ssl
import sys
import threading


class Client:
    def __init__(self, sock, log):
        self.sock = sock
        self.log = log
        self.tls = False
        self.pending = b""

    def send(self, text):
        self.sock.sendall(text.encode() + b"\r\n")

    def line(self):
        while b"\n" not in self.pending:
            data = self.sock.recv(4096)
            if not data:
                return None
            self.pending += data
        raw, self.pending = self.pending.split(b"\n", 1)
        text = raw.rstrip(b"\r").decode("utf-8", "replace")
        with open(self.log, "a") as f:
            f.write(json.dumps({"tls": self.tls, "line": text}) + "\n")
        return text

    def secure(self, context):
        self.sock = context.wrap_socket(self.sock, server_side=True)
        self.tls = True


class Dialect:
    """What a mail protocol says at each step, as far as the login. A reply is a function of
    the command's tag (IMAP's; "" elsewhere) and, for the capabilities, of whether STARTTLS is
    to be offered."""

    def __init__(self, greeting, tagged, capability, capabilities, starttls, started, quit, bye, refusal):
        self.greeting, self.tagged = greeting, tagged
        self.capability, self.capabilities = capability, capabilities
        self.starttls, self.started = starttls, started
        self.quit, self.bye, self.refusal = quit, bye, refusal


DIALECTS = {
    "pop3": Dialect("+OK listo", False, "CAPA",
                    lambda tag, offered: "+OK\r\nUSER\r\n" + ("STLS\r\n" if offered else "") + ".",
                    "STLS", lambda tag: "+OK empieza TLS", "QUIT", lambda tag: "+OK adios", lambda tag: "-ERR no"),
    "imap": Dialect("* OK listo", True, "CAPABILITY",
                    lambda tag, offered: "* CAPABILITY IMAP4rev1" + (" STARTTLS" if offered else "")
                    + f"\r\n{tag} OK hecho",
                    "STARTTLS", lambda tag: f"{tag} OK empieza TLS", "LOGOUT",
                    lambda tag: f"* BYE adios\r\n{tag} OK hecho",
                    lambda tag: f"{tag} NO no"),
    "smtp": Dialect("220 listo ESMTP", False, "EHLO",
                    lambda tag, offered: "250-listo\r\n" + ("250-STARTTLS\r\n" if offered else "")
                    + "250 AUTH PLAIN LOGIN",
                    "STARTTLS", lambda tag: "220 empieza TLS", "QUIT", lambda tag: "221 adios", lambda tag: "554 no"),
}


def mail(dialect):
    def talk(client, mode, context):
        client.send(dialect.greeting)
        while (line := client.line()) is not None:
            tag, _, rest = line.partition(" ") if dialect.tagged else ("", "", line)
            command = rest.split(" ")[0].upper()
            if command == dialect.capability or (dialect.capability == "EHLO" and command == "HELO"):
                client.send(dialect.capabilities(tag, mode in ("starttls", "starttls-refused") and not client.tls))
            elif command == dialect.starttls and mode == "starttls" and not client.tls:
                client.send(dialect.started(tag))
                client.secure(context)
            elif command == dialect.quit:
                client.send(dialect.bye(tag))
                return
            else:
                client.send(dialect.refusal(tag))
    return talk


def http(client, mode, context):
    while (line := client.line()) is not None:
        if line == "":
            client.sock.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n"
                                b"Connection: close\r\n\r\nok")
            return


def serve(listener, protocol, mode, context, log):
    talk = http if protocol == "http" else mail(DIALECTS[protocol])
    while True:
        sock, _ = listener.accept()
        client = Client(sock, log)
        try:
            if mode == "tls":
                client.secure(context)
            talk(client, mode, context)
        except (OSError, ssl.SSLError):
            pass  # a client that refuses the certificate ends the handshake or the connection
        finally:
            client.sock.close()


def main():
    protocol, mode, chain, key, log = sys.argv[1:6]
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(chain, key)
    listener = socket.create_server(("127.0.0.1", 0))
    threading.Thread(target=serve, args=(listener, protocol, mode, context, log), daemon=True).start()
    print(f"port={listener.getsockname()[1]}", flush=True)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
