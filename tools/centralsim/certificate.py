"""The page the central office's automatic answer carries: a certificate that names the person
and the request, readable on screen and on paper, as a one-bit TIFF (A4 at 150 dpi) drawn with
a small built-in 5 x 7 letter shape, so the simulator needs nothing beyond Python."""
import struct
import unicodedata

# Each letter: seven rows of five points, "#" inked.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    ":": [".....", "..#..", ".....", ".....", ".....", "..#..", "....."],
    ".": [".....", ".....", ".....", ".....", ".....", "..#..", "....."],
    ",": [".....", ".....", ".....", ".....", "..#..", "..#..", ".#..."],
    "/": ["....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."],
    "(": ["...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."],
    ")": [".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."],
    " ": ["....."] * 7,
}

WIDTH, HEIGHT = 1240, 1754  # A4 at 150 dpi


def plain(text):
    """Capitals without accents, every other sign a blank: what the letter shapes can draw."""
    text = unicodedata.normalize("NFKD", text.upper())
    return "".join(c if c in GLYPHS else " " for c in text if not unicodedata.combining(c))


def page(lines):
    """One-bit TIFF of the lines, each (text, scale), centred one under the other."""
    rows = [bytearray(WIDTH // 8) for _ in range(HEIGHT)]
    top = 220
    for text, scale in lines:
        text = plain(text)
        scale = max(1, min(scale, (WIDTH - 80) // max(1, len(text) * 6)))
        left = max(40, (WIDTH - len(text) * 6 * scale) // 2)
        for index, letter in enumerate(text):
            for y, pattern in enumerate(GLYPHS[letter]):
                for x, mark in enumerate(pattern):
                    if mark != "#":
                        continue
                    for dy in range(scale):
                        row = rows[top + y * scale + dy]
                        for dx in range(scale):
                            px = left + (index * 6 + x) * scale + dx
                            if px < WIDTH:
                                row[px // 8] |= 0x80 >> (px % 8)
        top += 11 * scale
    for y in (150, HEIGHT - 150):  # a frame's top and bottom rules
        rows[y][5:WIDTH // 8 - 5] = b"\xff" * (WIDTH // 8 - 10)
    pixels = b"".join(rows)
    entries = [(256, 4, 1, WIDTH), (257, 4, 1, HEIGHT), (258, 3, 1, 1), (259, 3, 1, 1), (262, 3, 1, 0),
               (273, 4, 1, 0), (277, 3, 1, 1), (278, 4, 1, HEIGHT), (279, 4, 1, len(pixels)),
               (282, 5, 1, 0), (283, 5, 1, 0), (296, 3, 1, 2)]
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
    return bytes(out) + pixels + struct.pack("<II", 150, 1)


def certificate(person, c_ped, c_reg, n_expe, personal):
    """The answer page for one request."""
    return page([
        ("ORQ CENTRAL", 6),
        ("REGISTRO DE ANTECEDENTES", 4),
        ("", 4),
        ("CERTIFICADO DE ANTECEDENTES", 5),
        ("", 4),
        (("PEDIDO PERSONAL " if personal else "PEDIDO OFICIAL ") + f"{c_ped} - REGIONAL {c_reg}", 4),
        (f"EXPEDIENTE {n_expe}", 4),
        ("", 4),
        (person or "SIN NOMBRE", 5),
        ("", 4),
        ("NO REGISTRA ANTECEDENTES", 5),
        ("", 8),
        ("DOCUMENTO DE DEMOSTRACION - SIN VALOR", 3),
    ])
