#!/usr/bin/python3
"""Cross-checks fontskim --check --json against a verdict recomputed from fontTools' values.

    /usr/bin/python3 verdict_check.py FONTSKIM [--fonts DIR ...] [--show N]

Every .ttf, .otf, .ttc, .woff and .woff2 under the folders (default /usr/share/fonts and the web
fonts of fonts-roboto-fontface and fonts-font-awesome; a symbolic link to a font is a FILE of its
own, so a web font's formats and copies repeat faces) is given to one `FONTSKIM --check --json`
run. For each face read whole, the rules are computed again here from what fontTools reads
(names, head, OS/2, post, fvar) and compared with the face's "findings": the rule ids in order
and each finding's "at" entries (table, field, offset, tableOffset); a message need only be a
non-empty string, its sentence being the program's own. A face that stopped must have no
"findings". The run's family lines after the last face are compared the same way, and the exit
code must be 1, 3 or 0 as the run's faces and findings say.

The system's fonts seldom break a rule, so copies of a few of them, edited with fontTools in a
temporary folder, join the run: the edges of a name's words and keys, every rule broken, a
variable face whose default and instance disagree with its fields, and one family with a clash,
a repeat in another format, and a missing and an empty full name.

A face fontTools cannot read, or whose values this check cannot place, is skipped with its
reason printed, and its family's line is not compared; any other difference fails the check,
the first few printed. Exits 77 when fontTools (with Brotli) is missing or no
font is found.
"""

import argparse
import copy
import json
import logging
import os
import struct
import subprocess
import sys
import tempfile

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, HERE)

import any_font_check as sfnt  # noqa: E402  (the directory and name-run readers)

FOLDERS = ["/usr/share/fonts", "/usr/share/fonts-roboto-fontface", "/usr/share/fonts-font-awesome"]
SUFFIXES = (".ttf", ".otf", ".ttc", ".woff", ".woff2")
WEB_SIGNATURES = (b"wOFF", b"wOF2")

# field -> (table, offset in its table)
FIELDS = {
    "macStyle": ("head", 44), "usWeightClass": ("OS/2", 4), "usWidthClass": ("OS/2", 6),
    "Panose": ("OS/2", 32), "fsSelection": ("OS/2", 62), "italicAngle": ("post", 4),
    "isFixedPitch": ("post", 12),
}
NAME_KEYS = {1: "family", 2: "style", 4: "full", 16: "typographicFamily",
             17: "typographicSubfamily"}
FOUR_STYLES = ("regular", "italic", "bold", "bold italic")
WEIGHT_KEYS = {
    "thin": (100, 250), "hairline": (100, 250),
    "extralight": (200, 250, 275), "ultralight": (200, 250, 275),
    "light": (300,), "semilight": (350,), "regular": (400,), "normal": (400,),
    "medium": (500,), "semibold": (600,), "demibold": (600,), "bold": (700,),
    "extrabold": (800,), "ultrabold": (800,), "black": (900,), "heavy": (900,),
    "extrablack": (950, 1000), "ultrablack": (950, 1000),
}
WIDTH_KEYS = {"ultracondensed": 1, "extracondensed": 2, "condensed": 3, "semicondensed": 4,
              "semiexpanded": 6, "expanded": 7, "extraexpanded": 8, "ultraexpanded": 9}
FALLBACK_KEYS = ("regular", "normal")
WDTH_CLASSES = {50: 1, 62.5: 2, 75: 3, 87.5: 4, 100: 5, 112.5: 6, 125: 7, 150: 8, 200: 9}


class CannotAdapt(Exception):
    """A face this check cannot read as it needs: skipped, with its reason."""


def find_fonts(roots):
    fonts = []
    for root in roots:
        for folder, _, files in os.walk(root):
            fonts += [os.path.join(folder, f) for f in files if f.lower().endswith(SUFFIXES)]
    return sorted(set(fonts))


# ---- words and keys ---------------------------------------------------------------------------

def words_of(name):
    """A name cut at spaces, '-', '_' and before an ASCII capital after an ASCII small letter,
    each word lower-cased in ASCII; empty words dropped."""
    words = []
    current = []
    previous = ""
    for char in name:
        if char in " -_":
            words.append("".join(current))
            current = []
        else:
            if "A" <= char <= "Z" and "a" <= previous <= "z":
                words.append("".join(current))
                current = []
            current.append(chr(ord(char) + 32) if "A" <= char <= "Z" else char)
        previous = char
    words.append("".join(current))
    return [w for w in words if w]


def deciding_key(words, keys):
    """The key that decides, or None: the furthest last word, then the longer; the fallback keys
    only when nothing else is found."""
    found = []  # (last word, words joined, key)
    for end, word in enumerate(words):
        if word in keys:
            found.append((end, 1, word))
        if end > 0 and words[end - 1] + word in keys:
            found.append((end, 2, words[end - 1] + word))
    others = [f for f in found if f[2] not in FALLBACK_KEYS]
    chosen = others or found
    return max(chosen)[2] if chosen else None


def allowed_weights(name):
    """The weights a name allows, or None when no key decides."""
    words = words_of(name)
    key = deciding_key(words, WEIGHT_KEYS)
    if key is not None:
        return WEIGHT_KEYS[key]
    if words and all(w in ("italic", "oblique") for w in words):
        return (400,)
    return None


# ---- one face's values from fontTools ---------------------------------------------------------

class Face:
    """What the rules read, each value with its place: (offset or None, offset in its table)."""

    def __init__(self):
        self.names = {}  # name ID -> (text, place), the names the rules name
        self.names_by_id = {}  # every name of the run, for the instances
        self.fields = {}  # field -> (value, place)
        self.axes = []  # (tag, default, place)
        self.instances = []  # (subfamily name ID, coordinates, place)
        self.has_fvar = False


def table_bytes(font, tag):
    try:
        return font.reader[tag]
    except Exception as err:
        raise CannotAdapt("fontTools cannot give the bytes of '%s': %r" % (tag, err)) from err


def read_face(font, data, offset, web):
    """The face's values, placed; the table offsets from the directory (a font file) or None."""
    if web:
        bases = {tag: None for tag in font.reader.keys()}
    else:
        bases = sfnt.face_tables(data, offset)
        for tag, at in bases.items():
            entry = font.reader.tables.get(tag)
            if entry is None or entry.offset != at:
                raise CannotAdapt("fontTools reads '%s' elsewhere" % tag)

    def place(tag, at):
        base = bases[tag]
        return (None if base is None else base + at, at)

    face = Face()
    read_names(font, table_bytes(font, "name"), place, face)
    try:
        head, os2, post = font["head"], font["OS/2"], font["post"]
    except Exception as err:
        raise CannotAdapt("fontTools cannot read a table: %r" % err) from err
    p = os2.panose
    values = {
        "macStyle": head.macStyle, "usWeightClass": os2.usWeightClass,
        "usWidthClass": os2.usWidthClass, "fsSelection": os2.fsSelection,
        "Panose": [p.bFamilyType, p.bSerifStyle, p.bWeight, p.bProportion, p.bContrast,
                   p.bStrokeVariation, p.bArmStyle, p.bLetterForm, p.bMidline, p.bXHeight],
        "italicAngle": round(post.italicAngle * 65536) / 65536,
        "isFixedPitch": post.isFixedPitch,
    }
    for field, (tag, at) in FIELDS.items():
        face.fields[field] = (values[field], place(tag, at))
    if "fvar" in bases:
        read_variations(font, table_bytes(font, "fvar"), place, face)
    return face


def read_names(font, raw, place, face):
    """The run of Microsoft U.S. English records: strings from fontTools, each string's place
    from the record fontTools read it from."""
    try:
        records = font["name"].names
    except Exception as err:
        raise CannotAdapt("fontTools cannot read 'name': %r" % err) from err
    if len(raw) < 6:
        raise CannotAdapt("'name' has no header")
    count, storage = struct.unpack_from(">HH", raw, 2)
    if len(records) != count or len(raw) < 6 + 12 * count:
        raise CannotAdapt("fontTools skipped malformed 'name' records")
    found = False
    for k, rec in enumerate(records):
        platform, _, language, name_id, length, at = struct.unpack_from(">6H", raw, 6 + 12 * k)
        if (platform, language, name_id) != (rec.platformID, rec.langID, rec.nameID):
            raise CannotAdapt("fontTools reads the 'name' records in another order")
        english = platform == 3 and language == 0x0409
        if found and not english:
            break
        if not english:
            continue
        found = True
        if storage + at + length > len(raw):
            raise CannotAdapt("a name's string runs past its table")
        string = rec.string if isinstance(rec.string, bytes) else rec.toBytes()
        text = sfnt.units_text(string, None)
        face.names_by_id[name_id] = text
        if name_id in NAME_KEYS:
            face.names[name_id] = (text, place("name", storage + at))


def read_variations(font, raw, place, face):
    face.has_fvar = True
    if len(raw) < 16:
        raise CannotAdapt("'fvar' has no header")
    _, _, array_at, _, count, _, _, instance_size = struct.unpack_from(">8H", raw, 0)
    try:
        table = font["fvar"]
    except Exception as err:
        raise CannotAdapt("fontTools cannot read 'fvar': %r" % err) from err
    if len(table.axes) != count:
        raise CannotAdapt("fontTools reads another count of 'fvar' axes")
    for k, axis in enumerate(table.axes):
        face.axes.append((axis.axisTag, axis.defaultValue, place("fvar", array_at + 20 * k)))
    first_instance = array_at + 20 * count
    for k, instance in enumerate(table.instances):
        # A tag on several axes: the last axis's value, as fontTools' dict keeps it.
        face.instances.append((instance.subfamilyNameID, dict(instance.coordinates),
                               place("fvar", first_instance + instance_size * k)))


# ---- the rules ---------------------------------------------------------------------------------

def entry(table, field, place):
    return {"table": table, "field": field, "offset": place[0], "tableOffset": place[1]}


def findings(face):
    """(rule, at entries) of each rule the face breaks, in the rules' order."""
    out = []
    names = face.names
    value = {f: v for f, (v, _) in face.fields.items()}

    def field(name):
        return entry(FIELDS[name][0], name, face.fields[name][1])

    def name_entry(name_id):
        return entry("name", NAME_KEYS[name_id], names[name_id][1])

    selection, mac = value["fsSelection"], value["macStyle"]
    if (selection >> 5 & 1) != (mac & 1):
        out.append(("bold-bits", [field("fsSelection"), field("macStyle")]))
    if (selection & 1) != (mac >> 1 & 1):
        out.append(("italic-bits", [field("fsSelection"), field("macStyle")]))
    if selection >> 6 & 1 and selection & 0x21:
        out.append(("regular-bit", [field("fsSelection")]))

    style = names.get(2, (None,))[0]
    lowered = None if style is None else "".join(
        chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in style)
    if lowered in FOUR_STYLES:
        wants_bold = "bold" in lowered
        wants_italic = "italic" in lowered
        if bool(selection >> 5 & 1) != wants_bold or bool(selection & 1) != wants_italic:
            out.append(("style-name-bits", [name_entry(2), field("fsSelection")]))

    wght_axes = [axis for axis in face.axes if axis[0] == "wght"]
    searched = 17 if 17 in names else (2 if 2 in names and lowered not in FOUR_STYLES else None)
    if searched is not None and not wght_axes:
        allowed = allowed_weights(names[searched][0])
        if allowed is not None and value["usWeightClass"] not in allowed:
            out.append(("weight-name", [name_entry(searched), field("usWeightClass")]))

    if 4 in names:
        key = deciding_key(words_of(names[4][0]), WIDTH_KEYS)
        if key is not None and value["usWidthClass"] != WIDTH_KEYS[key]:
            out.append(("width-name", [name_entry(4), field("usWidthClass")]))

    angle = value["italicAngle"]
    slanted = selection & 1 or selection >> 9 & 1
    if (angle != 0) != bool(slanted) or abs(angle) > 90:
        out.append(("italic-angle", [field("fsSelection"), field("italicAngle")]))

    panose, fixed = value["Panose"], value["isFixedPitch"] != 0
    monospaced = {2: 9, 3: 3, 5: 3}.get(panose[0])
    if monospaced is not None and fixed != (panose[3] == monospaced):
        out.append(("fixed-pitch", [field("Panose"), field("isFixedPitch")]))

    family = 16 if 16 in names else 1
    if 4 in names and family in names and not names[4][0].startswith(names[family][0]):
        out.append(("full-name", [name_entry(4), name_entry(family)]))

    for tag, default, place in face.axes:
        if tag == "wght" and default != value["usWeightClass"]:
            out.append(("axis-defaults", [entry("fvar", tag, place), field("usWeightClass")]))
        elif tag == "wdth" and default in WDTH_CLASSES and \
                WDTH_CLASSES[default] != value["usWidthClass"]:
            out.append(("axis-defaults", [entry("fvar", tag, place), field("usWidthClass")]))
        elif tag == "slnt" and default != angle:
            out.append(("axis-defaults", [entry("fvar", tag, place), field("italicAngle")]))

    if wght_axes:
        last_wght = wght_axes[-1]
        for name_id, coordinates, place in face.instances:
            if name_id not in face.names_by_id:
                continue
            allowed = allowed_weights(face.names_by_id[name_id])
            if allowed is not None and coordinates.get("wght") not in allowed:
                out.append(("instance-weight", [entry("fvar", "instance", place),
                                                entry("fvar", "wght", last_wght[2])]))
    return out


def family_findings(judged):
    """The run's family lines: judged is [(file, index, family, bits, full)] in run order, a face
    with no family name already left out."""
    groups = {}
    for face in judged:
        groups.setdefault((face[2], face[3]), []).append(face)
    lines = []
    by_family = {}
    for (family, _), faces in groups.items():  # in the order of their first faces
        if len({face[4] for face in faces}) < 2:
            continue
        listed = [{"file": face[0], "index": face[1]} for face in faces]
        if family not in by_family:
            by_family[family] = []
            lines.append((family, by_family[family]))
        by_family[family].append(listed)
    return lines


# ---- the run ----------------------------------------------------------------------------------

CLASH_FAMILY = "Fontskim Crosscheck"
# (typographic subfamily, usWeightClass, the full name's end, usWidthClass): the edges of words
# and keys, holding and breaking.
WORDS = [
    ("Thin Regular", 100, "Thin", 5), ("Thin Regular", 400, "Thin", 5),
    ("ExtraBlack", 1000, "Extra Condensed", 2), ("Ultra Black", 900, "ExtraCondensed", 3),
    ("Italic", 400, "Semi Expanded", 6), ("Oblique Italic", 700, "SemiExpanded", 5),
    ("Semi  Bold", 600, "Condensed Expanded", 7), ("Thin Lizzy Bold", 250, "Cond", 3),
    ("CGAthin", 500, "Blackoninaut", 5), ("Stra\u00dfe Bold", 700, "Gras\u00a0Condensed", 5),
    ("Gras\u00a0Bold", 500, "\u00c9troit-Condensed", 3), ("SemiBoldItalic", 600, "", 5),
    ("Extra_Light", 275, "ultra_condensed", 1), ("Hairline", 250, "Extra-Expanded", 9),
    ("Normal", 500, "Normal", 5), ("Medium Normal", 500, "Semi_Condensed", 4),
    ("", 300, "", 5), ("bold", 700, "BOLD", 5), ("Heavy", 950, "Regular", 5),
]
# (fsSelection bits 0 and 9, italicAngle, Panose digits 1 and 4, isFixedPitch): the angle's
# edges and Panose's families.
FIELD_EDGES = [
    (0x001, 100.0, 2, 9, 1), (0x200, -12.0, 2, 9, 0), (0x000, -0.5, 3, 3, 1),
    (0x201, 0.0, 3, 3, 0), (0x000, 0.0, 5, 3, 0), (0x001, -90.0, 5, 2, 1),
    (0x001, 90 + 1 / 65536, 4, 3, 1), (0x000, 0.0, 2, 3, 1), (0x001, -90 - 1 / 65536, 2, 2, 0),
]
# (style name, usWeightClass) of a face without a typographic subfamily: one of the four names is
# left alone, any other is read by its words.
STYLE_WORDS = [("Bold", 400), ("bold italic", 300), ("Black", 400), ("Black Italic", 900),
               ("Regular Light", 400)]


def first_weight_axis(paths):
    """The first font file whose 'fvar' has a 'wght' axis and a named instance, as a list."""
    from fontTools.ttLib import TTFont

    for path in paths:
        if not path.endswith((".ttf", ".otf")):
            continue
        try:
            with TTFont(path, lazy=True) as font:
                if "fvar" in font and font["fvar"].instances and \
                        any(axis.axisTag == "wght" for axis in font["fvar"].axes):
                    return [path]
        except Exception:  # a font fontTools cannot read is no source
            continue
    return []


def make_variants(folder, paths):
    """Copies of a few faces that put the rules to work where the system's fonts seldom break
    them: two faces in one family with the same style bits and two full names (a clash), the
    first again as a WOFF (a repeat, no clash), without a full name and with an empty one (two
    more names); names longer than a report shows; a face that breaks each rule of the bits, the names, the angle and Panose; a
    variable face whose default and first instance disagree with its fields. Nothing of what
    fontTools cannot rewrite."""
    from fontTools.ttLib import TTFont

    logging.getLogger("fontTools").setLevel(logging.ERROR)  # its warnings on the faults made
    sources = [p for p in paths if p.endswith(".ttf") and os.path.getsize(p) < 400_000][:2]
    if len(sources) < 2:
        return []

    def clash(full, flavor=None):
        def edit(font):
            names = font["name"]
            names.setName(CLASH_FAMILY, 1, 3, 1, 0x409)
            names.removeNames(nameID=16)
            names.removeNames(nameID=4)
            if full is not None:
                names.setName(full, 4, 3, 1, 0x409)
            font["OS/2"].fsSelection = font["OS/2"].fsSelection & ~0x21 | 0x40
            font["head"].macStyle &= ~3
            font.flavor = flavor
        return edit

    def broken(font):
        names = font["name"]
        names.setName(CLASH_FAMILY, 1, 3, 1, 0x409)
        names.removeNames(nameID=16)
        names.setName("Regular", 2, 3, 1, 0x409)
        names.setName("Other Name Condensed", 4, 3, 1, 0x409)
        names.setName("Semi Bold", 17, 3, 1, 0x409)
        os2 = font["OS/2"]
        os2.fsSelection = os2.fsSelection | 0x61
        os2.usWeightClass, os2.usWidthClass = 400, 5
        os2.panose.bFamilyType, os2.panose.bProportion = 2, 9
        font["head"].macStyle &= ~3
        font["post"].italicAngle, font["post"].isFixedPitch = 0, 0

    def shifted(font):
        font["OS/2"].usWeightClass += 50
        font["fvar"].instances[0].coordinates["wght"] = 123

    def retagged(tag, low, default, high):
        def edit(font):
            fvar = font["fvar"]
            axis = fvar.axes[0]
            old = axis.axisTag
            axis.axisTag, axis.minValue, axis.defaultValue, axis.maxValue = tag, low, default, high
            for instance in fvar.instances:
                instance.coordinates = {tag: default if t == old else v
                                        for t, v in instance.coordinates.items()}
        return edit

    def second_weight_axis(font):
        fvar = font["fvar"]
        again = copy.deepcopy(fvar.axes[0])
        again.defaultValue = min(again.maxValue, font["OS/2"].usWeightClass + 100)
        fvar.axes.append(again)
        fvar.instances[-1].coordinates["wght"] = 321

    def words(number, subfamily, weight, full, width):
        def edit(font):
            family = "Fontskim Words %d" % number
            names = font["name"]
            names.removeNames(nameID=16)
            names.setName(family, 1, 3, 1, 0x409)
            names.setName(subfamily, 17, 3, 1, 0x409)
            names.setName(family + " " + full, 4, 3, 1, 0x409)
            font["OS/2"].usWeightClass, font["OS/2"].usWidthClass = weight, width
        return edit

    def field_edges(number, slant_bits, angle, family_type, proportion, fixed):
        def edit(font):
            font["name"].setName("Fontskim Fields %d" % number, 1, 3, 1, 0x409)
            os2 = font["OS/2"]
            os2.fsSelection = os2.fsSelection & ~0x201 | slant_bits
            os2.panose.bFamilyType, os2.panose.bProportion = family_type, proportion
            font["post"].italicAngle, font["post"].isFixedPitch = angle, fixed
        return edit

    def named(family, full):
        def edit(font):
            names = font["name"]
            names.removeNames(nameID=16)
            names.setName(family, 1, 3, 1, 0x409)
            names.setName(full, 4, 3, 1, 0x409)
        return edit

    def style_words(number, style, weight):
        def edit(font):
            names = font["name"]
            names.removeNames(nameID=16)
            names.removeNames(nameID=17)
            names.setName("Fontskim Style %d" % number, 1, 3, 1, 0x409)
            names.setName(style, 2, 3, 1, 0x409)
            font["OS/2"].usWeightClass = weight
        return edit

    plan = [(sources[0], "words-%d.ttf" % k, words(k, *case)) for k, case in enumerate(WORDS)]
    plan += [(sources[1], "style-%d.ttf" % k, style_words(k, *case))
             for k, case in enumerate(STYLE_WORDS)]
    plan += [(sources[0], "one.ttf", clash("FC One")), (sources[1], "two.ttf", clash("FC Two")),
             (sources[0], "one-again.woff", clash("FC One", "woff")),
             (sources[0], "no-full-name.ttf", clash(None)), (sources[0], "empty.ttf", clash("")),
             (sources[1], "broken.ttf", broken)]
    plan += [(sources[1], "fields-%d.ttf" % k, field_edges(k, *case))
             for k, case in enumerate(FIELD_EDGES)]
    # Names longer than the 255 units a report shows are judged whole.
    plan += [(sources[0], "long-full.ttf", named("A" * 255 + "X", "A" * 255 + "Y")),
             (sources[0], "long-width.ttf", named("Long", "Long " + "x" * 260 + " Condensed")),
             (sources[0], "long-family-1.ttf", named("B" * 300, "B1")),
             (sources[0], "long-family-2.ttf", named("B" * 300, "B2")),
             (sources[0], "long-family-3.ttf", named("B" * 255 + "C", "B3"))]
    for source in first_weight_axis(paths):
        plan += [(source, "variable.ttf", shifted),
                 (source, "wdth.ttf", retagged("wdth", 50, 75, 100)),
                 (source, "wdth-other.ttf", retagged("wdth", 50, 80, 100)),
                 (source, "slnt.ttf", retagged("slnt", -20, -12, 0)),
                 (source, "two-wght.ttf", second_weight_axis)]
    made = []
    for source, name, edit in plan:
        try:
            with TTFont(source, lazy=True) as font:
                edit(font)
                target = os.path.join(folder, name)
                font.save(target, reorderTables=False)
                made.append(target)
        except Exception as err:  # a font fontTools cannot rewrite: the rest still run
            print("%s: not copied as %s: %r" % (source, name, err))
    return made


def compare_face(label, got, want, problems):
    """The face's findings against the rules recomputed here."""
    if not isinstance(got, list):
        problems.append("%s: \"findings\" is %r" % (label, got))
        return
    got_rules = [f.get("rule") for f in got]
    want_rules = [rule for rule, _ in want]
    if got_rules != want_rules:
        problems.append("%s: rules %s, recomputed %s" % (label, got_rules, want_rules))
        return
    for finding, (rule, at) in zip(got, want):
        message = finding.get("message")
        if not isinstance(message, str) or not message:
            problems.append("%s: %s: message %r" % (label, rule, message))
        if list(finding) != ["rule", "message", "at"]:
            problems.append("%s: %s: keys %s" % (label, rule, list(finding)))
        for place in finding.get("at") or []:
            if list(place) != ["table", "field", "offset", "tableOffset"]:
                problems.append("%s: %s: an at entry's keys %s" % (label, rule, list(place)))
        if finding.get("at") != at:
            problems.append("%s: %s: at %s,\n    recomputed %s" % (
                label, rule, json.dumps(finding.get("at")), json.dumps(at)))


def check_file(path, lines, problems, skipped, judged):
    """Compares the file's face lines; (faces compared, any face not read whole)."""
    from fontTools.ttLib import TTFont

    with open(path, "rb") as f:
        data = f.read()
    web = data[:4] in WEB_SIGNATURES
    compared = 0
    stopped = False
    for line in lines:
        index = line.get("index", 0)
        label = "%s face %d" % (path, index)
        if "error" in line:
            stopped = True
            if "findings" in line:
                problems.append("%s: stopped but has \"findings\"" % label)
            continue
        if web and data[:4] == b"wOF2" and data[4:8] == b"ttcf":
            skipped.append(("%s: skipped: a WOFF 2.0 collection" % label, line))
            continue
        offset = 0 if web else (sfnt.file_faces(data)[0][index])
        try:
            number = index if data[:4] == b"ttcf" else -1
            with TTFont(path, fontNumber=number, lazy=True) as font:
                face = read_face(font, data, offset, web)
                want = findings(face)
        except CannotAdapt as err:
            skipped.append(("%s: skipped: %s" % (label, err), line))
            continue
        except Exception as err:  # fontTools cannot open it at all
            skipped.append(("%s: skipped: fontTools: %r" % (label, err), line))
            continue
        keys = list(line)
        before = "instances" if "instances" in keys else "fields"
        if "findings" not in keys or keys.index("findings") != keys.index(before) + 1:
            problems.append("%s: \"findings\" is not right after \"%s\": %s" % (
                label, before, keys))
        compare_face(label, line.get("findings"), want, problems)
        compared += 1
        if 1 in face.names:
            selection = face.fields["fsSelection"][0]
            full = face.names[4][0] if 4 in face.names else None
            judged.append((path, index, face.names[1][0],
                           (selection & 1, selection >> 5 & 1), full))
    return compared, stopped


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("fontskim")
    parser.add_argument("--fonts", action="append", help="a folder (default the system's)")
    parser.add_argument("--show", type=int, default=8, help="differences shown")
    args = parser.parse_args(argv[1:])
    try:
        import brotli  # noqa: F401
        import fontTools.ttLib  # noqa: F401
    except ImportError:
        print("python3-fonttools or python3-brotli is not installed: skipping")
        return SKIP
    paths = find_fonts(args.fonts or FOLDERS)
    if not paths:
        print("no font found: skipping")
        return SKIP
    with tempfile.TemporaryDirectory() as folder:
        paths += make_variants(folder, paths)
        run = subprocess.run([os.path.abspath(args.fontskim), "--check", "--json", *paths],
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        return compare_run(args, paths, run)


def compare_run(args, paths, run):
    problems = []
    if run.stderr:
        problems.append("the Console is not empty: %r" % run.stderr[:200])
    lines = [json.loads(line) for line in run.stdout.decode("utf-8").splitlines()]

    # Each file's lines, in the order of the FILEs; the family lines after the last face's.
    by_file = {}
    at = 0
    while at < len(lines) and "family" not in lines[at]:
        by_file.setdefault(lines[at].get("file"), []).append(lines[at])
        at += 1
    family_lines = lines[at:]
    skipped = []
    judged = []
    compared = 0
    any_stop = False
    for path in paths:
        got = by_file.pop(path, [])
        if not got:
            problems.append("%s: no line" % path)
            continue
        face_count, stopped = check_file(path, got, problems, skipped, judged)
        compared += face_count
        any_stop = any_stop or stopped
    for path in by_file:
        problems.append("%r: a line for no FILE" % path)

    for reason, _ in skipped:
        print(reason)
    # A face skipped here is in the run's family rule and not in this one: its family is not
    # compared.
    unknown = {(line.get("names") or {}).get("family") for _, line in skipped}
    want_families = [f for f in family_findings(judged) if f[0] not in unknown]
    got_families = [(line.get("family"), [f.get("faces") for f in line.get("findings", [])])
                    for line in family_lines if line.get("family") not in unknown]
    for line in family_lines:
        for finding in line.get("findings", []):
            if finding.get("rule") != "family-style-unique" or not finding.get("message"):
                problems.append("family %r: finding %s" % (line.get("family"), finding))
    if got_families != want_families:
        got_names = [f for f, _ in got_families]
        want_names = [f for f, _ in want_families]
        if got_names != want_names:
            problems.append("families %s,\n    recomputed %s" % (got_names, want_names))
        else:
            for (family, got), (_, want) in zip(got_families, want_families):
                if got != want:
                    problems.append("family %r: faces %s,\n    recomputed %s" % (
                        family, json.dumps(got), json.dumps(want)))

    any_finding = family_lines or any(line.get("findings") for line in lines[:at])
    want_code = 1 if any_stop else (3 if any_finding else 0)
    if run.returncode != want_code:
        problems.append("exit code %d, want %d" % (run.returncode, want_code))

    for problem in problems[:args.show]:
        print(problem)
    if len(problems) > args.show:
        print("... and %d more differences" % (len(problems) - args.show))
    found = sum(len(line.get("findings") or []) for line in lines[:at])
    print("verdict check: %d files, %d faces compared (%d skipped), %d findings, %d family lines;"
          " %d differences" % (len(paths), compared, len(skipped), found, len(family_lines),
                               len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
