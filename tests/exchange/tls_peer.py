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


def pop3(client, mode, context):
    client.send("+OK listo")
    while (line := client.line()) is not None:
        command = line.split(" ")[0].upper()
        if command == "CAPA":
            offered = mode in ("starttls", "starttls-refused") and not client.tls
            client.send("+OK\r\nUSER\r\n" + ("STLS\r\n" if offered else "") + ".")
        elif command == "STLS" and mode == "starttls" and not client.tls:
            client.send("+OK empieza TLS")
            client.secure(context)
        elif command == "QUIT":
            client.send("+OK adios")
            return
        else:
            client.send("-ERR no")


def imap(client, mode, context):
    client.send("* OK listo")
    while (line := client.line()) is not None:
        tag, _, rest = line.partition(" ")
        command = rest.split(" ")[0].upper()
        if command == "CAPABILITY":
            offered = mode in ("starttls", "starttls-refused") and not client.tls
            client.send("* CAPABILITY IMAP4rev1" + (" STARTTLS" if offered else ""))
            client.send(f"{tag} OK hecho")
        elif command == "STARTTLS" and mode == "starttls" and not client.tls:
            client.send(f"{tag} OK empieza TLS")
            client.secure(context)
        elif command == "LOGOUT":
            client.send("* BYE adios")
            client.send(f"{tag} OK hecho")
            return
        else:
            client.send(f"{tag} NO no")


def smtp(client, mode, context):
    client.send("220 listo ESMTP")
    while (line := client.line()) is not None:
        command = line.split(" ")[0].upper()
        if command in ("EHLO", "HELO"):
            offered = mode in ("starttls", "starttls-refused") and not client.tls
            client.send("250-listo\r\n" + ("250-STARTTLS\r\n" if offered else "") + "250 AUTH PLAIN LOGIN")
        elif command == "STARTTLS" and mode == "starttls" and not client.tls:
            client.send("220 empieza TLS")
            client.secure(context)
        elif command == "QUIT":
            client.send("221 adios")
            return
        else:
            client.send("554 no")


def http(client, mode, context):
    while (line := client.line()) is not None:
        if line == "":
            client.sock.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n"
                                b"Connection: close\r\n\r\nok")
            return


def serve(listener, protocol, mode, context, log):
    talk = {"pop3": pop3, "imap": imap, "smtp": smtp, "http": http}[protocol]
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
