# Shared by the scripts of the cluster tests. A test that lacks a program
# ends with status 77, which CTest reports as skipped.

readonly SKIPPED=77
PATH=$PATH:/usr/sbin:/sbin

# A command that fails where no check looks at it ends a `set -e` test: say
# which command and where, so that no test fails in silence.
set -o errtrace
trap 'echo "FAIL: ${BASH_SOURCE[0]}:$LINENO: $BASH_COMMAND ended with status $?" >&2' ERR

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

# expect_refused WORK SCRIPT "ARGS|MESSAGE"...: for each case, the script run
# with ARGS (split at blanks; none when empty) ends with a status other than
# 0, prints nothing on standard output and says MESSAGE on standard error.
# WORK is a folder for its output.
expect_refused() {
  local work=$1 script=$2 case inputs message status
  shift 2
  for case in "$@"; do
    IFS='|' read -r inputs message <<<"$case"
    status=0
    # shellcheck disable=SC2086
    sh "$script" $inputs >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -ne 0 ] || fail "status 0 on '$inputs'"
    [ ! -s "$work/out" ] || fail "output on '$inputs': $(cat "$work/out")"
    grep -qF -- "$message" "$work/err" || fail "on '$inputs', not '$message': $(cat "$work/err")"
    echo "'$inputs': $(cat "$work/err")"
  done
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

# tool_on_path DIR PROGRAM [EMULATOR...]: DIR/<PROGRAM's name> runs PROGRAM;
# in a cross build, through the emulator the build names.
tool_on_path() {
  local dir=$1 program=$2 link
  shift 2
  link=$dir/$(basename "$program")
  if [ $# -eq 0 ]; then
    ln -s "$program" "$link"
  else
    printf '#!/bin/bash\nexec %s"$@"\n' "$(printf '%q ' "$@" "$program")" >"$link"
    chmod +x "$link"
  fi
}

# png_size FILE: "WIDTH HEIGHT" of a PNG whose signature, first chunk (IHDR)
# and last chunk (IEND) are in place; fails otherwise.
png_size() {
  local bytes
  bytes=$(od -An -tx1 -N 24 "$1" | tr -d ' \n')
  [ "${bytes:0:16}" = 89504e470d0a1a0a ] || fail "$1 has no PNG signature: ${bytes:0:16}"
  [ "${bytes:24:8}" = 49484452 ] || fail "$1 does not start with an IHDR chunk"
  [ "$(tail -c 12 "$1" | od -An -tx1 | tr -d ' \n')" = 0000000049454e44ae426082 ] || fail "$1 does not end with IEND"
  echo "$((16#${bytes:32:8})) $((16#${bytes:40:8}))"
}

# gnuplot_recorder DIR [FORMAT]: DIR/bin/gnuplot runs a recipe's program with
# the real gnuplot, then writes the plot's data table to DIR/table.txt (y in
# FORMAT, "%.6f" by default); it keeps the program in DIR/program.gp and its
# arguments in DIR/args.txt, one a line.
gnuplot_recorder() {
  local dir=$1 format=${2:-%.6f} real
  real=$(type -P gnuplot)
  mkdir -p "$dir/bin"
  cat >"$dir/bin/gnuplot" <<EOF
#!/bin/sh
[ "\$1" = -c ] || { echo "gnuplot stand-in: expected -c PROGRAM" >&2; exit 1; }
cp "\$2" "$dir/program.gp"
printf 'set output\nset format y "%s"\nset table "%s"\nreplot\nunset table\n' "$format" "$dir/table.txt" >>"$dir/program.gp"
shift 2
printf '%s\n' "\$@" >"$dir/args.txt"
exec "$real" -c "$dir/program.gp" "\$@"
EOF
  chmod +x "$dir/bin/gnuplot"
}

# expect_kept_on_failure OUT COMMAND...: the command fails, and OUT (which
# exists) is as it was, with nothing left beside it.
expect_kept_on_failure() {
  local out=$1 before status=0
  shift
  before=$(od -An -tx1 "$out")
  "$@" >/dev/null 2>&1 || status=$?
  [ "$status" -ne 0 ] || fail "status 0 from $*"
  [ "$(od -An -tx1 "$out")" = "$before" ] || fail "$out changed by a failing $*"
  ! ls "$out".* >/dev/null 2>&1 || fail "left beside $out by $*: $(ls "$out".*)"
  echo "kept $out: $*"
}
