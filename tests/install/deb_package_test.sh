#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package that lintian accepts (`--fail-on error,warning`): the
# tool, stripped, and its compressed manual page, in section utils, with a Debian changelog and
# copyright file; the package, the banner, the manual page and the changelog all give the
# project's version; a static binary depends on nothing and carries the lintian override that
# says why, a dynamic one depends on what dpkg-shlibdeps finds; and the tool runs once unpacked.
# Exit 77 (skipped) when dpkg-deb is not installed.
# Arguments: CPACK BUILD_DIR VERSION STATIC(ON|OFF) MANUAL_SOURCE
set -u
cpack=$1 build=$2 version=$3 static=$4 manual=$5
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed"; exit 77; }
command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (apt-get install lintian)" >&2; exit 1; }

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

# lintian's verdict first: it names every fault Debian's policy would see.
if ! lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
  fail "lintian rejects the package:"
  grep -v '^running with root privileges' "$work/lintian.log" >&2
fi

dpkg-deb -c "$deb" >"$work/contents" || { echo "FAIL: dpkg-deb -c $deb" >&2; exit 1; }
override=./usr/share/lintian/overrides/fontskim
for path in ./usr/bin/fontskim ./usr/share/man/man1/fontskim.1.gz \
  ./usr/share/doc/fontskim/changelog.gz ./usr/share/doc/fontskim/copyright; do
  awk '{print $NF}' "$work/contents" | grep -qx -- "$path" || fail "the package lacks $path"
done

[[ $(dpkg-deb -f "$deb" Package) == fontskim ]] || fail "the package is not named fontskim"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] ||
  fail "the package's version is $(dpkg-deb -f "$deb" Version), wanted $version"
[[ $(dpkg-deb -f "$deb" Section) == utils ]] || fail "the package's section is not utils"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "the package names no maintainer"
[[ -n $(dpkg-deb -f "$deb" Description) ]] || fail "the package has no description"

dpkg-deb -x "$deb" "$work/root" || { echo "FAIL: dpkg-deb -x $deb" >&2; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
if [[ $static == ON ]]; then
  [[ -z $depends ]] || fail "the static binary's package depends on something: $depends"
  grep -qx "fontskim: statically-linked-binary \[usr/bin/fontskim\]" "$work/root/$override" ||
    fail "the static binary's package has no lintian override for it"
else
  for library in libc6 libstdc++6; do
    [[ $depends == *"$library "* ]] || fail "the package does not depend on $library (Depends: $depends)"
  done
  [[ -e $work/root/$override ]] && fail "the dynamic binary's package keeps the static link's override"
fi

# The manual page is the source's, and it and the changelog's latest entry name this version.
page=$work/root/usr/share/man/man1/fontskim.1.gz
gzip -dc "$page" | cmp -s - "$manual" || fail "the packaged manual page differs from $manual"
gzip -dc "$page" | grep -q "^\.TH FONTSKIM 1 [0-9-]* \"fontskim $version\"" ||
  fail "the manual page's .TH line does not name version $version"
gzip -dc "$work/root/usr/share/doc/fontskim/changelog.gz" | head -n 1 |
  grep -q "^fontskim ($version) " || fail "the changelog's latest entry is not version $version"

# The packaged binary runs: no argument gives the banner with this version, the usage text and
# exit status 1.
"$work/root/usr/bin/fontskim" >"$work/stdout" 2>"$work/stderr" </dev/null
rc=$?
[[ $rc -eq 1 ]] || fail "the packaged fontskim exits with $rc, wanted 1"
[[ -s $work/stdout ]] && fail "the packaged fontskim writes on standard output without an argument"
grep -q "FONTSKIM requires a single argument" "$work/stderr" ||
  fail "the packaged fontskim shows no usage text"
grep -q " FontSkim $version " "$work/stderr" || fail "the banner does not name version $version"

[[ $failures -eq 0 ]] || exit 1
echo "Debian package: $(basename "$deb") passed lintian --fail-on error,warning and every check"
