#!/usr/bin/python3
"""centralsim: the central office, simulated, for the integration tests and the demo.

  centralsim serve DIR [--delay SECONDS] [--user U --password P] [--watch-stdin]
                       [--plain | --tls-cert PEM --tls-key PEM] [--no-move] [--no-uidplus]
                       [--trash made|named|none]
      starts the office mailbox (Dovecot, POP3 and IMAP), the central office's SMTP
      server, the office's own submission server (login required) and its web side (web.py) on
      loopback ports, prints "pop3=N pop3s=N imap=N imaps=N smtp=N smtps=N submission=N
      submissions=N web=N webs=N ca=FILE". Every server speaks TLS: the plain ports offer
      STARTTLS (STLS for POP3), the "s" ports are TLS from the first byte (webs: HTTPS), with
      the demo certificate of DIR/pki (made with openssl when missing; ca= names its authority,
      the office CA file to trust) or the one given with --tls-cert. --plain: no TLS at all (the
      "s" ports 0, no ca=). --no-move and --no-uidplus leave MOVE, or UIDPLUS and MOVE, out of
      the IMAP side; --trash named makes its trash folder only when asked to and --trash none
      gives it none. Runs until it gets
      SIGTERM/SIGINT (or its standard input closes, with --watch-stdin). With --delay every
      request received is answered automatically after that many seconds.
  centralsim answer DIR KIND C_PED C_REG [options]
      drops one answer into the office mailbox. KIND: confirm, official, reject, rejectp,
      personal. Options: --n-expe N --state T|C|R --obs TEXT --n-cert TEXT --c-rechazo TEXT
      --c-res TEXT --no-image --tif-bytes N --resp-dat FILE (its bytes replace resp.dat)
  centralsim drop DIR SUBJECT [--body TEXT] [--attach FILE]... [--raw FILE]
      drops any message (not an answer, or a hand-made one) into the office mailbox;
      --raw drops the message file as it is.
  centralsim received DIR
      prints what the central office received, one JSON object per line.
  centralsim webfail DIR MODE [--path TEXT] [--seconds S] [--megabytes M]
      makes the web side fail (modes in web.py); MODE "off" ends the failure.
  centralsim demo DIR
      gives the web side the demo's payment slips, paid three days before today, enrols
      the demo's clerk "demo" for the fingerprint verification (any print), and makes the
      demo's certificate authority and server certificate (DIR/pki/ca.crt, server.crt) when
      they are missing.

DIR keeps everything: state.json (ports, account), mail/ (the Maildir), received/, pki/,
answered.jsonl (the answers mailed, which the status pages follow).
"""
import argparse
import datetime
import json
import os
import signal
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import answered  # noqa: E402
import answers  # noqa: E402
import mailbox  # noqa: E402
import office  # noqa: E402
import pki  # noqa: E402
import web  # noqa: E402

CENTRAL = "central@orq-central.test"


def load_state(folder):
    with open(os.path.join(folder, "state.json")) as f:
        return json.load(f)


def subjects_from(state):
    return answers.Subjects(**state.get("subjects", {}))


def serve(args):
    folder = os.path.abspath(args.dir)
    os.makedirs(folder, exist_ok=True)
    ca = ""
    certificate = None
    if args.tls_cert:
        certificate = (args.tls_cert, args.tls_key)
    elif not args.plain:
        chain, key, ca = pki.demo_certificates(folder)
        certificate = (chain, key)
    box = mailbox.Mailbox(folder, args.user, args.password, args.pop3_port, args.imap_port, certificate,
                          args.no_move, args.no_uidplus, args.trash)
    box.start()
    smtp_port = args.smtp_port or mailbox.free_port()
    subjects = answers.Subjects()
    central = office.CentralOffice(folder, box, subjects, CENTRAL, args.office_address or f"{args.user}@orq-central.test",
                                   args.delay)
    servers = []
    site = web.WebSide(folder)
    try:
        tls = office.server_tls(*certificate) if certificate else None
        servers.append(office.start_smtp(central, smtp_port, tls))
        submission_port = mailbox.free_port()
        servers.append(office.start_submission(central, submission_port, args.user, args.password, tls))
        smtps_port = submissions_port = webs_port = 0
        if tls:
            smtps_port, submissions_port = mailbox.free_port(), mailbox.free_port()
            servers.append(office.start_smtp(central, smtps_port, tls, implicit_tls=True))
            servers.append(office.start_submission(central, submissions_port, args.user, args.password, tls,
                                                   implicit_tls=True))
        web_port = site.start(args.web_port)
        if tls:
            webs_port = site.start(0, tls)
        state = {"pop3": box.pop3_port, "pop3s": box.pop3s_port, "imap": box.imap_port, "imaps": box.imaps_port,
                 "smtp": smtp_port, "smtps": smtps_port, "submission": submission_port,
                 "submissions": submissions_port, "web": web_port, "webs": webs_port, "ca": ca, "user": args.user,
                 "password": args.password, "maildir": box.maildir, "central": CENTRAL,
                 "office": central.office, "dovecot_group": box.group(), "subjects": vars(subjects)}
        with open(os.path.join(folder, "state.json"), "w") as f:
            json.dump(state, f, indent=1)
        ports = " ".join(f"{name}={state[name]}" for name in ("pop3", "pop3s", "imap", "imaps", "smtp", "smtps",
                                                              "submission", "submissions", "web", "webs"))
        print(ports + (f" ca={ca}" if ca else ""), flush=True)
        done = threading.Event()
        for sig in (signal.SIGTERM, signal.SIGINT):
            signal.signal(sig, lambda *_: done.set())
        if args.watch_stdin:
            threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
        while not done.wait(0.2):
            pass
    finally:
        site.stop()
        for server in servers:
            server.stop()
        box.stop()
    return 0


def answer(args):
    state = load_state(args.dir)
    subject, files = answers.answer(args.kind, subjects_from(state), args.c_ped, args.c_reg, n_expe=args.n_expe,
                                    state=args.state, obs=args.obs, n_cert=args.n_cert, c_rechazo=args.c_rechazo,
                                    c_res=args.c_res, image=not args.no_image, tif_bytes=args.tif_bytes)
    if args.resp_dat:
        with open(args.resp_dat, "rb") as f:
            files[0] = ("resp.dat", f.read())
    print(mailbox.drop(state["maildir"], answers.message(state["central"], state["office"], subject, files)))
    answered.note(os.path.abspath(args.dir), args.kind, args.c_ped, args.c_reg, n_expe=args.n_expe, state=args.state,
                  c_res=args.c_res)
    return 0


def drop(args):
    state = load_state(args.dir)
    if args.raw:
        with open(args.raw, "rb") as f:
            print(mailbox.drop(state["maildir"], f.read()))
        return 0
    files = []
    for path in args.attach or []:
        with open(path, "rb") as f:
            files.append((os.path.basename(path), f.read()))
    print(mailbox.drop(state["maildir"], answers.message(state["central"], state["office"], args.subject, files,
                                                         args.body)))
    return 0


def received(args):
    folder = os.path.join(os.path.abspath(args.dir), "received")
    for name in sorted(n for n in os.listdir(folder) if n.endswith(".json")) if os.path.isdir(folder) else []:
        with open(os.path.join(folder, name)) as f:
            print(json.dumps(json.load(f), ensure_ascii=False))
    return 0


def webfail(args):
    path = os.path.join(os.path.abspath(args.dir), "web-fail.json")
    if args.mode == "off":
        if os.path.exists(path):
            os.remove(path)
        return 0
    with open(path, "w") as f:
        json.dump({"mode": args.mode, "path": args.path, "seconds": args.seconds, "megabytes": args.megabytes}, f)
    return 0


def demo(args):
    folder = os.path.abspath(args.dir)
    os.makedirs(folder, exist_ok=True)
    web.use_demo_slips(folder, datetime.date.today())
    pki.demo_certificates(folder)
    return 0


def main():
    parser = argparse.ArgumentParser(prog="centralsim", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    p = commands.add_parser("serve")
    p.add_argument("dir")
    p.add_argument("--delay", type=float)
    p.add_argument("--user", default="regional12")
    p.add_argument("--password", default="secreto")
    p.add_argument("--office-address")
    p.add_argument("--pop3-port", type=int, default=0)
    p.add_argument("--imap-port", type=int, default=0)
    p.add_argument("--smtp-port", type=int, default=0)
    p.add_argument("--web-port", type=int, default=0)
    p.add_argument("--watch-stdin", action="store_true")
    p.add_argument("--plain", action="store_true", help="no TLS on any server")
    p.add_argument("--tls-cert", help="PEM certificate chain of every server, instead of the demo one")
    p.add_argument("--tls-key")
    p.add_argument("--no-move", action="store_true", help="the IMAP side does not offer MOVE")
    p.add_argument("--no-uidplus", action="store_true", help="the IMAP side offers neither UIDPLUS nor MOVE")
    p.add_argument("--trash", choices=["made", "named", "none"], default="made",
                   help="the IMAP side's trash: made, named as the trash but not made, or none at all")
    p.set_defaults(run=serve)
    p = commands.add_parser("answer")
    p.add_argument("dir")
    p.add_argument("kind", choices=["confirm", "official", "reject", "rejectp", "personal"])
    p.add_argument("c_ped")
    p.add_argument("c_reg")
    p.add_argument("--n-expe", default="0")
    p.add_argument("--state")
    p.add_argument("--obs", default="")
    p.add_argument("--n-cert", default="")
    p.add_argument("--c-rechazo", default="")
    p.add_argument("--c-res", default="")
    p.add_argument("--no-image", action="store_true")
    p.add_argument("--tif-bytes", type=int, default=0)
    p.add_argument("--resp-dat")
    p.set_defaults(run=answer)
    p = commands.add_parser("drop")
    p.add_argument("dir")
    p.add_argument("subject")
    p.add_argument("--body", default="")
    p.add_argument("--attach", action="append")
    p.add_argument("--raw", help="a whole message file, dropped as it is (SUBJECT is then ignored)")
    p.set_defaults(run=drop)
    p = commands.add_parser("received")
    p.add_argument("dir")
    p.set_defaults(run=received)
    p = commands.add_parser("webfail")
    p.add_argument("dir")
    p.add_argument("mode", choices=["off", "drop", "500", "fault", "empty", "404", "none", "slow", "badxml", "html",
                                    "huge"])
    p.add_argument("--path", default="")
    p.add_argument("--seconds", type=float, default=3600)
    p.add_argument("--megabytes", type=float, default=50)
    p.set_defaults(run=webfail)
    p = commands.add_parser("demo")
    p.add_argument("dir")
    p.set_defaults(run=demo)
    args = parser.parse_args()
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main())
