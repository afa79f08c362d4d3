#!/usr/bin/env bash
# The Lmod module file that cmake --install writes: installed into a
# temporary prefix, loaded by Lmod in a clean shell, it puts that prefix's
# opsieve and opsieve-functions on the PATH and their manual pages on the
# MANPATH; unloaded, neither.
# Usage: module_test.sh CMAKE BUILD_DIR EXAMPLES
set -euo pipefail
cmake=$1 build=$2 examples=$3
here=$(dirname "$0")
. "$here/common.sh"

lmod_init=${LMOD_PKG:-/usr/share/lmod/lmod}/init/bash
[ -f "$lmod_init" ] || skip "Lmod not installed, no $lmod_init (Debian: apt-get install lmod)"
require man-db man

work=$(mktemp -d "${TMPDIR:-/tmp}/module-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
  fail "cmake --install: $(cat "$work/install.log")"
echo "module file:"
cat "$prefix"/share/modulefiles/opsieve-lapstat/*.lua

# A user's shell: nothing set up but Lmod, and a home of its own for Lmod's
# cache.
mkdir "$work/home"
env -i HOME="$work/home" PATH=/usr/bin:/bin TERM=dumb bash --noprofile --norc -c '
  set -e
  . "$1"
  module use "$2/share/modulefiles"
  module load opsieve-lapstat
  command -v opsieve
  man -w opsieve
  (cd "$3" && opsieve kernel.txt 2>/dev/null)
  command -v opsieve-functions
  man -w opsieve-functions
  (cd "$3" && opsieve-functions kernel-no-raw.txt)
  module unload opsieve-lapstat
  command -v opsieve || echo "unloaded"
' bash "$lmod_init" "$prefix" "$examples" >"$work/out" 2>"$work/err" ||
  fail "module commands ended with status $?: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "module commands wrote: $(cat "$work/err")"

expected=$work/expected
{
  echo "$prefix/bin/opsieve"
  echo "$prefix/share/man/man1/opsieve.1"
  cat "$examples/kernel.txt.expected"
  echo "$prefix/bin/opsieve-functions"
  echo "$prefix/share/man/man1/opsieve-functions.1"
  cat "$examples/kernel-no-raw.txt.functions.expected"
  echo "unloaded"
} >"$expected"
diff -u "$expected" "$work/out" || fail "not what the loaded module should give"
echo "through the module:"
cat "$work/out"
