#!/usr/bin/env bash
# The README's two batch commands, as they stand there, on a folder of mixed fonts: fonts of one
# file name in different folders (one reported and one refused, two reported), odd file names,
# files cut short, an empty file, fonts without 'glyf' and without 'post'. The folder stands in
# for /usr/share/fonts and the built binary for the installed fontskim.
# Arguments: README.md, the fontskim binary, the build's sample font. Exit 77: a tool is missing.
set -u
readme=$1
binary=$2
sample=$3
for tool in awk cmp find head mkdir mktemp mv rm sed sort tr uniq xargs; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

failures=0
Fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The fenced block between <!-- batch:NAME --> and <!-- /batch:NAME -->, folder put in place.
Block() {
  local text
  text=$(awk -v name="$1" '
    $0 == "<!-- batch:" name " -->" { inside = 1; next }
    $0 == "<!-- /batch:" name " -->" { inside = 0 }
    inside && !/^```/' "$readme")
  if [[ $text != *"/usr/share/fonts"* || $text != *fontskim* ]]; then
    echo "FAIL: README.md has no batch:$1 block that runs fontskim on /usr/share/fonts" >&2
    exit 1
  fi
  printf '%s\n' "${text//\/usr\/share\/fonts/fonts}"
}
count_command=$(Block count)
report_command=$(Block report)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir bin && ln -s "$binary" bin/fontskim
export PATH="$work/bin:$PATH"

newline_name=$'fonts/e/new\nline.ttf'
reported=(fonts/a/Vera.ttf fonts/c/Same.ttf fonts/d/Same.ttf "fonts/e/It's a \"font\" & more.ttf"
  "$newline_name")
refused=(fonts/b/Vera.ttf fonts/f/cut.ttf fonts/f/cut-in-post.TTF fonts/g/empty.ttf
  fonts/g/NoGlyf.ttf fonts/h/no-post.ttf)
mkdir -p fonts/{a,b,c,d,e,f,g,h}
for font in "${reported[@]}"; do cp "$sample" "$font"; done
# The tag renamed in the table directory: the table is absent.
LC_ALL=C sed 's/glyf/gly_/' "$sample" >fonts/b/Vera.ttf
LC_ALL=C sed 's/glyf/gly_/' "$sample" >fonts/g/NoGlyf.ttf
LC_ALL=C sed 's/post/pos_/' "$sample" >fonts/h/no-post.ttf
head -c 200 "$sample" >fonts/f/cut.ttf
head -c 850 "$sample" >fonts/f/cut-in-post.TTF  # the report stops at its last field
: >fonts/g/empty.ttf
echo "not a font" >fonts/h/notes.txt
cmp -s "$sample" fonts/b/Vera.ttf && { echo "FAIL: no 'glyf' tag in $sample" >&2; exit 1; }

# Every outcome counted as it is; the TrueType check's message without the file name.
expected_counts="5 report
1 Error code: 10005
1 Error code: 10007
2 doesn't appear to contain a TrueType font.
1 Can't find the 'post' table.
1 The 'post' table runs past the end of the file."
counts=$(bash -c "$count_command" 2>&1 | sed 's/^ *//' | LC_ALL=C sort)
if [[ $counts != "$(LC_ALL=C sort <<<"$expected_counts")" ]]; then
  Fail "the count command gives"$'\n'"$counts"$'\n'"instead of"$'\n'"$expected_counts"
fi

# Each reported font has its own report, the one fontskim gives it; no refused font has one, and
# nothing else is left in reports/.
CheckReports() {
  local font listed=() expected_files
  for font in "${reported[@]}"; do
    if [[ ! -f "reports/$font.txt" ]]; then
      Fail "$1: no report of $font"
    elif ! cmp -s "reports/$font.txt" <(fontskim "$font" 2>/dev/null); then
      Fail "$1: the report of $font is not its own"
    fi
    listed+=("reports/$font.txt")
  done
  for font in "${refused[@]}"; do
    [[ -e "reports/$font.txt" ]] && Fail "$1: the refused $font has a report"
    grep -qFx "refused: $font" <<<"$output" || Fail "$1: $font is not named as refused"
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
# A font refused now loses its own report of the earlier run, and only that one.
: >fonts/c/Same.ttf
reported=(fonts/a/Vera.ttf fonts/d/Same.ttf "fonts/e/It's a \"font\" & more.ttf" "$newline_name")
refused+=(fonts/c/Same.ttf)
output=$(bash -c "$report_command" 2>&1)
CheckReports "run after a font was emptied"

((failures == 0)) || exit 1
echo "README batch commands: counts and reports as expected"
