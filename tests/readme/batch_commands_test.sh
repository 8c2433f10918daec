#!/usr/bin/env bash
# The README's three batch commands, as they stand there, on a folder of mixed fonts: TrueType
# fonts of one file name in different folders, odd file names, a CFF font and a WOFF font (when
# fontTools can build them), collections, files cut short, an empty file, fonts without 'glyf' or
# 'post', a file that is no font and a name that leads to no file. The folder stands in for /usr/share/fonts and
# the built binary for the installed fontskim.
# Arguments: README.md, the fontskim binary, the build's sample font. Exit 77: a tool is missing.
set -u
readme=$1
binary=$2
sample=$3
for tool in awk cmp find head jq ln mkdir mktemp mv python3 rm sed sort tr uniq xargs; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

failures=0
Fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The fenced block between <!-- batch:NAME --> and <!-- /batch:NAME -->, folder put in place.
# It must hold each of the further arguments.
Block() {
  local name=$1 text word
  shift
  text=$(awk -v name="$name" '
    $0 == "<!-- batch:" name " -->" { inside = 1; next }
    $0 == "<!-- /batch:" name " -->" { inside = 0 }
    inside && !/^```/' "$readme")
  for word in "$@"; do
    if [[ $text != *"$word"* ]]; then
      echo "FAIL: README.md has no batch:$name block with $word" >&2
      exit 1
    fi
  done
  printf '%s\n' "${text//\/usr\/share\/fonts/fonts}"
}
json_command=$(Block json /usr/share/fonts "fontskim --json" fonts.jsonl)
count_command=$(Block count fonts.jsonl jq)
report_command=$(Block report /usr/share/fonts "fontskim --any-font")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir bin && ln -s "$binary" bin/fontskim
export PATH="$work/bin:$PATH"

# A collection of the given fonts: the 'ttcf' header, then each font with its table offsets moved
# by where it now starts.
MakeCollection() {
  python3 - "$@" <<'EOF'
import struct
import sys

fonts = [bytearray(open(name, "rb").read()) for name in sys.argv[2:]]
starts, at = [], 12 + 4 * len(fonts)
for font in fonts:
    at = (at + 3) & ~3
    starts.append(at)
    at += len(font)
data = bytearray(b"ttcf" + struct.pack(">II", 0x00010000, len(fonts)))
for start in starts:
    data += struct.pack(">I", start)
for font, start in zip(fonts, starts):
    for record in range(struct.unpack_from(">H", font, 4)[0]):
        place = 12 + 16 * record + 8
        struct.pack_into(">I", font, place, struct.unpack_from(">I", font, place)[0] + start)
    data += bytes(start - len(data)) + font
open(sys.argv[1], "wb").write(data)
EOF
}

# A small font with CFF outlines, built by fontTools (Debian's python3-fonttools).
MakeCffFont() {
  local python
  for python in /usr/bin/python3 python3; do
    "$python" - "$1" 2>/dev/null <<'EOF' && return 0
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen

builder = FontBuilder(1000, isTTF=False)
builder.setupGlyphOrder([".notdef", "A"])
builder.setupCharacterMap({0x41: "A"})
pen = T2CharStringPen(600, None)
pen.moveTo((100, 0))
pen.lineTo((500, 0))
pen.lineTo((300, 700))
pen.closePath()
notdef = T2CharStringPen(500, None).getCharString()
builder.setupCFF("FontSkimCFF-Bold", {"FullName": "FontSkim CFF Bold"},
                 {".notdef": notdef, "A": pen.getCharString()}, {})
builder.setupHorizontalMetrics({".notdef": (500, 0), "A": (600, 100)})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "FontSkim CFF", "styleName": "Bold",
                        "fullName": "FontSkim CFF Bold"})
builder.setupOS2(usWeightClass=700, fsSelection=0x20)
builder.setupPost()
builder.font["head"].macStyle = 1
builder.save(sys.argv[1])
EOF
  done
  return 1
}

# The font given, wrapped as WOFF 1.0 by fontTools: a web font, which only the options read.
MakeWoffFont() {
  local python
  for python in /usr/bin/python3 python3; do
    "$python" - "$1" "$2" 2>/dev/null <<'EOF' && return 0
import sys
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
font.flavor = "woff"
font.save(sys.argv[2])
EOF
  done
  return 1
}

newline_name=$'fonts/e/new\nline.ttf'
# Read to the end of every face's report by fontskim --any-font, and what the classic run answers.
reported=(fonts/a/Vera.ttf fonts/c/Same.ttf fonts/d/Same.ttf "fonts/e/It's a \"font\" & more.ttf"
  "$newline_name" fonts/b/Vera.ttf fonts/g/NoGlyf.ttf fonts/i/Pair.ttc)
# Stopped, with the message --json gives.
declare -A stopped=(
  [fonts/f/cut.ttf]="Can't find the 'name' table."
  [fonts/f/cut-in-post.TTF]="The 'post' table runs past the end of the file."
  [fonts/g/empty.ttf]="The file doesn't contain a TrueType font."
  [fonts/h/no-post.ttf]="Can't find the 'post' table."
  [fonts/j/text.ttf]="The file doesn't contain a TrueType font."
  [fonts/j/missing.ttf]="File not found."
  [fonts/j/BadFace.ttc]="Can't find the 'post' table.")
# Passed over, without a line, when the folder is read whole: no font's first bytes, or a link.
passed_over=(fonts/g/empty.ttf fonts/j/text.ttf fonts/j/missing.ttf)
expected_counts="5 report
2 doesn't appear to contain a TrueType font.
1 Error code: 10007
2 Error code: 10005
1 Can't find the 'post' table.
1 The 'post' table runs past the end of the file."

mkdir -p fonts/{a,b,c,d,e,f,g,h,i,j}
for font in "${reported[@]::5}"; do cp "$sample" "$font"; done
# The tag renamed in the table directory: the table is absent.
LC_ALL=C sed 's/glyf/gly_/' "$sample" >fonts/b/Vera.ttf
LC_ALL=C sed 's/glyf/gly_/' "$sample" >fonts/g/NoGlyf.ttf
LC_ALL=C sed 's/post/pos_/' "$sample" >fonts/h/no-post.ttf
head -c 200 "$sample" >fonts/f/cut.ttf
head -c 850 "$sample" >fonts/f/cut-in-post.TTF  # the report stops at its last field
: >fonts/g/empty.ttf
echo "not a font" >fonts/h/notes.txt
echo "not a font" >fonts/j/text.ttf
ln -s gone.ttf fonts/j/missing.ttf
cmp -s "$sample" fonts/b/Vera.ttf && { echo "FAIL: no 'glyf' tag in $sample" >&2; exit 1; }
MakeCollection fonts/i/Pair.ttc "$sample" fonts/g/NoGlyf.ttf &&
  MakeCollection fonts/j/BadFace.ttc "$sample" fonts/h/no-post.ttf ||
  { echo "FAIL: the collections could not be built" >&2; exit 1; }
if MakeCffFont fonts/i/Sample.otf; then
  reported+=(fonts/i/Sample.otf)
  expected_counts+=$'\n'"1 Error code: 10006"
else
  echo "fontTools cannot build a CFF font: the folder has none"
fi
if MakeWoffFont "$sample" fonts/i/Sample.woff; then
  reported+=(fonts/i/Sample.woff)
  expected_counts=${expected_counts/2 Error code: 10005/3 Error code: 10005}
else
  echo "fontTools cannot build a WOFF font: the folder has none"
fi
every_font=("${reported[@]}" "${!stopped[@]}")
# The files the JSON command reads: every one but those the folder's reading passes over.
read_fonts=()
for font in "${every_font[@]}"; do
  [[ " ${passed_over[*]} " == *" $font "* ]] || read_fonts+=("$font")
done

# Every face of every font in fonts.jsonl, as fontskim --json writes it for that file alone, and
# nothing else; the fonts whose reading stopped named with their message.
output=$(bash -c "$json_command" 2>&1)
expected_output=$(for font in "${!stopped[@]}"; do
  [[ " ${passed_over[*]} " == *" $font "* ]] || echo "$font: ${stopped[$font]}"
done)
if [[ $(LC_ALL=C sort <<<"$output") != "$(LC_ALL=C sort <<<"$expected_output")" ]]; then
  Fail "the JSON command gives"$'\n'"$output"$'\n'"instead of"$'\n'"$expected_output"
fi
expected_json=$(for font in "${read_fonts[@]}"; do fontskim --json -- "$font"; done)
if [[ $(LC_ALL=C sort fonts.jsonl) != "$(LC_ALL=C sort <<<"$expected_json")" ]]; then
  Fail "fonts.jsonl holds"$'\n'"$(cat fonts.jsonl)"$'\n'"instead of"$'\n'"$expected_json"
fi

# Each file counted once, by what the classic run answers for it: its exit code 0, or else the
# first line after the banner, the TrueType check's message without the file name.
counts=$(bash -c "$count_command" 2>&1 | sed 's/^ *//' | LC_ALL=C sort)
if [[ $counts != "$(LC_ALL=C sort <<<"$expected_counts")" ]]; then
  Fail "the count command gives"$'\n'"$counts"$'\n'"instead of"$'\n'"$expected_counts"
fi
classic_counts=$(for font in "${read_fonts[@]}"; do
  if err=$(fontskim "$font" 2>&1 >/dev/null); then echo report
  else printf '%s\n' "$err" | tr -d '\r' | sed -n "5{s/^Can.t load the font\.  //
      s/^.* \(doesn.t appear to contain a TrueType font\.\)\$/\1/;p;}"
  fi
done | sort | uniq -c | sed 's/^ *//' | LC_ALL=C sort)
[[ $counts == "$classic_counts" ]] ||
  Fail "the classic runs themselves give"$'\n'"$classic_counts"$'\n'"but the count"$'\n'"$counts"

# Each font read whole has its own report, the one fontskim --any-font gives it; no other font
# has one, each is named as failed, and nothing else is left in reports/.
CheckReports() {
  local font listed=() expected_files
  for font in "${reported[@]}"; do
    if [[ ! -f "reports/$font.txt" ]]; then
      Fail "$1: no report of $font"
    elif ! cmp -s "reports/$font.txt" <(fontskim --any-font -- "$font" 2>/dev/null); then
      Fail "$1: the report of $font is not its own"
    fi
    listed+=("reports/$font.txt")
  done
  for font in "${!stopped[@]}"; do
    [[ -e "reports/$font.txt" ]] && Fail "$1: the failed $font has a report"
    grep -qFx "failed: $font" <<<"$output" || Fail "$1: $font is not named as failed"
  done
  expected_files=$(printf '%s\0' "${listed[@]}" | LC_ALL=C sort -z | tr '\0' '|')
  if [[ $(find reports -type f -print0 | LC_ALL=C sort -z | tr '\0' '|') != "$expected_files" ]]
  then
    Fail "$1: reports/ holds"$'\n'"$(find reports -type f)"
  fi
}
output=$(bash -c "$report_command" 2>&1)
CheckReports "first run"
# A second run over the same fonts keeps every report.
output=$(bash -c "$report_command" 2>&1)
CheckReports "second run"
# A font that fails now loses its own report of the earlier run, and only that one.
: >fonts/c/Same.ttf
reported=(fonts/a/Vera.ttf fonts/d/Same.ttf "${reported[@]:3}")
stopped[fonts/c/Same.ttf]="The file doesn't contain a TrueType font."
output=$(bash -c "$report_command" 2>&1)
CheckReports "run after a font was emptied"

((failures == 0)) || exit 1
echo "README batch commands: the JSON, the counts and the reports as expected"
