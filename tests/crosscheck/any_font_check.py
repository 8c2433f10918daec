#!/usr/bin/python3
"""Cross-checks fontskim --json and --any-font against fontTools on the system's fonts.

    /usr/bin/python3 any_font_check.py FONTSKIM [--fonts DIR] [--limit N] [--seconds S]
                                                [--batch N] [--jobs N]

Every .ttf, .otf and .ttc under DIR (default /usr/share/fonts) is run through
`FONTSKIM --json FILE...`, a batch of files at a time. Each face of each font must be one line,
in order, whose names, field values, offsets and words equal what fontTools reads from that face
(TTFont with fontNumber, lazy), whose "classic" is what reference.py says the classic run
answers, and whose stop (a missing table, a field past the file's end) is where the face's bytes
put it. Each line must be written as fontskim writes JSON: LF-ended, no blank between tokens,
only \\", \\\\ and \\u escapes, and those only where they are due. A batch's exit code is 0
exactly when every face in it was whole.

For the fonts the classic run reports, `FONTSKIM --any-font FILE` must write the classic report
but for its first line, and the classic Console lines led by the file name, without the banner
and with LF line ends.

The fonts are checked in an even spread, up to N of them (default all), and no batch is started
after S seconds (default 40), so the check stays within a minute on a desktop's fonts.
Exits 77 when fontTools is missing or no font is found.
"""

import argparse
import concurrent.futures
import json
import os
import re
import struct
import subprocess
import sys
import time

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, HERE)

import reference  # noqa: E402

FONT_VERSIONS = (b"\0\1\0\0", b"true", b"OTTO")
NOT_A_FONT = {"message": "The file doesn't contain a TrueType font."}
TRUETYPE_CHECK = "doesn't appear to contain a TrueType font."
REORDERING = {0x061C, 0x200E, 0x200F, 0x2028, 0x2029, *range(0x202A, 0x202F),
              *range(0x2066, 0x206A)}
# field -> (table, offset in the table, size, its words' keys)
FIELDS = [
    ("macStyle", "head", 44, 2, ["words"]),
    ("usWeightClass", "OS/2", 4, 2, ["words"]),
    ("usWidthClass", "OS/2", 6, 2, ["words"]),
    ("sFamilyClass", "OS/2", 30, 2, ["class", "subclass", "words"]),
    ("Panose", "OS/2", 32, 10, ["familyType", "serifStyle", "weight", "proportional"]),
    ("fsSelection", "OS/2", 62, 2, ["attributes"]),
    ("italicAngle", "post", 4, 4, ["words"]),
    ("isFixedPitch", "post", 12, 4, ["words"]),
]
MISSING = {"head": "Can't find the 'head' table.", "OS/2": "Can't find the 'OS/2' table.",
           "post": "Can't find the 'post' table."}


def find_fonts(root):
    fonts = []
    for folder, _, files in os.walk(root):
        fonts += [os.path.join(folder, f) for f in files
                  if f.lower().endswith((".ttf", ".otf", ".ttc"))]
    return sorted(fonts)


def pick_evenly(items, limit):
    if limit < 0 or limit >= len(items):
        return list(items)
    return [items[i * len(items) // limit] for i in range(limit)]


def _u16(data, at):
    return struct.unpack_from(">H", data, at)[0]


def _u32(data, at):
    return struct.unpack_from(">I", data, at)[0]


def _inside(data, at, count):
    return at + count <= len(data)


# ---- JSON as fontskim writes it --------------------------------------------------------------

class RawNumber(str):
    """A number with a fraction or an exponent, kept as the text it was written in."""


class Obj(list):
    """A JSON object as its key-value pairs, in the order written."""


def _escape(text):
    out = []
    for char in text:
        code = ord(char)
        if char in "\"\\":
            out.append("\\" + char)
        elif code < 0x20 or 0x7F <= code <= 0x9F or code in REORDERING:
            out.append("\\u%04x" % code)
        else:
            out.append(char)
    return '"' + "".join(out) + '"'


def serialize(value):
    """The text fontskim must write for a parsed value: no blank, its own escapes."""
    if isinstance(value, RawNumber):
        return str(value)
    if isinstance(value, str):
        return _escape(value)
    if value is True:
        return "true"
    if value is False:
        return "false"
    if value is None:
        return "null"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, Obj):
        return "{" + ",".join(_escape(k) + ":" + serialize(v) for k, v in value) + "}"
    return "[" + ",".join(serialize(v) for v in value) + "]"


def parse_line(line):
    """(pairs, problems): the line's object as nested key-value lists."""
    problems = []
    if not line.endswith(b"\n") or b"\r" in line:
        problems.append("the line does not end in LF alone")
    body = line[:-1]
    if any(b < 0x20 for b in body):
        problems.append("a control byte is written raw")
    try:
        text = body.decode("utf-8")
    except UnicodeDecodeError:
        return None, problems + ["the line is not UTF-8"]
    if any(0xD800 <= ord(c) <= 0xDFFF for c in text):
        problems.append("a surrogate")
    try:
        pairs = json.loads(text, object_pairs_hook=Obj, parse_float=RawNumber,
                           parse_constant=lambda c: problems.append("constant " + c))
    except ValueError as err:
        return None, problems + ["not JSON: %s" % err]
    if serialize(pairs) != text:
        problems.append("not written as fontskim writes JSON:\n  got  %s\n  want %s"
                        % (text, serialize(pairs)))
    return pairs, problems


def shortest_digits(value):
    """The significant digits of the shortest decimal that reads back as value."""
    return _digits(repr(value))


def _digits(number):
    mantissa = re.split("[eE]", number)[0]
    digits = mantissa.replace("-", "").replace(".", "").strip("0")
    return digits or "0"


# ---- what a face must show -------------------------------------------------------------------

def file_faces(data):
    """(offsets of the faces' offset tables, the count stored), or None when no font."""
    tag = data[:4]
    if len(tag) == 4 and tag in FONT_VERSIONS:
        return [0], 1
    if tag == b"ttcf":
        stored = _u32(data, 8) if _inside(data, 8, 4) else 0
        inside = max(0, (len(data) - 12) // 4)
        offsets = [_u32(data, 12 + 4 * i) for i in range(min(stored, inside))]
        return (offsets, stored) if offsets else None
    return None


def face_tables(data, offset):
    """The report's tables in the face's directory: the last record of a tag decides, a table
    outside the file is absent; only records wholly inside the file are read."""
    tables = {}
    count = _u16(data, offset + 4) if _inside(data, offset + 4, 2) else 0
    for r in range(count):
        at = offset + 12 + 16 * r
        if not _inside(data, at, 16):
            break
        tag = data[at:at + 4].decode("latin-1")
        if tag in ("name", "head", "OS/2", "post"):
            where = _u32(data, at + 8)
            tables[tag] = where if where < len(data) else None
    return {tag: at for tag, at in tables.items() if at is not None}


def units_text(raw_string):
    """A name's first 255 UTF-16 units decoded; a surrogate without its partner is U+FFFD."""
    count = min(len(raw_string) // 2, 255)
    units = [raw_string[2 * k] << 8 | raw_string[2 * k + 1] for k in range(count)]
    out = []
    k = 0
    while k < count:
        unit = units[k]
        k += 1
        if 0xD800 <= unit <= 0xDBFF and k < count and 0xDC00 <= units[k] <= 0xDFFF:
            out.append(chr(0x10000 + ((unit - 0xD800) << 10) + (units[k] - 0xDC00)))
            k += 1
        elif 0xD800 <= unit <= 0xDFFF:
            out.append("\uFFFD")
        else:
            out.append(chr(unit))
    return "".join(out)


def expected_names(font, data, name_at):
    """The names object, or the names step's failure message."""
    names = {}
    found = False
    if _inside(data, name_at, 6):
        records = font["name"].names
        if len(records) != _u16(data, name_at + 2):
            raise ValueError("fontTools skipped malformed 'name' records")
        for rec in records:
            english = rec.platformID == 3 and rec.langID == 0x0409
            if found and not english:
                break  # the run ends at the first other record
            if not english:
                continue
            found = True
            if rec.nameID in (1, 2, 4):
                raw = rec.string if isinstance(rec.string, bytes) else rec.toBytes()
                names[rec.nameID] = units_text(raw)
    if not found:
        return None, "Can't find the U.S. English names for the Microsoft platform."
    return Obj([["family", names.get(1)], ["style", names.get(2)], ["full", names.get(4)]]), None


def field_words(name, tag, font):
    """(value, the field's words as key-value pairs) from fontTools."""
    table = font[tag]
    if name == "macStyle":
        v = table.macStyle
        return v, [["words", {3: "bold italic", 1: "bold", 2: "italic", 0: "regular"}[v & 3]]]
    if name == "usWeightClass":
        v = table.usWeightClass
        return v, [["words", reference.WEIGHTS.get(v, "[unknown]")]]
    if name == "usWidthClass":
        v = table.usWidthClass
        return v, [["words", reference.WIDTHS.get(v, "[unknown]")]]
    if name == "sFamilyClass":
        v = table.sFamilyClass & 0xFFFF
        return v, [["class", v >> 8], ["subclass", v & 0xFF],
                   ["words", reference._lookup(reference.FAMILY_CLASSES, v >> 8)]]
    if name == "Panose":
        p = table.panose
        d = [p.bFamilyType, p.bSerifStyle, p.bWeight, p.bProportion, p.bContrast,
             p.bStrokeVariation, p.bArmStyle, p.bLetterForm, p.bMidline, p.bXHeight]
        return d, [["familyType", reference._lookup(reference.FAMILY_TYPES, d[0])],
                   ["serifStyle", reference._lookup(reference.SERIF_STYLES, d[1])],
                   ["weight", reference._lookup(reference.PANOSE_WEIGHTS, d[2])],
                   ["proportional", d[3] != 9]]
    if name == "fsSelection":
        v = table.fsSelection
        return v, [["attributes",
                    [w for bit, w in enumerate(reference.SELECTION_BITS) if v >> bit & 1]]]
    if name == "italicAngle":
        fixed = round(table.italicAngle * 65536)  # fontTools holds the 16.16 value exactly
        return fixed / 65536, [["words", reference.italic_angle_text(fixed)]]
    v = table.isFixedPitch
    return v, [["words", "true" if v else "false"]]


def expected_face(font, data, offset):
    """(names, fields, stop message) the face must show: names None when the names step
    failed, fields None with them."""
    tables = face_tables(data, offset)
    # fontTools' directory must agree with the one read here.
    for tag, at in tables.items():
        entry = font.reader.tables.get(tag)
        if entry is None or entry.offset != at:
            raise ValueError("fontTools reads '%s' elsewhere" % tag)
    if "name" not in tables:
        return None, None, "Can't find the 'name' table."
    names, failure = expected_names(font, data, tables["name"])
    if failure:
        return None, None, failure
    fields = Obj()
    for name, tag, at, size, _ in FIELDS:
        if tag not in tables:
            return names, fields, MISSING[tag]
        where = tables[tag] + at
        if not _inside(data, where, size):
            return names, fields, "The '%s' table runs past the end of the file." % tag
        value, words = field_words(name, tag, font)
        fields.append([name, Obj([["table", tag], ["offset", where], ["value", value]] + words)])
    return names, fields, None


def expected_classic(path, data):
    status, _ = reference.load_status(path)
    if status:
        message = (reference.IO_MESSAGES if status < 10000 else reference.LOAD_MESSAGES).get(status)
        return Obj([["code", status]] + ([["message", message]] if message else []))
    window = data[:reference.SEARCH_WINDOW]
    if b"cmap" not in window or b"glyf" not in window:
        return Obj([["code", 0], ["message", TRUETYPE_CHECK]])
    return Obj([["code", 0]])


# ---- one face's line -------------------------------------------------------------------------

def compare_values(got, want, where, problems):
    """Values as parsed (lists of pairs) against those expected; an italicAngle's number is
    compared as the double it reads back as, and must be its shortest form."""
    if isinstance(got, RawNumber):
        if not isinstance(want, float) or float(got) != want:
            problems.append("%s: %s, want %r" % (where, got, want))
        elif _digits(got) != shortest_digits(want) or re.search(r"\.[0-9]*0($|[eE])", got):
            problems.append("%s: %s is not the shortest form of %r" % (where, got, want))
        return
    if isinstance(want, float):
        if isinstance(got, bool) or not isinstance(got, int) or got != want:
            problems.append("%s: %r, want %r" % (where, got, want))
        return
    if isinstance(want, Obj):
        if not isinstance(got, Obj):
            problems.append("%s: %r, want an object" % (where, got))
            return
        got_keys = [k for k, _ in got]
        want_keys = [k for k, _ in want]
        if got_keys != want_keys:
            problems.append("%s: keys %r, want %r" % (where, got_keys, want_keys))
            return
        for (key, g), (_, w) in zip(got, want):
            compare_values(g, w, where + "." + key, problems)
        return
    if isinstance(got, Obj) or got != want or type(got) is not type(want):
        problems.append("%s: %r, want %r" % (where, got, want))


def check_face(pairs, path, index, stored, data, offset, classic):
    from fontTools.ttLib import TTFont

    label = "%s face %d" % (path, index)
    want = Obj([["file", path], ["index", index], ["faces", stored]])
    if data[offset:offset + 4] not in FONT_VERSIONS:
        want.append(["error", Obj([["code", 10005], ["message", NOT_A_FONT["message"]]])])
    else:
        with TTFont(path, fontNumber=index if data[:4] == b"ttcf" else -1, lazy=True) as font:
            names, fields, stop = expected_face(font, data, offset)
        if names is not None:
            want.append(["names", names])
            want.append(["fields", fields])
        want.append(["classic", classic])
        if stop:
            want.append(["error", Obj([["message", stop]])])
    problems = []
    compare_values(pairs, want, label, problems)
    return problems, any(k == "error" for k, _ in want)


def check_batch(binary, paths, deadline):
    """(problems, faces checked, whole-font paths the classic run reports)."""
    if time.monotonic() > deadline:
        return None
    proc = subprocess.run([binary, "--json", *paths], stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=120)
    problems = []
    if proc.stderr:
        problems.append("batch: the Console is not empty: %r" % proc.stderr[:200])
    lines = proc.stdout.splitlines(keepends=True)
    at = 0
    faces = 0
    any_stop = False
    reported = []

    def next_line(what):
        nonlocal at
        if at >= len(lines):
            problems.append("%s: no line" % what)
            return None
        line = lines[at]
        at += 1
        pairs, line_problems = parse_line(line)
        problems.extend("%s: %s" % (what, p) for p in line_problems)
        return pairs

    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        found = file_faces(data)
        if found is None:
            pairs = next_line(path)
            if pairs is not None:
                compare_values(pairs, Obj([["file", path], ["error", Obj([
                    ["code", 10005], ["message", NOT_A_FONT["message"]]])]]), path, problems)
            any_stop = True
            continue
        offsets, stored = found
        classic = expected_classic(path, data)
        for index, offset in enumerate(offsets):
            pairs = next_line("%s face %d" % (path, index))
            if pairs is None:
                continue
            try:
                face_problems, stopped = check_face(pairs, path, index, stored, data, offset,
                                                    classic)
            except Exception as err:  # a face fontTools cannot read is a failure to look at
                face_problems, stopped = ["%s face %d: fontTools: %r" % (path, index, err)], True
            problems.extend(face_problems)
            any_stop = any_stop or stopped
            faces += 1
        if classic == Obj([["code", 0]]):
            reported.append(path)
    if at != len(lines):
        problems.append("batch: %d lines more than faces" % (len(lines) - at))
    if proc.returncode != (1 if any_stop else 0):
        problems.append("batch: exit code %d, want %d" % (proc.returncode, 1 if any_stop else 0))
    problems.extend(check_text(binary, path) for path in reported)
    return [p for p in problems if p], faces, len(reported)


def check_text(binary, path):
    """The --any-font text of a font the classic run reports: the classic report but for the
    first line, the classic Console lines each led by the name. An empty text when it agrees."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
    env["LC_ALL"] = "C.UTF-8"
    classic = subprocess.run([binary, path], env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60)
    anyfont = subprocess.run([binary, "--any-font", path], env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60)
    # The same lines, ended by LF, and no banner before the Console's.
    first_classic, _, rest_classic = classic.stdout.partition(b"\r\n")
    first_any, _, rest_any = anyfont.stdout.partition(b"\n")
    problems = []
    if first_classic != b"File name:        " + reference.font_file_name(path):
        problems.append("classic first line %r" % first_classic)
    if first_any != b"File name:        " + os.fsencode(path):
        problems.append("--any-font first line %r" % first_any)
    if rest_any != rest_classic.replace(b"\r\n", b"\n"):
        problems.append("--any-font report differs from the classic one after the first line")
    banner = b"\r\n".join(classic.stderr.split(b"\r\n")[:4]) + b"\r\n"
    led = b"".join(os.fsencode(path) + b": " + line + b"\n"
                   for line in classic.stderr[len(banner):].split(b"\r\n")[:-1])
    if anyfont.stderr != led:
        problems.append("Console %r, want %r" % (anyfont.stderr, led))
    if anyfont.returncode != classic.returncode:
        problems.append("exit code %d, classic %d" % (anyfont.returncode, classic.returncode))
    return "".join("%s: %s\n" % (path, p) for p in problems).rstrip("\n")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("fontskim")
    parser.add_argument("--fonts", default="/usr/share/fonts")
    parser.add_argument("--limit", type=int, default=-1, help="fonts checked (default all)")
    parser.add_argument("--seconds", type=float, default=40,
                        help="no batch is started after this many seconds")
    parser.add_argument("--batch", type=int, default=16, help="FILEs in one run")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--show", type=int, default=10, help="problems shown")
    args = parser.parse_args(argv[1:])

    try:
        import fontTools.ttLib  # noqa: F401
    except ImportError:
        print("python3-fonttools is not installed: skipping")
        return SKIP
    fonts = pick_evenly(find_fonts(args.fonts), args.limit)
    if not fonts:
        print("no font under %s: skipping" % args.fonts)
        return SKIP
    binary = os.path.abspath(args.fontskim)
    deadline = time.monotonic() + args.seconds
    batches = [fonts[i:i + args.batch] for i in range(0, len(fonts), args.batch)]
    # Spread the batches so that a deadline leaves a sample of every folder.
    batches = [b for start in range(4) for b in batches[start::4]]

    problems = []
    files = faces = texts = 0
    with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
        results = pool.map(check_batch, [binary] * len(batches), batches,
                           [deadline] * len(batches))
        for batch, result in zip(batches, results):
            if result is None:
                continue
            batch_problems, batch_faces, batch_texts = result
            problems += batch_problems
            files += len(batch)
            faces += batch_faces
            texts += batch_texts

    for problem in problems[:args.show]:
        print(problem)
    if len(problems) > args.show:
        print("... and %d more problems" % (len(problems) - args.show))
    print("any-font check: %d of %d font files, %d faces, %d classic reports compared; "
          "%d problems" % (files, len(fonts), faces, texts, len(problems)))
    if files == 0:
        print("no batch finished in time")
        return 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
