#!/usr/bin/env bash
# The xargs fan-out of examples/ on one machine, over listings that objdump
# makes of a few of this machine's programs: each census as a direct run of
# opsieve gives it, collected by the grep line of the examples' README.
# Usage: census_xargs_test.sh XARGS_SCRIPT OPSIEVE EXAMPLES_README [EMULATOR...]
set -euo pipefail
xargs_script=$1 opsieve=$2 readme=$3
emulator=("${@:4}")
here=$(dirname "$0")
. "$here/common.sh"
. "$here/census_checks.sh"

require binutils objdump
work=$(mktemp -d "${TMPDIR:-/tmp}/census-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
make_listings "$work"
mkdir "$work/bin"
# On the PATH and in the direct runs; in a cross build, the emulator running it.
tool_on_path "$work/bin" "$opsieve" "${emulator[@]}"
opsieve=$work/bin/opsieve
(cd "$work" && PATH=$work/bin:$PATH bash "$xargs_script") || fail "$xargs_script ended with status $?"
echo "the grep line of the examples' README collected:"
check_census "$work"
