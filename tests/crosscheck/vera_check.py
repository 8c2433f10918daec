#!/usr/bin/python3
"""Reads fontskim's reports of the Bitstream Vera fonts back and checks every value in them
against fontTools.

    /usr/bin/python3 vera_check.py FONTSKIM [VERA_DIR]

The Vera fonts load as they are shipped (format-0 Macintosh subtable, 'post' format 2.0),
so this needs no adapting. Unlike crosscheck.py it renders nothing: it parses each line of
the report and compares the numbers, offsets and decoded words with what fontTools reads.
Exits 77 when fontTools or the fonts are missing.
"""

import glob
import os
import re
import subprocess
import sys

SKIP = 77
VERA_DIR = "/usr/share/fonts/truetype/ttf-bitstream-vera"
FIELD = re.compile(rb"^\[([0-9A-F]{8})\] '(head|OS/2|post)' table '(\w+)': (.*)$")
# field -> (table, offset in the table)
FIELDS = {"macStyle": ("head", 44), "usWeightClass": ("OS/2", 4), "usWidthClass": ("OS/2", 6),
          "sFamilyClass": ("OS/2", 30), "Panose": ("OS/2", 32), "fsSelection": ("OS/2", 62),
          "italicAngle": ("post", 4), "isFixedPitch": ("post", 12)}
SELECTION = ["italic", "underscore", "negative", "outlined", "strikeout", "bold", "regular"]


def check_font(binary, path):
    """A list of the disagreements between fontskim's report of `path` and fontTools."""
    from fontTools.ttLib import TTFont

    folder, name = os.path.split(path)
    proc = subprocess.run([binary, name], cwd=folder, capture_output=True, timeout=60)
    if proc.returncode != 0:
        return ["exit code %d, Console: %r" % (proc.returncode, proc.stderr[-200:])]
    font = TTFont(path)
    head, os2, post = font["head"], font["OS/2"], font["post"]
    problems = []

    def agree(what, got, want):
        if got != want:
            problems.append("%s: fontskim %r, fontTools %r" % (what, got, want))

    lines = proc.stdout.split(b"\r\n")
    agree("last line end", lines[-1], b"")
    english = {rec.nameID: rec.toUnicode().encode("latin-1") for rec in font["name"].names
               if rec.platformID == 3 and rec.langID == 0x0409}
    agree("file name", lines[0], b"File name:        " + name.upper().encode())
    agree("family name", lines[1], b"Font family name: " + english[1])
    agree("style name", lines[2], b"Style name:       " + english[2])
    agree("full name", lines[3], b"Full font name:   " + english[4])

    panose = os2.panose
    digits = [panose.bFamilyType, panose.bSerifStyle, panose.bWeight, panose.bProportion,
              panose.bContrast, panose.bStrokeVariation, panose.bArmStyle,
              panose.bLetterForm, panose.bMidline, panose.bXHeight]
    seen = []
    for i, line in enumerate(lines):
        match = FIELD.match(line)
        if not match:
            continue
        offset, table, field, text = match.groups()
        field = field.decode()
        text = text.decode("latin-1")
        after = lines[i + 1].decode("latin-1").strip() if i + 1 < len(lines) else ""
        seen.append(field)
        if field not in FIELDS:
            problems.append("unexpected field %s" % field)
            continue
        tag, within = FIELDS[field]
        agree(field + " table", table.decode(), tag)
        agree(field + " offset", int(offset, 16), font.reader.tables[tag].offset + within)
        if field == "macStyle":
            value, word = re.fullmatch(r"hex ([0-9A-F]{4}) = (.*)", text).groups()
            agree(field, int(value, 16), head.macStyle)
            agree(field + " word", word,
                  ["regular", "bold", "italic", "bold italic"][head.macStyle & 3])
        elif field in ("usWeightClass", "usWidthClass"):
            value = re.fullmatch(r"decimal (\d+) = .*", text).group(1)
            agree(field, int(value), getattr(os2, field))
        elif field == "sFamilyClass":
            value = int(re.fullmatch(r"decimal (\d+)", text).group(1))
            agree(field, value, os2.sFamilyClass & 0xFFFF)
            parts = re.fullmatch(r"Family class (\d+) \(.*\), family subclass: (\d+)", after)
            agree("family class and subclass", parts and tuple(map(int, parts.groups())),
                  (os2.sFamilyClass >> 8 & 0xFF, os2.sFamilyClass & 0xFF))
        elif field == "Panose":
            agree(field, [int(d) for d in text.split()[1:]], digits)
            proportional = lines[i + 4].decode("latin-1").strip()
            agree("Proportional-spaced", proportional, "Proportional-spaced = " +
                  ("false" if digits[3] == 9 else "true"))
        elif field == "fsSelection":
            agree(field, int(re.fullmatch(r"hex ([0-9A-F]{4})", text).group(1), 16),
                  os2.fsSelection)
            named = [t for bit, t in enumerate(SELECTION) if os2.fsSelection >> bit & 1]
            agree("fsSelection attributes", after,
                  "Attributes = " + ", ".join(named) if named else "No attributes")
        elif field == "italicAngle":
            value = float(re.fullmatch(r"decimal (-?\d+\.\d{4})", text).group(1))
            if abs(value - post.italicAngle) > 0.00005:
                agree(field, value, post.italicAngle)
        elif field == "isFixedPitch":
            agree(field, text, "true" if post.isFixedPitch else "false")
    agree("fields in order", seen, list(FIELDS))
    return problems


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write("usage: vera_check.py FONTSKIM [VERA_DIR]\n")
        return 2
    try:
        import fontTools.ttLib  # noqa: F401
    except ImportError:
        print("python3-fonttools is not installed: skipping")
        return SKIP
    fonts = sorted(glob.glob(os.path.join(argv[2] if len(argv) == 3 else VERA_DIR, "*.ttf")))
    if not fonts:
        print("the Bitstream Vera fonts (ttf-bitstream-vera) are not installed: skipping")
        return SKIP
    binary = os.path.abspath(argv[1])
    failed = 0
    for path in fonts:
        problems = check_font(binary, path)
        if problems:
            failed += 1
            print("%s:\n  %s" % (path, "\n  ".join(problems)))
    print("vera: %d passed, %d failed" % (len(fonts) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
