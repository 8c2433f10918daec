#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package that holds the tool and its manual page, in section
# utils, and whose tool runs once unpacked. Exit 77 (skipped) when dpkg-deb is not installed.
# Arguments: CPACK BUILD_DIR
set -u
cpack=$1 build=$2
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack -G DEB failed" >&2
  exit 1
fi
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: cpack made no single .deb" >&2; exit 1; }
deb=${debs[0]}

dpkg-deb -c "$deb" >"$work/contents" || { echo "FAIL: dpkg-deb -c $deb" >&2; exit 1; }
for path in ./usr/bin/fontskim ./usr/share/man/man1/fontskim.1; do
  awk '{print $NF}' "$work/contents" | grep -qx -- "$path" || fail "the package lacks $path"
done

[[ $(dpkg-deb -f "$deb" Package) == fontskim ]] || fail "the package is not named fontskim"
[[ $(dpkg-deb -f "$deb" Section) == utils ]] || fail "the package's section is not utils"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "the package names no maintainer"
[[ -n $(dpkg-deb -f "$deb" Description) ]] || fail "the package has no description"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libc6* ]] || fail "the package does not depend on libc6 (Depends: $depends)"

# The packaged binary runs: no argument gives the usage text and exit status 1.
dpkg-deb -x "$deb" "$work/root" || { echo "FAIL: dpkg-deb -x $deb" >&2; exit 1; }
"$work/root/usr/bin/fontskim" >"$work/stdout" 2>"$work/stderr" </dev/null
rc=$?
[[ $rc -eq 1 ]] || fail "the packaged fontskim exits with $rc, wanted 1"
[[ -s $work/stdout ]] && fail "the packaged fontskim writes on standard output without an argument"
grep -q "FONTSKIM requires a single argument" "$work/stderr" ||
  fail "the packaged fontskim shows no usage text"

[[ $failures -eq 0 ]] || exit 1
echo "Debian package: $(basename "$deb") passed"
