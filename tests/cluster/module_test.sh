#!/usr/bin/env bash
# What cmake --install writes into a temporary prefix: the examples in the
# documentation folder, and the Lmod module file, which, loaded by Lmod in a
# clean shell, puts that prefix's tools on the PATH and their manual pages on
# the MANPATH, and, unloaded, leaves both as they were.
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

# What cmake --install put in the documentation folder: every file of the
# examples folder but its build files, as it is there.
installed=$prefix/share/doc/opsieve-lapstat/examples
expected_examples=$(cd "$examples" && find . -type f ! -name CMakeLists.txt ! -name '*.cmake' | sort)
[ "$(cd "$installed" && find . -type f | sort)" = "$expected_examples" ] ||
  fail "installed examples: $(cd "$installed" && find . -type f | sort)"
while IFS= read -r file; do
  cmp "$examples/$file" "$installed/$file" || fail "installed $file differs"
done <<<"$expected_examples"

# A user's shell: nothing set up but Lmod, a home of its own for Lmod's
# cache, a MANPATH that ends in an empty entry (the system's pages), as
# Lmod's login script leaves it, and another opsieve on the PATH (a
# package's, say), which the module must neither need nor disturb. The
# module puts its prefix in front of PATH and MANPATH and takes back what it
# added, whatever else the variables hold; man finds the system's pages
# throughout.
mkdir -p "$work/home" "$work/elsewhere/man"
printf '#!/bin/sh\necho "not this opsieve"\n' >"$work/elsewhere/opsieve"
chmod +x "$work/elsewhere/opsieve"
user_path=/usr/bin:/bin:$work/elsewhere
env -i HOME="$work/home" PATH="$user_path" MANPATH="$work/elsewhere/man:" TERM=dumb bash --noprofile --norc -c '
  set -e
  . "$1"
  system_page=$(man -w man 2>/dev/null || true)
  module use "$2/share/modulefiles"
  module load opsieve-lapstat
  echo "PATH=$PATH"
  echo "first of MANPATH=${MANPATH%%:*}"
  command -v opsieve
  man -w opsieve
  [ "$(man -w man 2>/dev/null || true)" = "$system_page" ] || echo "man lost $system_page while loaded"
  (cd "$3" && opsieve kernel.txt 2>/dev/null)
  command -v opsieve-functions
  man -w opsieve-functions
  (cd "$3" && opsieve-functions kernel-no-raw.txt)
  command -v lapstat-compare
  man -w lapstat-compare
  module unload opsieve-lapstat
  echo "PATH=$PATH"
  case ":$MANPATH:" in
    *":$2/share/man:"*) echo "MANPATH keeps the prefix: $MANPATH" ;;
    *) echo "MANPATH without the prefix" ;;
  esac
  [ "$(man -w man 2>/dev/null || true)" = "$system_page" ] || echo "man lost $system_page after unloading"
' bash "$lmod_init" "$prefix" "$examples" >"$work/out" 2>"$work/err" ||
  fail "module commands ended with status $?: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "module commands wrote: $(cat "$work/err")"

expected=$work/expected
{
  echo "PATH=$prefix/bin:$user_path"
  echo "first of MANPATH=$prefix/share/man"
  echo "$prefix/bin/opsieve"
  echo "$prefix/share/man/man1/opsieve.1"
  cat "$examples/kernel.txt.expected"
  echo "$prefix/bin/opsieve-functions"
  echo "$prefix/share/man/man1/opsieve-functions.1"
  cat "$examples/kernel-no-raw.txt.functions.expected"
  echo "$prefix/bin/lapstat-compare"
  echo "$prefix/share/man/man1/lapstat-compare.1"
  echo "PATH=$user_path"
  echo "MANPATH without the prefix"
} >"$expected"
diff -u "$expected" "$work/out" || fail "not what loading and unloading the module should give"
echo "installed examples: $(wc -l <<<"$expected_examples") files"
echo "through the module:"
cat "$work/out"
