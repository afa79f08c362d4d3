# Shared by the scripts of the cluster tests. A test that lacks a program
# ends with status 77, which CTest reports as skipped.

readonly SKIPPED=77
PATH=$PATH:/usr/sbin:/sbin

# Files whose end a failing test shows, such as daemon logs.
post_mortem=()

# require "DEBIAN PACKAGES" PROGRAM...: skip the test, saying why, unless
# every program is installed.
require() {
  local packages=$1 missing=() program
  shift
  for program in "$@"; do
    command -v "$program" >/dev/null 2>&1 || missing+=("$program")
  done
  [ ${#missing[@]} -eq 0 ] || skip "${missing[*]} not installed (Debian: apt-get install $packages)"
}

# skip REASON: end the test as skipped; in CI, where every part is
# installed, as failed.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $1, in CI" >&2
    exit 1
  fi
  echo "skipped: $1"
  exit "$SKIPPED"
}

fail() {
  echo "FAIL: $*" >&2
  local file
  for file in "${post_mortem[@]}"; do
    [ -f "$file" ] && { echo "--- end of $file" >&2; tail -n 20 "$file" >&2; }
  done
  exit 1
}

# wait_for SECONDS COMMAND...: poll until the command succeeds.
wait_for() {
  local tries=$(($1 * 5))
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.2
  done
}
