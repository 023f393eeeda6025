"""What the central office mails back: the answer messages of every kind, their data file
resp.dat and a small answer image resp.tif, as the regional office expects them."""
import email.message
import email.policy
import email.utils
import struct


def data_file(values):
    """A "[DATA]" file: key=value lines, CR LF after each, Windows-1252."""
    lines = ["[DATA]"] + [f"{k}={v}" for k, v in values.items()]
    return ("\r\n".join(lines) + "\r\n").encode("cp1252", errors="replace")


def tiff_bytes(width, height, bits, photometric, pixels, dpi=None):
    """An uncompressed single-strip TIFF of these rows (8 bits a point, or 1 packed)."""
    entries = [
        (256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, bits), (259, 3, 1, 1), (262, 3, 1, photometric),
        (273, 4, 1, 0), (277, 3, 1, 1), (278, 4, 1, height), (279, 4, 1, len(pixels)),
    ]
    if dpi:
        entries += [(282, 5, 1, 0), (283, 5, 1, 0), (296, 3, 1, 2)]
    data_offset = 8 + 2 + 12 * len(entries) + 4
    resolution_offset = data_offset + len(pixels)
    out = bytearray(b"II*\x00" + struct.pack("<I", 8) + struct.pack("<H", len(entries)))
    for tag, kind, count, value in entries:
        if tag == 273:
            value = data_offset
        if tag in (282, 283):
            value = resolution_offset
        if kind == 3:
            out += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, kind, count, value)
    out += struct.pack("<I", 0)
    return bytes(out) + pixels + (struct.pack("<II", dpi, 1) if dpi else b"")


def tiff(width=64, height=48, size_bytes=0):
    """An uncompressed 8-bit grey TIFF; with size_bytes, as tall as needed to reach that size."""
    if size_bytes:
        height = max(1, size_bytes // width)
    pixels = bytes((x * 4 + y) & 0xFF for y in range(height) for x in range(width))
    return tiff_bytes(width, height, 8, 1, pixels)


def message(sender, recipient, subject, attachments, body="", extra_headers=None):
    """A multipart/mixed message with one application/octet-stream part per attachment."""
    msg = email.message.EmailMessage(policy=email.policy.SMTP)
    msg["From"] = sender
    msg["To"] = recipient
    msg["Subject"] = subject
    msg["Date"] = email.utils.formatdate(localtime=True)
    msg["Message-ID"] = email.utils.make_msgid(domain="orq-central.test")
    for name, value in (extra_headers or {}).items():
        msg[name] = value
    msg.set_content(body or "")
    for name, data in attachments:
        msg.add_attachment(data, maintype="application", subtype="octet-stream", filename=name)
    return msg.as_bytes()


class Subjects:
    """The subjects agreed with the office (its settings x_msgreg, x_msgregp, x_msgexp,
    x_msgexpp, x_msgconfp); the defaults are those of the demo installation."""

    def __init__(self, official_request="PEDIDO OFICIAL", personal_request="PEDIDO PERSONAL",
                 official_answer="CONTESTACION OFICIAL", personal_answer="CONTESTACION PERSONAL",
                 personal_confirmation="CONFIRMACION PERSONAL"):
        self.official_request = official_request
        self.personal_request = personal_request
        self.official_answer = official_answer
        self.personal_answer = personal_answer
        self.personal_confirmation = personal_confirmation


def answer(kind, subjects, c_ped, c_reg, n_expe=0, state=None, obs="", n_cert="", c_rechazo="", c_res="",
           image=True, tif_bytes=0, page=None):
    """(subject, attachments) of one answer.

    kind: confirm (CONFIRMO), official (official answer with image), reject (RECHAZO),
    rejectp (RECHAZOP), personal (personal answer or state: T, C or R). page: the answer image
    (a certificate); without it a small grey one, or one of tif_bytes."""
    values = {"c_ped": c_ped, "c_reg": c_reg, "n_expe": n_expe}
    if kind == "confirm":
        values["c_est"] = state or "T"
        return "CONFIRMO", [("resp.dat", data_file(values))]
    if kind == "official":
        files = [("resp.dat", data_file(values))]
        if image:
            files.append(("resp.tif", page or tiff(size_bytes=tif_bytes)))
        return subjects.official_answer, files
    if kind in ("reject", "rejectp"):
        values["c_est"] = state or "R"
        values["x_obs"] = obs
        return ("RECHAZO" if kind == "reject" else "RECHAZOP"), [("resp.dat", data_file(values))]
    if kind == "personal":
        values.update({"c_est": state or "C", "n_cert": n_cert, "x_obs": obs, "c_rechazo": c_rechazo, "c_res": c_res})
        files = [("resp.dat", data_file(values))]
        if image:
            files.append(("resp.tif", page or tiff(size_bytes=tif_bytes)))
        return subjects.personal_answer, files
    raise ValueError("unknown answer kind: " + kind)
