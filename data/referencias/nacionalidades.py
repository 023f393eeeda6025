#!/usr/bin/env python3
"""Writes nac.csv, the nationalities of a new installation, from Debian's iso-codes: every
country of ISO 3166-1 under its three-digit numeric code, named in Spanish through the
iso_3166-1 message catalogue, in capitals as the other reference tables are.

A name longer than the table's column (X_NAC, 40 characters) is shortened with the usual
Spanish abbreviations; one that still does not fit, or a character the tables cannot hold
(Windows-1252), stops the build, so that a new iso-codes release is noticed here and not in
an office.

usage: nacionalidades.py ISO_3166-1.JSON ISO_3166-1.MO OUTPUT.CSV
"""
import csv
import gettext
import json
import sys

WIDTH = 40
ABBREVIATIONS = [("ESTADOS UNIDOS", "EE. UU."), ("ISLAS ", "IS. "), ("SANTA ", "STA. "), ("REPÚBLICA ", "REP. ")]


def fitted(name):
    for long, short in ABBREVIATIONS:
        if len(name) <= WIDTH:
            break
        name = name.replace(long, short)
    if len(name) > WIDTH:
        sys.exit(f"nacionalidades.py: '{name}' does not fit in {WIDTH} characters")
    try:
        name.encode("cp1252")
    except UnicodeEncodeError:
        sys.exit(f"nacionalidades.py: '{name}' holds a character outside Windows-1252")
    return name


def main(json_path, mo_path, output):
    with open(json_path, encoding="utf-8") as f:
        countries = json.load(f)["3166-1"]
    with open(mo_path, "rb") as f:
        spanish = gettext.GNUTranslations(f)
    rows = sorted((int(c["numeric"]), fitted(spanish.gettext(c["name"]).upper())) for c in countries)
    with open(output, "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(["C_NAC", "X_NAC"])
        out.writerows(rows)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.split("usage: ")[1])
    main(*sys.argv[1:])
