#!/usr/bin/python3
"""Cross-checks fontskim against reference.py on real fonts.

    /usr/bin/python3 crosscheck.py FONTSKIM [--fonts DIR] [--adapt N] [--jobs N]

Every .ttf under DIR (default /usr/share/fonts) is run through FONTSKIM, which must end
cleanly, and its standard output, its Console text after the banner and its exit code must
equal reference.py's, byte for byte. Few real fonts pass the load checks (most lack a format-0
Macintosh subtable, many are too large), so up to N of those that fail them are then adapted
with fontTools until they load, and their reports are checked the same way. A font fontTools
cannot adapt into one that loads and reports (a bitmap-only font has no 'glyf' to keep, say) is
skipped with its reason printed; a report that differs from reference.py's always fails.

Exits 77 when fontTools is missing or no font is found.
"""

import argparse
import concurrent.futures
import difflib
import logging
import os
import subprocess
import sys
import tempfile

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, HERE)

import reference  # noqa: E402

FIRST_CODES = 160  # characters kept when a font is cut down


def find_fonts(root):
    fonts = []
    for folder, _, files in os.walk(root):
        fonts += [os.path.join(folder, f) for f in files if f.lower().endswith(".ttf")]
    return sorted(fonts)


def run_fontskim(binary, path):
    """Runs fontskim from the font's folder with the name as a user types it."""
    folder, name = os.path.split(path)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
    env["LC_ALL"] = "C.UTF-8"  # the reference writes names in UTF-8
    proc = subprocess.run([binary, name], cwd=folder, stdin=subprocess.DEVNULL, env=env,
                          capture_output=True, timeout=60)
    return proc.returncode, proc.stdout, proc.stderr


def _show(text):
    return text.decode("latin-1").replace("\r", "\\r").splitlines(keepends=True)


def compare(binary, path, label):
    """(passed, detail, expected Expected) for one font."""
    try:
        exp = reference.expected(path, os.path.basename(path))
    except Exception as err:  # a font the reference cannot judge is a failure to look at
        return False, "%s: reference.py failed: %r\n" % (label, err), None
    try:
        code, out, err = run_fontskim(binary, path)
    except subprocess.TimeoutExpired:
        return False, "%s: fontskim did not finish in 60 s\n" % label, exp
    if code < 0:
        return False, "%s: fontskim was killed by signal %d\n" % (label, -code), exp
    if code not in (0, 1):
        return False, "%s: fontskim exited with %d\n" % (label, code), exp
    parts = err.split(b"\r\n", 4)
    if len(parts) < 5:
        return False, "%s: the Console lacks the 4 banner lines: %r\n" % (label, err), exp
    console = parts[4]
    if (out, console, code) == (exp.stdout, exp.console, exp.exit_code):
        return True, "", exp
    detail = "%s: mismatch (exit code expected %d, got %d)\n" % (label, exp.exit_code, code)
    for channel, want, got in (("stdout", exp.stdout, out), ("console", exp.console, console)):
        detail += "".join(difflib.unified_diff(
            _show(want), _show(got), "expected " + channel, "fontskim " + channel))
    return False, detail, exp


def adapt(src, dst):
    """Writes a copy of `src` that passes fontskim's load checks; returns None or why not."""
    from fontTools import subset
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

    font = TTFont(src)
    best = font.getBestCmap() or {}
    codes = sorted(c for c in best if c <= 0xFFFF)
    latin = [c for c in codes if c < 0x100]
    keep = latin + [c for c in codes if c >= 0x100][:max(0, FIRST_CODES - len(latin))]
    if not keep:
        return "no character in the BMP"

    options = subset.Options()
    options.glyph_names = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.legacy_cmap = True
    options.symbol_cmap = True
    options.notdef_outline = True
    options.layout_features = []
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=keep)
    subsetter.subset(font)

    cmap = font["cmap"]
    order = font.getReverseGlyphMap()
    mapping = font.getBestCmap() or {}
    cmap.tables = [t for t in cmap.tables if t.platformID != 1]
    mac = CmapSubtable.newSubtable(0)
    mac.platformID, mac.platEncID, mac.language = 1, 0, 0
    mac.cmap = {c: g for c, g in mapping.items() if c < 256 and order[g] < 256}
    cmap.tables.append(mac)
    if not any(t.platformID == 3 and t.platEncID in (0, 1) and t.format == 4
               for t in cmap.tables):
        cmap.tables = [t for t in cmap.tables if (t.platformID, t.platEncID) != (3, 1)]
        ms = CmapSubtable.newSubtable(4)
        ms.platformID, ms.platEncID, ms.language = 3, 1, 0
        ms.cmap = {c: g for c, g in mapping.items() if c <= 0xFFFF}
        cmap.tables.append(ms)

    post = font["post"]
    if post.formatType != 2.0:
        post.formatType = 2.0
        post.extraNames = []
        post.mapping = {}
    font.save(dst)
    if os.path.getsize(dst) > reference.MAX_IMAGE_SIZE:
        return "still %d bytes after cutting down" % os.path.getsize(dst)
    return None


def check_adapted(binary, src, workdir, index):
    """(passed, detail, why it was skipped or None)."""
    label = "adapted " + src
    folder = os.path.join(workdir, str(index))
    os.mkdir(folder)
    dst = os.path.join(folder, os.path.basename(src))
    try:
        why = adapt(src, dst)
    except Exception as err:
        why = "fontTools could not adapt it: %r" % err
    if why:
        return False, "", "%s: skipped: %s" % (label, why)
    passed, detail, exp = compare(binary, dst, label)
    if passed and exp.exit_code != 0:
        # Adapted to no report (a bitmap-only font keeps no 'glyf'): nothing left to compare.
        return False, "", "%s: skipped: still stops (%s)" % (
            label, exp.console.decode("latin-1").strip())
    return passed, detail, None


def pick_evenly(items, limit):
    """`limit` items spread over the list (all of them when limit is negative)."""
    if limit < 0 or limit >= len(items):
        return list(items)
    return [items[i * len(items) // limit] for i in range(limit)]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("fontskim")
    parser.add_argument("--fonts", default="/usr/share/fonts")
    parser.add_argument("--adapt", type=int, default=-1,
                        help="how many fonts that fail the load checks to adapt (default all)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--show", type=int, default=5, help="failures shown in full")
    args = parser.parse_args(argv[1:])

    try:
        import fontTools.subset  # noqa: F401
        import fontTools.ttLib  # noqa: F401
    except ImportError:
        print("python3-fonttools is not installed: skipping")
        return SKIP
    fonts = find_fonts(args.fonts)
    if not fonts:
        print("no .ttf font under %s: skipping" % args.fonts)
        return SKIP
    binary = os.path.abspath(args.fontskim)
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # the subsetter's chatter

    failures = []
    real_reports = 0
    refused = []
    adapted = []
    skipped = []
    with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
        results = pool.map(compare, [binary] * len(fonts), fonts, fonts)
        for path, (passed, detail, exp) in zip(fonts, results):
            if not passed:
                failures.append(detail)
            if exp is not None and exp.exit_code == 0:
                real_reports += 1
            elif exp is not None and exp.console.startswith(b"Can't load the font."):
                refused.append(path)
        with tempfile.TemporaryDirectory(prefix="fontskim-crosscheck-") as workdir:
            chosen = pick_evenly(refused, args.adapt)
            results = pool.map(check_adapted, [binary] * len(chosen), chosen,
                               [workdir] * len(chosen), range(len(chosen)))
            for passed, detail, skip in results:
                if skip:
                    skipped.append(skip)
                    continue
                adapted.append(passed)
                if not passed:
                    failures.append(detail)

    for reason in skipped:
        print(reason)
    for detail in failures[:args.show]:
        sys.stdout.write(detail)
    if len(failures) > args.show:
        print("... and %d more failing fonts" % (len(failures) - args.show))
    print("real fonts: %d checked, %d with a full report; adapted fonts: %d checked, %d passed, "
          "%d skipped" % (len(fonts), real_reports, len(adapted), sum(adapted), len(skipped)))
    total = len(fonts) + len(adapted)
    print("crosscheck: %d passed, %d failed" % (total - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
