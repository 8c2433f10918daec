#!/usr/bin/env bash
# Installs the build into a temporary prefix, then checks what landed there: the binary runs
# from its installed place (usage text, and a full report on the sample font when the build
# made one) and the manual page is in man1, compressed but unchanged.
# Arguments: CMAKE BUILD_DIR BINDIR MANDIR MANUAL_SOURCE SAMPLE_FONT
set -u
cmake=$1 build=$2 bindir=$3 mandir=$4 manual=$5 sample=$6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

prefix=$work/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi
fontskim=$prefix/$bindir/fontskim
[[ -x $fontskim ]] || { echo "FAIL: $fontskim is not an installed executable" >&2; exit 1; }

# Runs the installed binary with the given arguments in directory $run_in; sets rc and leaves
# its channels in $work/out and $work/err.
run_in=$work
run() {
  (cd "$run_in" && "$fontskim" "$@" >"$work/out" 2>"$work/err" </dev/null)
  rc=$?
}

crlf() { printf '%s\r\n' "$@"; }

crlf "   FONTSKIM requires a single argument giving the name of a file containing a" \
  "TrueType font." \
  "   FONTSKIM displays the values of the fields in the font that specify" \
  "attributes of the font, some of which are relevant to its classification by" \
  "Windows (e.g. its weight, whether it is italic, whether it is proportional)." \
  "   For each field, its offset from the beginning of the font file is also" \
  "shown." \
  "   The output may be redirected to a file." >"$work/usage"

# Every way of breaking the one-argument rule: the banner's four rows, then the usage text, on
# standard error; nothing on standard output; exit status 1.
usage_cases=("none" "two:a.ttf b.ttf" "slash-question:/?" "question:?")
for case in "${usage_cases[@]}"; do
  label=${case%%:*}
  if [[ $case == *:* ]]; then read -r -a args <<<"${case#*:}"; else args=(); fi
  run "${args[@]}"
  [[ $rc -eq 1 ]] || fail "usage ($label): exit status $rc, wanted 1"
  [[ -s $work/out ]] && fail "usage ($label): standard output is not empty"
  tail -n +5 "$work/err" | cmp -s - "$work/usage" ||
    fail "usage ($label): standard error after the banner is not the usage text"
  [[ $(head -n 4 "$work/err" | grep -c $'\r$') -eq 4 ]] ||
    fail "usage ($label): the banner is not four CR LF rows"
done

# The sample font: a complete report on standard output, only the banner on standard error.
if [[ -f $sample ]]; then
  cp "$sample" "$work/sample.ttf"
  run sample.ttf
  [[ $rc -eq 0 ]] || fail "sample: exit status $rc, wanted 0; standard error: $(tail -n +5 "$work/err")"
  [[ $(wc -l <"$work/err") -eq 4 ]] || fail "sample: standard error holds more than the banner"
  head -n 1 "$work/out" | cmp -s - <(crlf "File name:        SAMPLE.TTF") ||
    fail "sample: the first report line does not name SAMPLE.TTF"
  sed -n '5,8p' "$work/out" | cmp -s - <(crlf "" \
    "The hex number in brackets at the beginning of the line is the offset of the" \
    "field from the beginning of the font file." "") ||
    fail "sample: heading lines 5 to 8 are wrong"
  # The report ends with the isFixedPitch line, every line in CR LF.
  [[ $(wc -l <"$work/out") -eq 22 ]] || fail "sample: the report has $(wc -l <"$work/out") lines, wanted 22"
  grep -qv $'\r$' "$work/out" && fail "sample: a report line does not end in CR LF"
  tail -n 1 "$work/out" | grep -Eq $'^\\[[0-9A-F]{8}\\] \'post\' table \'isFixedPitch\': (true|false)\r$' ||
    fail "sample: the last line is not the isFixedPitch line"
else
  echo "note: no sample font at $sample; the report run is left out"
fi

# The manual page, in man1, compressed, and the one in the source tree.
page=$prefix/$mandir/man1/fontskim.1.gz
if [[ ! -f $page ]]; then
  fail "the manual page is not installed at $page"
elif ! gzip -dc "$page" | cmp -s - "$manual"; then
  fail "the installed manual page differs from $manual"
fi

[[ $failures -eq 0 ]] || exit 1
echo "installed tree: all checks passed"
