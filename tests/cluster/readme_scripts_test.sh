#!/usr/bin/env bash
# The README shows each shipped script, and each example output named here,
# verbatim, as a code block indented by four blanks, so that what a reader
# copies is what the tests run.
# Usage: readme_scripts_test.sh README SCRIPT...
set -euo pipefail
readme=$(<"$1")
shift
status=0
for script in "$@"; do
  block=$(sed 's/^./    &/' "$script")
  if [[ $readme != *$'\n'"$block"$'\n'* ]]; then
    echo "FAIL: the README does not show $script as it is:" >&2
    echo "$block" >&2
    status=1
  fi
done
exit "$status"
