#!/usr/bin/env bash
# The Slurm tests, run by an ordinary user (as root: by uid 65534, with
# setpriv), end at once as skipped with their reason, not after slurmd's
# refusal and a minute's wait: status 77 within 20 s, and the reason as the
# last line of their output.
# Usage: slurm_needs_root_test.sh TEST_SCRIPT...
set -euo pipefail
here=$(dirname "$0")
. "$here/common.sh"

# (The job-array test looks for objdump before it starts the cluster.)
require binutils objdump

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  require util-linux setpriv
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# The scripts run from a copy that any user can read, wherever the sources
# are; their temporary folder is one any user can write.
work=$(mktemp -d "${TMPDIR:-/tmp}/needs-root-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 755 "$work/scripts"
mkdir -m 1777 "$work/tmp"
chmod 755 "$work"
cp "$here"/*.sh "$work/scripts/"
chmod 644 "$work"/scripts/*
for script in "$@"; do
  status=0
  # Not in CI's mode, in which a skip is a failure; arguments that the
  # script never reaches.
  timeout 20 "${as_user[@]}" env -u CI TMPDIR="$work/tmp" bash "$work/scripts/$(basename "$script")" \
    unused unused unused \
    >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq "$SKIPPED" ] ||
    fail "$(basename "$script") ended with status $status (124: still running after 20 s): $(cat "$work/out" "$work/err")"
  last=$(tail -n 1 "$work/out")
  [ "$last" = "skipped: the single-node Slurm needs root" ] || fail "$(basename "$script") said: $last"
  [ ! -s "$work/err" ] || fail "$(basename "$script") wrote on standard error: $(cat "$work/err")"
  echo "$(basename "$script"): $last"
done
