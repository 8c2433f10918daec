#!/usr/bin/python3
"""What fontskim must print for one font file, worked out without its code.

The load checks are done on the file's raw bytes; the report's values come from fontTools
and each field's offset from the table directory as fontTools' reader sees it.

    /usr/bin/python3 reference.py FONT [TYPED_NAME]

writes the expected standard output, the expected Console text after the banner on standard
error, and exits with the expected exit code. TYPED_NAME is the argument as fontskim is given
it (by default FONT itself).
"""

import os
import struct
import sys

MAX_IMAGE_SIZE = 650_000
HEAP_ALLOWANCE = 64 * 1024 * 1024
SEARCH_WINDOW = 332  # offset table plus the first twenty directory records
KNOWN_TAGS = (b"cmap", b"glyf", b"head", b"hhea", b"hmtx",
              b"loca", b"maxp", b"name", b"post", b"OS/2")
EOL = b"\r\n"

LOAD_MESSAGES = {
    10001: "The file is too large for FONTSKIM to process.",
    10002: "The file is too large for FONTSKIM to process.",
    10003: "The file is too large for FONTSKIM to process.",
    10005: "The file doesn't contain a TrueType font.",
    10006: "One or more of the obligatory tables is missing.",
    10007: "The Macintosh encoding subtable is missing.",
    10008: "The Macintosh encoding subtable has the wrong format.",
    10009: "The Microsoft encoding subtable is missing.",
    10010: "The Microsoft encoding subtable has the wrong format.",
    10011: "The Microsoft encoding subtable has 0 entries.",
    10012: "Not enough memory for internal tables.",
    10013: "Not enough memory for internal tables.",
    10014: "The 'post' table has a format not supported by FONTSKIM.",
}
IO_MESSAGES = {2: "File not found.", 3: "Path not found.", 5: "File access denied."}

WEIGHTS = {100: "Thin", 200: "Extra-light (Ultra-light)", 300: "Light",
           400: "Normal (Regular)", 500: "Medium", 600: "Semi-bold (Demi-bold)",
           700: "Bold", 800: "Extra-bold (Ultra-bold)", 900: "Black (Heavy)"}
WIDTHS = {1: "Ultra-condensed", 2: "Extra-condensed", 3: "Condensed",
          4: "Semi-condensed", 5: "Medium (normal)", 6: "Semi-expanded",
          7: "Expanded", 8: "Extra-expanded", 9: "Ultra-expanded"}
FAMILY_CLASSES = ["[no classification]", "Oldstyle Serifs", "Transitional Serifs",
                  "Modern Serifs", "Clarendon Serifs", "Slab Serifs",
                  "[reserved for future use]", "Freeform Serifs", "Sans Serif",
                  "Ornamentals", "Scripts", "[reserved for future use]", "Symbolic",
                  "[reserved]", "[reserved]"]
FAMILY_TYPES = ["Any", "No Fit", "Text and Display", "Script", "Decorative", "Pictorial"]
SERIF_STYLES = ["Any", "No Fit", "Cove", "Obtuse Cove", "Square Cove",
                "Obtuse Square Cove", "Square", "Thin", "Bone", "Exaggerated",
                "Triangle", "Normal Sans", "Obtuse Sans", "Perp Sans", "Flared", "Rounded"]
PANOSE_WEIGHTS = ["Any", "No Fit", "Very Light", "Light", "Thin", "Book", "Medium",
                  "Demi", "Bold", "Heavy", "Black", "Nord"]
SELECTION_BITS = ["italic", "underscore", "negative", "outlined", "strikeout", "bold",
                  "regular"]
INDENT = " " * 11


class Expected:
    def __init__(self):
        self.stdout = b""
        self.console = b""  # Console text after the banner
        self.exit_code = 0

    def out(self, text):
        self.stdout += _bytes(text) + EOL

    def stop(self, text):
        self.console += _bytes(text) + EOL
        self.exit_code = 1
        return self


def _bytes(text):
    return text if isinstance(text, bytes) else text.encode("latin-1")


def _u16(data, at):
    return struct.unpack_from(">H", data, at)[0]


def _s32(data, at):
    return struct.unpack_from(">i", data, at)[0]


def _inside(data, at, count):
    return at >= 0 and at + count <= len(data)


class RawFont:
    """The directory as fontskim's loader must see it, read from the file's bytes."""

    def __init__(self, data):
        self.data = data
        self.entries = {}  # known tag -> offset; the last record with the tag counts
        count = _u16(data, 4) if len(data) >= 6 else 0
        for r in range(count):
            at = 12 + 16 * r
            if not _inside(data, at, 16):
                break  # a record cut by the end of the file is not read
            tag = data[at:at + 4]
            if tag in KNOWN_TAGS:
                self.entries[tag] = _s32(data, at + 8)

    def present_count(self):
        return sum(1 for offset in self.entries.values() if offset != 0)

    def table(self, tag):
        """The table's offset as a lookup finds it, or None when it is absent."""
        offset = self.entries.get(tag)
        if offset is None or not 0 <= offset < len(self.data):
            return None
        return offset


def _cmap_subtable(raw, platform, encoding):
    data = raw.data
    cmap = raw.table(b"cmap")
    if cmap is None or not _inside(data, cmap, 4):
        return None
    for i in range(_u16(data, cmap + 2)):
        at = cmap + 4 + 8 * i
        if not _inside(data, at, 8):
            return None  # records past the end of the file are not read
        if _u16(data, at) == platform and _u16(data, at + 2) == encoding:
            return cmap + _s32(data, at + 4)
    return None


def _char_map_status(raw):
    """(status, pair count) of building the character map."""
    data = raw.data
    mac = _cmap_subtable(raw, 1, 0)
    if mac is None:
        return 10007, 0
    if not _inside(data, mac, 262) or _u16(data, mac) != 0:
        return 10008, 0
    ms = _cmap_subtable(raw, 3, 1)
    if ms is None:
        ms = _cmap_subtable(raw, 3, 0)
    if ms is None:
        return 10009, 0
    if not _inside(data, ms, 8) or _u16(data, ms) != 4:
        return 10010, 0
    segs = _u16(data, ms + 6) // 2
    if not _inside(data, ms, 16 + 8 * segs):
        return 10010, 0
    segments = []
    pairs = 0
    for i in range(segs):
        end = _u16(data, ms + 14 + 2 * i)
        start = _u16(data, ms + 16 + 2 * segs + 2 * i)
        range_offset = _u16(data, ms + 16 + 6 * segs + 2 * i)
        if start > end:
            continue
        last = min(end, 0xFFFE)  # 0xFFFF never maps
        if last >= start:
            pairs += last - start + 1
            segments.append((i, start, last, range_offset))
    if pairs == 0:
        return 10011, 0
    if 4 * pairs > HEAP_ALLOWANCE - len(data):
        return 10012, 0
    for i, start, last, range_offset in segments:
        if range_offset == 0:
            continue
        base = ms + 16 + 6 * segs + 2 * i
        for code in range(start, last + 1):
            if not _inside(data, base + ((range_offset + 2 * (code - start)) & 0xFFFF), 2):
                return 10010, 0
    return 0, pairs


def load_status(path):
    """(status, file bytes) for opening the font the way fontskim's loader must."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        folder = path[:path.rfind("/")] if "/" in path else ""
        return (3 if folder and not os.path.isdir(folder) else 2), b""
    except (PermissionError, IsADirectoryError):
        return 5, b""
    if len(data) > MAX_IMAGE_SIZE:
        return 10002, data
    window = data[:SEARCH_WINDOW]
    if b"head" not in window or b"cmap" not in window:
        return 10005, data
    raw = RawFont(data)
    present = raw.present_count()
    if present == 0:
        return 10005, data
    if present < 9:
        return 10006, data
    maxp = raw.table(b"maxp")
    glyphs = _u16(data, maxp + 4) if maxp is not None and _inside(data, maxp, 6) else 0
    status, pairs = _char_map_status(raw)
    if status:
        return status, data
    if 4 * glyphs > HEAP_ALLOWANCE - len(data) - 4 * pairs:
        return 10013, data
    post = raw.table(b"post")
    if post is not None:
        if not _inside(data, post, 4):
            return 10014, data
        if data[post:post + 4] not in (b"\0\1\0\0", b"\0\2\0\0"):
            return 10014, data
    return 0, data


def font_file_name(typed):
    return os.fsencode(typed).upper()[:255]  # bytes.upper() changes a to z only


def name_text(raw_string, utf8=True):
    """At most 255 big-endian UTF-16 units as text: a surrogate pair is one character; a lone
    surrogate and a C0 or C1 control or DEL is "?"; the rest in UTF-8, or else the one byte of a
    character up to U+00FF and "?" above it."""
    count = min(len(raw_string) // 2, 255)
    units = [raw_string[2 * k] << 8 | raw_string[2 * k + 1] for k in range(count)]
    out = bytearray()
    k = 0
    while k < count:
        unit = units[k]
        k += 1
        if 0xD800 <= unit <= 0xDBFF and k < count and 0xDC00 <= units[k] <= 0xDFFF:
            char = 0x10000 + ((unit - 0xD800) << 10) + (units[k] - 0xDC00)
            k += 1
        elif 0xD800 <= unit <= 0xDFFF or unit < 0x20 or 0x7F <= unit <= 0x9F:
            out += b"?"
            continue
        else:
            char = unit
        if utf8:
            out += chr(char).encode("utf-8")
        else:
            out += bytes([char]) if char <= 0xFF else b"?"
    return bytes(out)


def italic_angle_text(fixed):
    magnitude = abs(fixed)
    units = (magnitude * 20000 + 65536) // 131072  # nearest 0.0001, halves away from zero
    return "%s%d.%04d" % ("-" if fixed < 0 else "", units // 10000, units % 10000)


def _lookup(names, index, unknown="[unknown]"):
    return names[index] if index < len(names) else unknown


def _report(font, raw, file_name, exp):
    data = raw.data
    offsets = {tag: entry.offset for tag, entry in font.reader.tables.items()}

    def where(tag):
        # fontTools' reader keeps the last record of a tag, as the table index does
        if raw.table(tag.encode("latin-1")) is None:
            return None
        return offsets[tag]

    def field(tag, base, offset, size):
        at = base + offset
        if not _inside(data, at, size):
            exp.stop("The '%s' table runs past the end of the file." % tag)
            return None
        return b"[%08X] " % at

    name_at = where("name")
    if name_at is None:
        return exp.stop("Can't find the 'name' table.")
    names = {}
    found = False
    if _inside(data, name_at, 6):
        records = font["name"].names
        if len(records) != _u16(data, name_at + 2):
            raise ValueError("fontTools skipped malformed 'name' records")
        for rec in records:
            english = rec.platformID == 3 and rec.langID == 0x0409
            if not found and not english:
                continue
            if found and not english:
                break  # the run ends at the first other record
            found = True
            if rec.nameID in (1, 2, 4):
                raw_string = rec.string if isinstance(rec.string, bytes) else rec.toBytes()
                names[rec.nameID] = name_text(raw_string)
    if not found:
        return exp.stop("Can't find the U.S. English names for the Microsoft platform.")

    head_at = where("head")
    if head_at is None:
        return exp.stop("Can't find the 'head' table.")
    exp.out(b"File name:        " + file_name)
    exp.out(b"Font family name: " + names.get(1, b""))
    exp.out(b"Style name:       " + names.get(2, b""))
    exp.out(b"Full font name:   " + names.get(4, b""))
    exp.out("")
    exp.out("The hex number in brackets at the beginning of the line is the offset of the")
    exp.out("field from the beginning of the font file.")
    exp.out("")

    col = field("head", head_at, 44, 2)
    if col is None:
        return exp
    style = font["head"].macStyle
    word = {3: "bold italic", 1: "bold", 2: "italic", 0: "regular"}[style & 3]
    exp.out(col + b"'head' table 'macStyle': hex %04X = %s" % (style, word.encode()))

    os2_at = where("OS/2")
    if os2_at is None:
        return exp.stop("Can't find the 'OS/2' table.")
    col = field("OS/2", os2_at, 4, 2)
    if col is None:
        return exp
    os2 = font["OS/2"]
    weight = os2.usWeightClass
    exp.out(col + b"'OS/2' table 'usWeightClass': decimal %d = %s"
            % (weight, WEIGHTS.get(weight, "[unknown]").encode()))
    col = field("OS/2", os2_at, 6, 2)
    if col is None:
        return exp
    width = os2.usWidthClass
    exp.out(col + b"'OS/2' table 'usWidthClass': decimal %d = %s"
            % (width, WIDTHS.get(width, "[unknown]").encode()))
    col = field("OS/2", os2_at, 30, 2)
    if col is None:
        return exp
    family = os2.sFamilyClass & 0xFFFF
    exp.out(col + b"'OS/2' table 'sFamilyClass': decimal %d" % family)
    exp.out(INDENT + "Family class %d (%s), family subclass: %d"
            % (family >> 8, _lookup(FAMILY_CLASSES, family >> 8), family & 0xFF))

    col = field("OS/2", os2_at, 32, 10)
    if col is None:
        return exp
    p = os2.panose
    digits = [p.bFamilyType, p.bSerifStyle, p.bWeight, p.bProportion, p.bContrast,
              p.bStrokeVariation, p.bArmStyle, p.bLetterForm, p.bMidline, p.bXHeight]
    exp.out(col + b"'OS/2' table 'Panose': decimal" + b"".join(b" %d" % d for d in digits))
    exp.out(INDENT + "FamilyType = " + _lookup(FAMILY_TYPES, digits[0]))
    exp.out(INDENT + "SerifStyle = " + _lookup(SERIF_STYLES, digits[1]))
    exp.out(INDENT + "Weight = " + _lookup(PANOSE_WEIGHTS, digits[2]))
    exp.out(INDENT + "Proportional-spaced = " + ("false" if digits[3] == 9 else "true"))

    col = field("OS/2", os2_at, 62, 2)
    if col is None:
        return exp
    selection = os2.fsSelection
    exp.out(col + b"'OS/2' table 'fsSelection': hex %04X" % selection)
    attributes = [text for bit, text in enumerate(SELECTION_BITS) if selection >> bit & 1]
    if attributes:
        exp.out(INDENT + "Attributes = " + ", ".join(attributes))
    else:
        exp.out(INDENT + "No attributes")

    post_at = where("post")
    if post_at is None:
        return exp.stop("Can't find the 'post' table.")
    col = field("post", post_at, 4, 4)
    if col is None:
        return exp
    post = font["post"]
    fixed = round(post.italicAngle * 65536)  # fontTools holds the 16.16 value exactly
    exp.out(col + b"'post' table 'italicAngle': decimal " + italic_angle_text(fixed).encode())
    col = field("post", post_at, 12, 4)
    if col is None:
        return exp
    exp.out(col + b"'post' table 'isFixedPitch': " + (b"true" if post.isFixedPitch else b"false"))
    return exp


def expected(path, typed=None):
    """The Expected output of fontskim run on `path` with `typed` as its argument."""
    from fontTools.ttLib import TTFont

    typed = path if typed is None else typed
    exp = Expected()
    status, data = load_status(path)
    if status:
        exp.stop("Can't load the font.  Error code: %d" % status)
        message = (IO_MESSAGES if status < 10000 else LOAD_MESSAGES).get(status)
        if message:
            exp.console += message.encode() + EOL
        return exp
    window = data[:SEARCH_WINDOW]
    if b"cmap" not in window or b"glyf" not in window:
        return exp.stop(font_file_name(typed) + b" doesn't appear to contain a TrueType font.")
    with TTFont(path, lazy=True) as font:
        return _report(font, RawFont(data), font_file_name(typed), exp)


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write("usage: reference.py FONT [TYPED_NAME]\n")
        return 2
    exp = expected(argv[1], argv[2] if len(argv) == 3 else None)
    sys.stdout.buffer.write(exp.stdout)
    sys.stdout.flush()
    sys.stderr.buffer.write(exp.console)
    return exp.exit_code


if __name__ == "__main__":
    sys.exit(main(sys.argv))
