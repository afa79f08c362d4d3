#!/usr/bin/env bash
# What the README and the examples' README show is still true: every file
# of examples/ and every preset they name is there, and the examples' README
# names every file of its folder; each session they show, a line
# "$ COMMAND" with the output lines below it, gives that output when run
# from a folder laid out like the source folder after the build (build/
# holds the tools), time stamps and the width of blank runs aside; and the
# README's objdump pipe into opsieve gives the census of the saved listing.
# Usage: readme_test.sh README EXAMPLES_README SOURCE_DIR OPSIEVE TOOL... [-- EMULATOR...]
set -euo pipefail
readme=$1 examples_readme=$2 source=$3 opsieve=$4
shift 3
tools=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  tools+=("$1")
  shift
done
[ $# -gt 0 ] && shift
emulator=("$@")
here=$(dirname "$0")
. "$here/common.sh"

require binutils objdump
work=$(mktemp -d "${TMPDIR:-/tmp}/readme-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/run/build" "$work/sessions"
for tool in "${tools[@]}"; do
  tool_on_path "$work/run/build" "$tool" "${emulator[@]}"
done
ln -s "$source/examples" "$work/run/examples"

# (grep || true: a document may name no file or no preset)
for document in "$readme" "$examples_readme"; do
  for name in $({ grep -oE 'examples/[A-Za-z0-9_.-]*[A-Za-z0-9_-]' "$document" || true; } | sort -u); do
    [ -e "$source/$name" ] || fail "$document names $name, which is not there"
  done
  for preset in $({ grep -oE -- '--preset [a-z0-9]+' "$document" || true; } | awk '{ print $2 }' | sort -u); do
    grep -qF "\"name\": \"$preset\"" "$source/CMakePresets.json" ||
      fail "$document names the preset $preset, which CMakePresets.json lacks"
  done
done
# Names in backquotes, as `kernel.txt` or `examples/kernel.txt`.
named=$(grep -oE '`[^`]*`' "$examples_readme" | grep -oE '[A-Za-z0-9_.-]+' | sort -u)
for file in "$source"/examples/*; do
  name=${file##*/}
  [ "$name" = README.md ] || grep -qxF "$name" <<<"$named" ||
    fail "$examples_readme does not name examples/$name"
done

# The sessions of both documents: N.command and N.expected in $work/sessions.
awk -v dir="$work/sessions" '
  FNR == 1 { in_session = 0 }
  /^    \$ / { n++; sub(/^    \$ /, ""); print > (dir "/" n ".command"); printf "" > (dir "/" n ".expected"); in_session = 1; next }
  in_session && /^    / { sub(/^    /, ""); print > (dir "/" n ".expected"); next }
  { in_session = 0 }
' "$readme" "$examples_readme"
# Time stamps as a pattern, blank runs (objdump's tabs) as one blank.
normalise() {
  sed -E 's#^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} #<date and time> #; s/[[:space:]]+/ /g; s/ $//'
}
sessions=0
for command_file in "$work"/sessions/*.command; do
  [ -f "$command_file" ] || fail "no session (\"\$ COMMAND\" and its output) in the README"
  command=$(<"$command_file")
  out=$(cd "$work/run" && PATH=$work/run/build:$PATH bash -c "$command" 2>&1) ||
    fail "'$command' ended with status $?: $out"
  expected=$(normalise <"${command_file%.command}.expected")
  [ "$(normalise <<<"$out")" = "$expected" ] ||
    fail "'$command' printed:"$'\n'"$out"$'\n'"the README or the examples' README shows:"$'\n'"$(<"${command_file%.command}.expected")"
  echo "\$ $command: as shown, $(wc -l <<<"$out") lines"
  sessions=$((sessions + 1))
done

# The pipe, on one of this machine's programs in place of the README's.
pipe=$(sed -n 's/^    \(objdump .* | opsieve \/dev\/stdin.*\)$/\1/p' "$readme")
[ -n "$pipe" ] && [ "$(wc -l <<<"$pipe")" -eq 1 ] && [[ $pipe == *' ./saxpy '* ]] ||
  fail "no single 'objdump ... ./saxpy | opsieve /dev/stdin' line in the README: $pipe"
program=$(type -P sort)
objdump -d --no-show-raw-insn "$program" >"$work/listing.txt" || fail "objdump -d --no-show-raw-insn $program"
census=$("$work/run/build/opsieve" "$work/listing.txt" 2>/dev/null) || fail "opsieve on the listing of $program"
piped=$(cd "$work/run" && PATH=$work/run/build:$PATH bash -c "${pipe//.\/saxpy/$program}") ||
  fail "'$pipe' on $program ended with status $?"
[ "$piped" = "$census" ] || fail "'$pipe' on $program printed:"$'\n'"$piped"$'\n'"the saved listing gives:"$'\n'"$census"
echo "$sessions sessions as shown; '$pipe' on $program gives the census of its saved listing"
