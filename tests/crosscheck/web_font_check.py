#!/usr/bin/python3
"""Cross-checks fontskim --json against fontTools on the web fonts of Debian's packages.

    /usr/bin/python3 web_font_check.py FONTSKIM

Every .woff and .woff2 of fonts-roboto-fontface and fonts-font-awesome is run through
`FONTSKIM --json FILE`, face by face: its names and every field's value must be what fontTools
reads from the same file, each field's "offset" null and its "tableOffset" the field's offset in
its table, "classic" the classic run's 10005 or 10002, and the exit code 0.

Exits 77 when fontTools (with Brotli) or the fonts are missing.
"""

import json
import os
import subprocess
import sys

SKIP = 77
FOLDERS = ["/usr/share/fonts/woff/roboto-fontface", "/usr/share/fonts-font-awesome/fonts"]
PANOSE = ["bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast",
          "bStrokeVariation", "bArmStyle", "bLetterForm", "bMidline", "bXHeight"]
# field -> (table, offset in the table, how fontTools reads it)
FIELDS = {
    "macStyle": ("head", 44, lambda f: f["head"].macStyle),
    "usWeightClass": ("OS/2", 4, lambda f: f["OS/2"].usWeightClass),
    "usWidthClass": ("OS/2", 6, lambda f: f["OS/2"].usWidthClass),
    "sFamilyClass": ("OS/2", 30, lambda f: f["OS/2"].sFamilyClass & 0xFFFF),
    "fsSelection": ("OS/2", 62, lambda f: f["OS/2"].fsSelection),
    "isFixedPitch": ("post", 12, lambda f: f["post"].isFixedPitch),
    "Panose": ("OS/2", 32, lambda f: [getattr(f["OS/2"].panose, k) for k in PANOSE]),
    # fontTools holds the 16.16 value exactly.
    "italicAngle": ("post", 4, lambda f: round(f["post"].italicAngle * 65536) / 65536),
    "fsType": ("OS/2", 8, lambda f: f["OS/2"].fsType),
    "achVendID": ("OS/2", 58, lambda f: f["OS/2"].achVendID),
    "numGlyphs": ("maxp", 4, lambda f: f["maxp"].numGlyphs),
}


def web_fonts():
    found = []
    for root in FOLDERS:
        for folder, _, files in os.walk(root):
            found += [os.path.join(folder, f) for f in files if f.endswith((".woff", ".woff2"))]
    return sorted(found)


def ms_name(font, name_id):
    record = font["name"].getName(name_id, 3, 1, 0x409)
    return None if record is None else record.toUnicode()


def check_face(path, face, font, problems):
    where = f"{path} face {face.get('index')}"
    names = face.get("names", {})
    for key, name_id in (("family", 1), ("style", 2), ("full", 4)):
        expected = ms_name(font, name_id)
        if expected is not None:
            expected = expected[:255]
        if names.get(key) != expected:
            problems.append(f"{where}: {key} {names.get(key)!r}, fontTools {expected!r}")
    for key, (table, offset, read) in FIELDS.items():
        field = face.get("fields", {}).get(key)
        if field is None:
            problems.append(f"{where}: no {key}")
            continue
        if field.get("value") != read(font):
            problems.append(f"{where}: {key} {field.get('value')}, fontTools {read(font)}")
        if field.get("offset") is not None or field.get("tableOffset") != offset:
            problems.append(f"{where}: {key} at {field.get('offset')}/{field.get('tableOffset')}")
        if field.get("table") != table:
            problems.append(f"{where}: {key} in {field.get('table')}")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    fontskim = sys.argv[1]
    try:
        import brotli  # noqa: F401
        from fontTools.ttLib import TTFont
    except ImportError:
        print("fontTools or Brotli is not installed")
        return SKIP
    paths = web_fonts()
    if not paths:
        print("no web fonts installed")
        return SKIP
    problems = []
    faces = 0
    for path in paths:
        run = subprocess.run([fontskim, "--json", path], capture_output=True, check=False)
        lines = [json.loads(line) for line in run.stdout.decode("utf-8").splitlines()]
        if run.returncode != 0:
            problems.append(f"{path}: exit code {run.returncode}")
        font = TTFont(path, lazy=True)
        if len(lines) != 1:
            problems.append(f"{path}: {len(lines)} lines")
            continue
        check_face(path, lines[0], font, problems)
        if lines[0].get("classic", {}).get("code") not in (10005, 10002):
            problems.append(f"{path}: classic {lines[0].get('classic')}")
        faces += 1
    for problem in problems:
        print(problem)
    print(f"web fonts: {faces} faces of {len(paths)} files checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
