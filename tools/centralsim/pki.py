"""The simulator's own certificates, made with openssl: a demo certificate authority and the
certificate of the simulated servers (mailbox, SMTP, submission, web), for 127.0.0.1 and
localhost, signed by it. An installation that trusts pki/ca.crt (its office CA file) talks to
the simulator over verified TLS. Made once per simulator folder and kept."""
import os
import subprocess

AUTHORITY = "Autoridad de Demostración de la Oficina Central"


def _openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def demo_certificates(folder):
    """(server chain, server key, CA certificate) under folder/pki, made when missing."""
    pki = os.path.join(os.path.abspath(folder), "pki")
    ca, ca_key = os.path.join(pki, "ca.crt"), os.path.join(pki, "ca.key")
    chain, key = os.path.join(pki, "server.crt"), os.path.join(pki, "server.key")
    if all(os.path.exists(path) for path in (ca, ca_key, chain, key)):
        return chain, key, ca
    os.makedirs(pki, exist_ok=True)
    extensions = os.path.join(pki, "server.ext")
    with open(extensions, "w") as f:
        f.write("basicConstraints = CA:false\nkeyUsage = critical, digitalSignature, keyAgreement\n"
                "extendedKeyUsage = serverAuth\nsubjectAltName = IP:127.0.0.1, DNS:localhost\n")
    for path in (ca_key, key):
        _openssl("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-out", path)
    _openssl("req", "-x509", "-new", "-key", ca_key, "-out", ca, "-days", "3650", "-subj", f"/CN={AUTHORITY}",
             "-addext", "basicConstraints=critical,CA:true", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    request = os.path.join(pki, "server.csr")
    _openssl("req", "-new", "-key", key, "-out", request, "-subj", "/CN=127.0.0.1")
    _openssl("x509", "-req", "-in", request, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-out", chain,
             "-days", "825", "-extfile", extensions)
    for path in (ca, chain):
        os.chmod(path, 0o644)
    return chain, key, ca
