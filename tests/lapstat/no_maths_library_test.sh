#!/usr/bin/env bash
# lapstat loads no maths library and calls no square root function: its
# square root is the processor's instruction. (A fully static lapstat may
# hold the C library's sqrt all the same, linked in but never called.)
# Usage: no_maths_library_test.sh READELF OBJDUMP LAPSTAT
set -euo pipefail
readelf=$1 objdump=$2 lapstat=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

dynamic=$("$readelf" --dynamic --wide "$lapstat") || fail "$readelf --dynamic $lapstat"
libm=$(grep -o 'Shared library: \[libm\.so[^]]*\]' <<<"$dynamic" || true)
[ -z "$libm" ] || fail "$lapstat needs the maths library: $libm"

# Instructions outside a square root function that refer to one.
calls=$("$objdump" -d "$lapstat" | awk '
  /^[0-9a-f]+ <.*>:$/ { function_name = $2; next }
  function_name !~ /sqrt/ && /\t/ && /<[^>+]*sqrt[^>+]*>/ { print function_name " " $0 }') ||
  fail "$objdump -d $lapstat"
[ -z "$calls" ] || fail "$lapstat calls a square root function:"$'\n'"$calls"
echo "$lapstat: no maths library, no call of a square root function"
