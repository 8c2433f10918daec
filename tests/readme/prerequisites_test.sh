#!/usr/bin/env bash
# The README's prerequisites line and the packages .ci/run installs are one list.
# Arguments: README.md, .ci/run.
set -u
readme=$1
ci=$2
from_readme=$(sed -n 's/^apt-get update && apt-get install //p' "$readme" | tr ' ' '\n' | sed '/^$/d')
from_ci=$(sed -n '/^packages=(/,/^)/p' "$ci" | sed '1d;$d' | tr ' ' '\n' | sed '/^$/d')
if [[ -z $from_readme || $from_readme != "$from_ci" ]]; then
  echo "FAIL: README.md installs"$'\n'"$from_readme"$'\n'"but .ci/run"$'\n'"$from_ci" >&2
  exit 1
fi
echo "prerequisites: README.md and .ci/run list the same packages"
