#!/usr/bin/python3
"""Cross-checks fontskim --json and --any-font against fontTools on the system's fonts.

    /usr/bin/python3 any_font_check.py FONTSKIM [--fonts DIR] [--limit N] [--seconds S]
                                                [--batch N] [--jobs N]

Every .ttf, .otf and .ttc under DIR (default /usr/share/fonts) is run through
`FONTSKIM --json FILE...`, a batch of files at a time. Each face of each font must be one line,
in order, whose names (every name of the run, whole), field values, offsets, offsets in their
tables and words, and whose variation axes and named instances equal what fontTools reads from
that face (TTFont with fontNumber, lazy), whose "classic" is what reference.py says the classic
run answers, and whose stop (a missing table, a field past the file's end) is where the face's
bytes put it. A face fontTools cannot read (a bitmap-only font, say) is skipped with its reason
printed; any difference on a face it reads fails the check. Each line must be written as fontskim writes JSON: LF-ended, no blank between tokens,
only \\", \\\\ and \\u escapes, and those only where they are due. A batch's exit code is 0
exactly when every face in it was whole.

For the fonts the classic run reports, `FONTSKIM --any-font FILE` must write the classic report
but for its first line, with the second form's heading names after the full name and its own
field, axis and instance lines after the classic ones (each as its JSON says), and the classic
Console lines led by the file name, without the banner and with LF line ends.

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
    ("fsType", "OS/2", 8, 2, ["attributes"]),
    ("achVendID", "OS/2", 58, 4, []),
    ("numGlyphs", "maxp", 4, 2, []),
]
MISSING = {"head": "Can't find the 'head' table.", "OS/2": "Can't find the 'OS/2' table.",
           "post": "Can't find the 'post' table."}
# The second form's names after the heading's three, by ID, in ID order.
NAME_KEYS = [(0, "copyright"), (3, "uniqueID"), (5, "version"), (6, "postScriptName"),
             (7, "trademark"), (8, "manufacturer"), (9, "designer"), (10, "description"),
             (11, "vendorURL"), (12, "designerURL"), (13, "license"), (14, "licenseURL"),
             (16, "typographicFamily"), (17, "typographicSubfamily"), (18, "compatibleFull"),
             (19, "sampleText"), (20, "postScriptCIDName"), (21, "wwsFamily"),
             (22, "wwsSubfamily"), (23, "lightBackgroundPalette"), (24, "darkBackgroundPalette"),
             (25, "variationsPostScriptNamePrefix")]
SELECTION_WORDS = reference.SELECTION_BITS + ["use typo metrics", "WWS", "oblique"]
FS_TYPE_WORDS = [(1, "restricted"), (2, "preview and print"), (3, "editable"),
                 (8, "no subsetting"), (9, "bitmap only")]
HEADING_NAMES = [(16, "Typo family name: "), (17, "Typo style name:  "),
                 (21, "WWS family name:  "), (22, "WWS style name:   "),
                 (6, "PostScript name:  ")]


class CannotAdapt(Exception):
    """A face fontTools cannot read as this check needs: skipped, with its reason."""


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
        if tag in ("name", "head", "OS/2", "post", "maxp", "fvar"):
            where = _u32(data, at + 8)
            tables[tag] = where if where < len(data) else None
    return {tag: at for tag, at in tables.items() if at is not None}


def units_text(raw_string, most=255):
    """A name's first `most` UTF-16 units (all of them for None) decoded; a surrogate without
    its partner is U+FFFD."""
    count = len(raw_string) // 2 if most is None else min(len(raw_string) // 2, most)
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


def run_names(font, data, name_at):
    """The run's strings by name ID (the last record of an ID winning), or None when the face
    has no run of Microsoft U.S. English records."""
    strings = {}
    found = False
    if _inside(data, name_at, 6):
        try:
            records = font["name"].names
        except Exception as err:
            raise CannotAdapt("fontTools cannot read 'name': %r" % err) from err
        if len(records) != _u16(data, name_at + 2):
            raise CannotAdapt("fontTools skipped malformed 'name' records")
        for rec in records:
            english = rec.platformID == 3 and rec.langID == 0x0409
            if found and not english:
                break  # the run ends at the first other record
            if not english:
                continue
            found = True
            strings[rec.nameID] = rec.string if isinstance(rec.string, bytes) else rec.toBytes()
    return strings if found else None


def expected_names(strings):
    names = Obj([["family", None], ["style", None], ["full", None]])
    for at, name_id in enumerate((1, 2, 4)):
        if name_id in strings:
            names[at][1] = units_text(strings[name_id])
    for name_id, key in NAME_KEYS:
        if name_id in strings:
            names.append([key, units_text(strings[name_id], None)])
    return names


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
        return v, [["attributes", [w for bit, w in enumerate(SELECTION_WORDS) if v >> bit & 1]]]
    if name == "fsType":
        v = table.fsType
        words = ["installable"] if v & 0xF == 0 else []
        return v, [["attributes", words + [w for bit, w in FS_TYPE_WORDS if v >> bit & 1]]]
    if name == "achVendID":
        v = table.achVendID
        return v if isinstance(v, str) else v.decode("latin-1"), []
    if name == "numGlyphs":
        return table.numGlyphs, []
    if name == "italicAngle":
        fixed = round(table.italicAngle * 65536)  # fontTools holds the 16.16 value exactly
        return fixed / 65536, [["words", reference.italic_angle_text(fixed)]]
    v = table.isFixedPitch
    return v, [["words", "true" if v else "false"]]


def expected_variations(font, data, fvar_at, strings):
    """(axes, instances, stop message) of the face's 'fvar', from fontTools, each record at the
    place the table's header gives it."""
    if not _inside(data, fvar_at, 16):
        return None, None, "The 'fvar' table runs past the end of the file."
    major, _, array_at, _, count, axis_size, instances, instance_size = struct.unpack_from(
        ">HHHHHHHH", data, fvar_at)
    if major != 1 or axis_size != 20 or instance_size < 4 + 4 * count:
        return None, None, "The 'fvar' table is damaged."
    first = fvar_at + array_at
    if not _inside(data, first, axis_size * count + instance_size * instances):
        return None, None, "The 'fvar' table runs past the end of the file."
    try:
        table = font["fvar"]
    except Exception as err:
        raise CannotAdapt("fontTools cannot read 'fvar': %r" % err) from err

    def name_of(name_id):
        return units_text(strings[name_id], None) if name_id in strings else None

    axes = []
    for k, axis in enumerate(table.axes):
        at = first + 20 * k
        axes.append(Obj([["tag", axis.axisTag], ["offset", at], ["tableOffset", at - fvar_at],
                         ["min", axis.minValue], ["default", axis.defaultValue],
                         ["max", axis.maxValue], ["name", name_of(axis.axisNameID)]]))
    listed = []
    has_postscript = instance_size >= 6 + 4 * count
    for k, instance in enumerate(table.instances):
        at = first + 20 * count + instance_size * k
        got = Obj([["offset", at], ["tableOffset", at - fvar_at],
                   ["name", name_of(instance.subfamilyNameID)]])
        if has_postscript and instance.postscriptNameID != 0xFFFF:
            got.append(["postScriptName", name_of(instance.postscriptNameID)])
        got.append(["coordinates", Obj([[tag, value]
                                        for tag, value in instance.coordinates.items()])])
        listed.append(got)
    if len(axes) != count or len(listed) != instances:
        raise CannotAdapt("fontTools reads another count of 'fvar' records")
    return axes, listed, None


def expected_face(font, data, offset):
    """(names, fields, axes, instances, stop message) the face must show: names None when the
    names step failed, fields None with them, axes and instances None unless 'fvar' was read."""
    tables = face_tables(data, offset)
    # fontTools' directory must agree with the one read here.
    for tag, at in tables.items():
        entry = font.reader.tables.get(tag)
        if entry is None or entry.offset != at:
            raise CannotAdapt("fontTools reads '%s' elsewhere" % tag)
    if "name" not in tables:
        return None, None, None, None, "Can't find the 'name' table."
    strings = run_names(font, data, tables["name"])
    if strings is None:
        return (None, None, None, None,
                "Can't find the U.S. English names for the Microsoft platform.")
    names = expected_names(strings)
    fields = Obj()
    for name, tag, at, size, _ in FIELDS:
        if tag == "maxp" and tag not in tables:
            continue
        if tag not in tables:
            return names, fields, None, None, MISSING[tag]
        where = tables[tag] + at
        if not _inside(data, where, size):
            return names, fields, None, None, "The '%s' table runs past the end of the file." % tag
        try:
            value, words = field_words(name, tag, font)
        except Exception as err:
            raise CannotAdapt("fontTools cannot read '%s': %r" % (tag, err)) from err
        fields.append([name, Obj([["table", tag], ["offset", where], ["tableOffset", at],
                                  ["value", value]] + words)])
    if "fvar" not in tables:
        return names, fields, None, None, None
    axes, instances, stop = expected_variations(font, data, tables["fvar"], strings)
    return names, fields, axes, instances, stop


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
    if isinstance(want, list):
        if isinstance(got, Obj) or not isinstance(got, list) or len(got) != len(want):
            problems.append("%s: %r, want %r" % (where, got, want))
            return
        for k, (g, w) in enumerate(zip(got, want)):
            compare_values(g, w, "%s[%d]" % (where, k), problems)
        return
    if isinstance(got, Obj) or got != want or type(got) is not type(want):
        problems.append("%s: %r, want %r" % (where, got, want))


def check_face(pairs, path, index, stored, data, offset, classic):
    """(problems, stopped, the reason it was skipped or None)."""
    from fontTools.ttLib import TTFont

    label = "%s face %d" % (path, index)
    want = Obj([["file", path], ["index", index], ["faces", stored]])
    if data[offset:offset + 4] not in FONT_VERSIONS:
        want.append(["error", Obj([["code", 10005], ["message", NOT_A_FONT["message"]]])])
    else:
        try:
            with TTFont(path, fontNumber=index if data[:4] == b"ttcf" else -1, lazy=True) as font:
                names, fields, axes, instances, stop = expected_face(font, data, offset)
        except CannotAdapt as err:
            return [], any(k == "error" for k, _ in pairs), "%s: skipped: %s" % (label, err)
        except Exception as err:  # fontTools cannot open it at all
            return [], any(k == "error" for k, _ in pairs), "%s: skipped: fontTools: %r" % (
                label, err)
        if names is not None:
            want.append(["names", names])
            want.append(["fields", fields])
        if axes is not None:
            want.append(["axes", axes])
            want.append(["instances", instances])
        want.append(["classic", classic])
        if stop:
            want.append(["error", Obj([["message", stop]])])
    problems = []
    compare_values(pairs, want, label, problems)
    return problems, any(k == "error" for k, _ in want), None


def check_batch(binary, paths, deadline):
    """(problems, faces checked, classic reports compared, skipped faces' reasons)."""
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
    skipped = []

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
            face_problems, stopped, skip = check_face(pairs, path, index, stored, data, offset,
                                                      classic)
            if skip:
                skipped.append(skip)
            problems.extend(face_problems)
            any_stop = any_stop or stopped
            faces += 1
        if classic == Obj([["code", 0]]) and len(offsets) == 1:
            reported.append((path, pairs))
    if at != len(lines):
        problems.append("batch: %d lines more than faces" % (len(lines) - at))
    if proc.returncode != (1 if any_stop else 0):
        problems.append("batch: exit code %d, want %d" % (proc.returncode, 1 if any_stop else 0))
    problems.extend(check_text(binary, path, pairs) for path, pairs in reported if pairs)
    return [p for p in problems if p], faces, len(reported), skipped


def shown_text(text):
    """A name as the text report shows it in a UTF-8 locale: its first 255 units, each control,
    each character that reorders a line and each U+FFFD of a lone surrogate a "?"."""
    out = []
    units = 0
    for char in text:
        units += 2 if ord(char) > 0xFFFF else 1
        if units > 255:
            break
        code = ord(char)
        bad = code < 0x20 or 0x7F <= code <= 0x9F or code in REORDERING or code == 0xFFFD
        out.append("?" if bad else char)
    return "".join(out).encode("utf-8")


def shortest(value):
    """A JSON number as the text report writes it: the same digits."""
    return str(value).encode("ascii")


def tag_text(tag):
    return "".join(c if 0x20 <= ord(c) <= 0x7E else "?" for c in tag).encode("latin-1")


def second_form_lines(pairs):
    """The heading names and the lines the second form adds after the classic fields, from the
    face's JSON (which the check compares with fontTools)."""
    face = dict(pairs)
    names = dict(face.get("names", []))
    fields = dict(face.get("fields", []))
    heading = []
    by_key = {name_id: key for name_id, key in NAME_KEYS}
    for name_id, label in HEADING_NAMES:
        if by_key[name_id] in names:
            heading.append(label.encode("ascii") + shown_text(names[by_key[name_id]]))
    tail = []

    def column(obj):
        return b"[%08X] " % dict(obj)["offset"]

    if "fsType" in fields:
        f = dict(fields["fsType"])
        words = f["attributes"]
        tail.append(column(fields["fsType"]) + b"'OS/2' table 'fsType': hex %04X" % f["value"])
        tail.append(b" " * 11 + (b"Attributes = " + ", ".join(words).encode("ascii")
                                 if words else b"No attributes"))
    if "achVendID" in fields:
        tail.append(column(fields["achVendID"]) + b"'OS/2' table 'achVendID': '" +
                    tag_text(dict(fields["achVendID"])["value"]) + b"'")
    if "numGlyphs" in fields:
        tail.append(column(fields["numGlyphs"]) + b"'maxp' table 'numGlyphs': decimal %d" %
                    dict(fields["numGlyphs"])["value"])
    tags = []
    for axis in face.get("axes", []):
        a = dict(axis)
        tags.append(a["tag"])
        line = (column(axis) + b"'fvar' table axis '" + tag_text(a["tag"]) + b"': min " +
                shortest(a["min"]) + b", default " + shortest(a["default"]) + b", max " +
                shortest(a["max"]))
        if a["name"] is not None:
            line += b" (" + shown_text(a["name"]) + b")"
        tail.append(line)
    for instance in face.get("instances", []):
        i = dict(instance)
        name = b"?" if i["name"] is None else shown_text(i["name"])
        values = dict(i["coordinates"])
        # The text shows every axis in order; each tag's value is its last axis's.
        shown = b", ".join(tag_text(t) + b" " + shortest(values[t]) for t in tags)
        tail.append(column(instance) + b"'fvar' table instance '" + name + b"':" +
                    (b" " + shown if shown else b""))
    return heading, tail


def check_text(binary, path, pairs):
    """The --any-font text of a font the classic run reports: the classic report but for the
    first line, the second form's own heading names and lines, and the classic Console lines each
    led by the name. An empty text when it agrees."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
    env["LC_ALL"] = "C.UTF-8"
    classic = subprocess.run([binary, path], env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60)
    anyfont = subprocess.run([binary, "--any-font", path], env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60)
    classic_lines = classic.stdout.split(b"\r\n")[:-1]
    # Whichever line end the second form uses.
    end = b"\r\n" if b"\r\n" in anyfont.stdout else b"\n"
    any_lines = anyfont.stdout.split(end)[:-1]
    problems = []
    if not classic_lines or classic_lines[0] != b"File name:        " + reference.font_file_name(
            path):
        problems.append("classic first line %r" % classic_lines[:1])
    if not any_lines or any_lines[0] != b"File name:        " + os.fsencode(path):
        problems.append("--any-font first line %r" % any_lines[:1])
    heading, tail = second_form_lines(pairs)
    want = classic_lines[1:]
    full = next((k for k, line in enumerate(want) if line.startswith(b"Full font name:")), None)
    if full is not None:
        want = want[:full + 1] + heading + want[full + 1:]
    want += tail
    if any_lines[1:] != want:
        got = any_lines[1:]
        first = next((k for k in range(min(len(got), len(want))) if got[k] != want[k]),
                     min(len(got), len(want)))
        problems.append("--any-font report differs at line %d: %r, want %r"
                        % (first + 2, got[first:first + 1], want[first:first + 1]))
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
    skipped = []
    files = faces = texts = 0
    with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
        results = pool.map(check_batch, [binary] * len(batches), batches,
                           [deadline] * len(batches))
        for batch, result in zip(batches, results):
            if result is None:
                continue
            batch_problems, batch_faces, batch_texts, batch_skipped = result
            problems += batch_problems
            skipped += batch_skipped
            files += len(batch)
            faces += batch_faces
            texts += batch_texts

    for reason in skipped:
        print(reason)
    for problem in problems[:args.show]:
        print(problem)
    if len(problems) > args.show:
        print("... and %d more problems" % (len(problems) - args.show))
    print("any-font check: %d of %d font files, %d faces (%d skipped), %d classic reports "
          "compared; %d problems" % (files, len(fonts), faces, len(skipped), texts,
                                     len(problems)))
    if files == 0:
        print("no batch finished in time")
        return 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
