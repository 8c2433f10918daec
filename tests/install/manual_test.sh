#!/usr/bin/env bash
# The manual page renders without warnings: `groff -ww -man -z` prints nothing.
# Exit 77 (skipped) when groff is not installed. Argument: the page.
set -u
page=$1
command -v groff >/dev/null || { echo "groff is not installed"; exit 77; }
messages=$(groff -ww -man -z "$page" 2>&1)
rc=$?
if [[ $rc -ne 0 || -n $messages ]]; then
  echo "FAIL: groff -ww -man -z $page (status $rc):" >&2
  echo "$messages" >&2
  exit 1
fi
# Every section a user looks for is there.
for section in NAME SYNOPSIS DESCRIPTION OPTIONS REPORT "EXIT STATUS" DIAGNOSTICS EXAMPLES "SEE ALSO"; do
  grep -Eq "^\\.SH \"?$section\"?\$" "$page" || { echo "FAIL: no $section section" >&2; exit 1; }
done
echo "manual page: renders cleanly"
