#!/usr/bin/env bash
# The per-function census on listings of a file compiled here: a saxpy loop
# that GCC vectorises at -O3 and a pointer chase that it cannot. Each line
# of the recipe equals opsieve's census of that function's lines, taken out
# here; the functions and the lines outside them add up to the whole
# listing's census; the rows are sorted by total; a blank or quote in
# TMPDIR changes nothing; bad inputs fail with a message; the temporary
# files go, also when the run is interrupted.
# Usage: census_by_function_test.sh SCRIPT OPSIEVE [EMULATOR...]
set -euo pipefail
script=$1 opsieve=$2
emulator=("${@:3}")
here=$(dirname "$0")
. "$here/common.sh"

require "gcc binutils" gcc objdump
work=$(mktemp -d "${TMPDIR:-/tmp}/census-by-function-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/tmp"
tool_on_path "$work/bin" "$opsieve" "${emulator[@]}"
opsieve=$work/bin/opsieve
export PATH=$work/bin:$PATH TMPDIR=$work/tmp

cat >"$work/kernels.c" <<'EOF'
void saxpy(int n, float a, const float *x, float *y) {
    for (int i = 0; i < n; i++)
        y[i] = a * x[i] + y[i];
}

long chase(const long *next, long i, int steps) {
    while (steps-- > 0)
        i = next[i];
    return i;
}
EOF
gcc -O3 -c "$work/kernels.c" -o "$work/kernels.o" || fail "gcc -O3 kernels.c"

# census FILE: "SIMD TOTAL" of opsieve's report on FILE.
census() {
  "$opsieve" "$1" 2>/dev/null | awk '/SIMD instructions$/ { s = $1 } /Total instructions$/ { t = $1 } END { print s, t }'
}

# split_listing LISTING FOLDER: FOLDER/<name>.txt with each function's lines,
# FOLDER/outside with the lines outside functions, FOLDER/names in order.
split_listing() {
  local line file=$2/outside
  : >"$2/outside"
  : >"$2/names"
  while IFS= read -r line; do
    if [[ $line =~ ^[0-9a-f]+\ \<(.*)\>:$ ]]; then
      file=$2/${BASH_REMATCH[1]}.txt
      : >"$file"
      echo "${BASH_REMATCH[1]}" >>"$2/names"
    elif [[ $line == "Disassembly of section "*: ]]; then
      file=$2/outside
      echo "$line" >>"$file"
    else
      echo "$line" >>"$file"
    fi
  done <"$1"
}

for variant in raw no-raw; do
  listing=$work/kernels-$variant.txt
  flags=()
  [ "$variant" = raw ] || flags=(--no-show-raw-insn)
  objdump -d "${flags[@]}" "$work/kernels.o" >"$listing" || fail "objdump -d ${flags[*]}"
  parts=$work/parts-$variant
  mkdir "$parts"
  split_listing "$listing" "$parts"
  [ "$(sort "$parts/names")" = "$(printf 'chase\nsaxpy\n')" ] || fail "functions of the $variant listing: $(cat "$parts/names")"

  rows=$("$script" "$listing") || fail "$script on the $variant listing ended with status $?"
  echo "$variant listing:"
  echo "$rows"
  expected=
  sum_simd=0 sum_total=0
  while read -r name; do
    counts=$(census "$parts/$name.txt") || fail "opsieve on $variant function $name ended with status $?"
    read -r simd total <<<"$counts"
    share=-
    [ "$total" -eq 0 ] || share=$(awk -v s="$simd" -v t="$total" 'BEGIN { printf "%.1f%%", 100 * s / t }')
    expected+="$total $simd $share $name"$'\n'
    sum_simd=$((sum_simd + simd)) sum_total=$((sum_total + total))
  done <"$parts/names"
  expected=$(sort -k1,1nr <<<"${expected%$'\n'}" | awk '{ print $2, $1, $3, $4 }')
  [ "$rows" = "$expected" ] || fail "$variant listing, per function:"$'\n'"$rows"$'\n'"expected:"$'\n'"$expected"

  counts=$(census "$parts/outside") || fail "opsieve on the lines outside functions ($variant) ended with status $?"
  read -r outside_simd outside_total <<<"$counts"
  counts=$(census "$listing") || fail "opsieve on the $variant listing ended with status $?"
  read -r whole_simd whole_total <<<"$counts"
  [ $((sum_simd + outside_simd)) -eq "$whole_simd" ] && [ $((sum_total + outside_total)) -eq "$whole_total" ] ||
    fail "$variant listing: functions $sum_simd $sum_total and outside $outside_simd $outside_total" \
      "do not add up to the whole listing's $whole_simd $whole_total"
done

# A blank and a quote in TMPDIR change nothing, and the temporary files go.
odd_tmp="$work/tmp dir'quote"
mkdir "$odd_tmp"
odd_rows=$(TMPDIR=$odd_tmp "$script" "$listing") || fail "$script with TMPDIR '$odd_tmp' ended with status $?"
[ "$odd_rows" = "$rows" ] || fail "with TMPDIR '$odd_tmp':"$'\n'"$odd_rows"$'\n'"expected:"$'\n'"$rows"
[ -z "$(ls -A "$odd_tmp")" ] || fail "temporary files left behind in '$odd_tmp': $(ls -A "$odd_tmp")"

# opsieve found through a PATH entry relative to the caller's folder, though
# the script works in its temporary folder.
relative_rows=$(cd "$work" && PATH=bin:${PATH#"$work/bin:"} "$script" "$listing") ||
  fail "$script with opsieve on PATH as bin ended with status $?"
[ "$relative_rows" = "$rows" ] || fail "with opsieve on PATH as bin:"$'\n'"$relative_rows"

# Without the raw bytes every mnemonic is counted: the pointer chase has no
# SIMD instruction. That GCC vectorised saxpy shows only where it emits the
# x86 mnemonics opsieve knows.
grep -qE '^0 [1-9][0-9]* 0\.0% chase$' <<<"$rows" || fail "chase shows SIMD instructions: $rows"
machine=$(gcc -dumpmachine) || fail "gcc -dumpmachine ended with status $?"
case $machine in
  x86_64-*)
    grep -qE '^[1-9][0-9]* [0-9]+ [0-9.]+% saxpy$' <<<"$rows" || fail "saxpy shows no SIMD instruction: $rows" ;;
  *) echo "gcc builds for $machine: saxpy's SIMD instructions not checked" ;;
esac

# Bad inputs: "input|message" (the message on standard error), nothing on
# standard output, a status other than 0.
: >"$work/empty.txt"
printf 'not a listing\n' >"$work/prose.txt"
bad_inputs=(
  "|usage: census_by_function.sh LISTING"
  "$work/missing.txt|cannot read $work/missing.txt"
  "$work/empty.txt|$work/empty.txt is empty"
  "$work/prose.txt|no function header (<name>:) in $work/prose.txt"
)
expect_refused "$work" "$script" "${bad_inputs[@]}"

[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left behind: $(ls -A "$work/tmp")"

# Interrupted while opsieve runs (a stand-in that waits), the whole process
# group terminated as a shell's Ctrl-C or a job's end does: the temporary
# folder goes all the same.
mkdir "$work/stalling"
printf '#!/bin/sh\ntouch "%s/started"\nexec sleep 60\n' "$work" >"$work/stalling/opsieve"
chmod +x "$work/stalling/opsieve"
set -m
PATH=$work/stalling:$PATH sh "$script" "$work/kernels-raw.txt" >/dev/null 2>&1 &
group=$!
set +m
wait_for 20 test -e "$work/started" || fail "the stalling opsieve never started"
[ -n "$(ls -A "$work/tmp")" ] || fail "no temporary folder while the recipe runs"
kill -TERM -- "-$group"
status=0
wait "$group" || status=$?
[ "$status" -ne 0 ] || fail "status 0 after TERM"
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left behind after TERM: $(ls -A "$work/tmp")"
echo "interrupted with TERM: status $status, temporary files removed"
