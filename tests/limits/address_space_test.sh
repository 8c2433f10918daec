#!/usr/bin/env bash
# Runs fontskim on Vera.ttf under `ulimit -v 4096`: exit code 0 and the report's first line.
#   address_space_test.sh FONTSKIM STATIC      (STATIC: ON when the binary is linked statically)
set -uo pipefail
binary=$1
static=$2
font=/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf
if [[ ! -r $font ]]; then
  echo "the Bitstream Vera fonts (ttf-bitstream-vera) are not installed: skipping"
  exit 77
fi
# A dynamically linked binary (the sanitizer builds') needs its shared libraries' address space.
if [[ $static != ON ]]; then
  echo "the binary is not linked statically: skipping"
  exit 77
fi

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
bash -c 'ulimit -v 4096; exec "$0" "$1"' "$binary" "$font" >"$out" 2>"$err"
rc=$?
if ((rc != 0)); then
  echo "FAIL: exit code $rc under ulimit -v 4096"
  grep -av '^[╔║╚]' "$err"
  exit 1
fi
first=$(head -n 1 "$out" | tr -d '\r')
expected="File name:        ${font^^}"
if [[ $first != "$expected" ]]; then
  printf 'FAIL: first line\n  got:      %s\n  expected: %s\n' "$first" "$expected"
  exit 1
fi
echo "reported under ulimit -v 4096"
