#!/usr/bin/env bash
# Runs a fontskim binary under valgrind memcheck on every installed TrueType font and on
# every saved fuzz input, in the classic run and under --json --any-font: no memcheck error, and
# exit code 0 or 1 for each.
#   memcheck.sh FONTSKIM SANITIZED DIR...      (SANITIZED: ON when the build uses the sanitizers)
set -uo pipefail
binary=$1
sanitized=$2
shift 2
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed"
  exit 77
fi
if [[ $sanitized == ON ]]; then
  echo "valgrind cannot run a sanitizer build"
  exit 77
fi

# A fontskim_fuzzer input holds a flags byte, a 2-byte big-endian word and the argument ahead of
# the font: memcheck gets the font alone. In the classic mode (the word's top two bits clear) the
# word is the argument's length; in the modes that read every font its low 6 bits are, and 12
# more bytes of choices follow it. The image fuzzer's inputs (image-*) are raw.
fonts=$(mktemp -d)
trap 'rm -rf "$fonts"' EXIT
font_of() {
  local word
  word=$(od -An -tu1 -j1 -N2 "$1" | awk '{ print $1 * 256 + $2 }')
  word=${word:-0}
  if ((word >= 0x4000)); then
    tail -c +$((16 + (word & 0x3F))) "$1"
  else
    tail -c +$((4 + word)) "$1"
  fi
}

files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(
  find /usr/share/fonts -type f -iname '*.ttf' -print0 2>/dev/null)
for dir in "$@"; do
  while IFS= read -r -d '' file; do
    name=$(basename "$file")
    if [[ $name == image-* ]]; then
      files+=("$file")
    else
      font_of "$file" >"$fonts/$(basename "$dir")-$name"
      files+=("$fonts/$(basename "$dir")-$name")
    fi
  done < <(find "$dir" -type f ! -name '.*' -print0)
done
echo "checking ${#files[@]} files"

check() {
  local log
  for options in "" "--any-font --json"; do
    # shellcheck disable=SC2086 # the options split as words
    log=$(valgrind -q --error-exitcode=99 --leak-check=no "$1" $options "$2" 2>&1 >/dev/null)
    local rc=$?
    if ((rc != 0 && rc != 1)); then
      printf 'FAIL (exit %d, %s): %s\n%s\n' "$rc" "${options:-classic}" "$2" "$log" |
        grep -v '^[╔║╚+|]'
      return 1
    fi
  done
}
export -f check
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'check "$0" "$1"' "$binary"
