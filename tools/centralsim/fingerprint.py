"""The simulator's fingerprint verification: the WSQ print a clerk's program sends is decoded
with our own `wsq2bmp` and compared with the print enrolled for that user. It is a stand-in
for the central office's matcher, not a matcher: the two prints must have the same size and
differ by little on average (WSQ at 0.75 bits per pixel moves a grey level by a few units; a
different finger, or the same one flipped, moves it by tens).

Where wsq2bmp is: the environment variable CENTRALSIM_WSQ2BMP, else the project's build
folder (build/tools/bmp2wsq/wsq2bmp), else the PATH."""
import os
import shutil
import struct
import subprocess
import tempfile

# Largest mean difference of grey levels between a sent print and the enrolled one.
SAME_PRINT_MEAN_DIFFERENCE = 12.0
# A verification request's print is one finger: nothing bigger is decoded.
MAX_WSQ_BYTES = 4 * 1024 * 1024


class PrintError(Exception):
    """The print sent (or the one enrolled) cannot be read; the text says why, in Spanish."""


def wsq2bmp_program():
    named = os.environ.get("CENTRALSIM_WSQ2BMP")
    if named:
        return named
    built = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "tools", "bmp2wsq",
                         "wsq2bmp")
    if os.access(built, os.X_OK):
        return os.path.normpath(built)
    return shutil.which("wsq2bmp") or "wsq2bmp"


def read_grey_bmp(data):
    """(width, height, rows top first as bytes) of an 8-bit BMP file image, through its palette."""
    if len(data) < 54 or data[:2] != b"BM":
        raise PrintError("la imagen no es un BMP")
    offset, = struct.unpack_from("<I", data, 10)
    header, width, height, planes, bits = struct.unpack_from("<IiiHH", data, 14)
    colours, = struct.unpack_from("<I", data, 46)
    if bits != 8 or width <= 0 or height == 0 or header < 40:
        raise PrintError("el BMP no es de 8 bits")
    colours = colours or 256
    palette_start = 14 + header
    if palette_start + 4 * colours > len(data) or colours > 256:
        raise PrintError("la paleta del BMP está incompleta")
    grey = bytes(data[palette_start + 4 * i + 1] for i in range(colours)) + bytes(256 - colours)
    stride = (width + 3) // 4 * 4
    rows = abs(height)
    if offset + stride * rows > len(data):
        raise PrintError("el BMP está truncado")
    lines = [data[offset + stride * r: offset + stride * r + width].translate(grey) for r in range(rows)]
    if height > 0:
        lines.reverse()
    return width, rows, b"".join(lines)


def decode_wsq(wsq):
    """The WSQ data as (width, height, pixels); PrintError when it is not a WSQ image."""
    if len(wsq) > MAX_WSQ_BYTES:
        raise PrintError("la huella supera el tamaño admitido")
    if wsq[:2] != b"\xff\xa0":
        raise PrintError("la huella no es una imagen WSQ")
    with tempfile.TemporaryDirectory(prefix="centralsim-wsq-") as work:
        source, target = os.path.join(work, "huella.wsq"), os.path.join(work, "huella.bmp")
        with open(source, "wb") as f:
            f.write(wsq)
        try:
            done = subprocess.run([wsq2bmp_program(), source, target], capture_output=True, timeout=30)
        except (OSError, subprocess.TimeoutExpired) as error:
            raise PrintError(f"no se pudo decodificar la huella: {error}")
        if done.returncode != 0 or not os.path.exists(target):
            raise PrintError("la huella WSQ está dañada")
        with open(target, "rb") as f:
            return read_grey_bmp(f.read())


def read_print_file(path):
    """An enrolled print: a WSQ file or an 8-bit BMP file."""
    with open(path, "rb") as f:
        data = f.read()
    return decode_wsq(data) if data[:2] == b"\xff\xa0" else read_grey_bmp(data)


def same_print(sent, enrolled):
    (width, height, pixels), (width2, height2, pixels2) = sent, enrolled
    if (width, height) != (width2, height2) or not pixels:
        return False
    difference = sum(abs(a - b) for a, b in zip(pixels, pixels2))
    return difference / len(pixels) <= SAME_PRINT_MEAN_DIFFERENCE


def verify(entry, wsq, folder):
    """The identifier of `entry` (web.json's "bio" value for the AppId) when `wsq` is its print,
    0 otherwise. An entry is a number (that identifier for any readable print: an installation
    without enrolled prints) or {"id": N, "print": FILE} with FILE relative to the simulator's
    folder or absolute. The print is decoded first: a damaged one is an error whatever the
    user."""
    sent = decode_wsq(wsq)
    if entry is None:
        return 0
    if not isinstance(entry, dict):
        return int(entry)
    try:
        enrolled = read_print_file(os.path.join(folder, entry["print"]))
    except (OSError, KeyError):
        return 0
    return int(entry.get("id", 0)) if same_print(sent, enrolled) else 0
