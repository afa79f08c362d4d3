#!/bin/sh
# census_by_function.sh LISTING: the census of each function of an objdump
# listing, one line per function, most instructions first:
#   SIMD TOTAL SHARE NAME   (SHARE = SIMD / TOTAL in per cent, - when TOTAL is 0)
# A function is the lines after its "<name>:" header up to the next header or
# section line; opsieve counts each one (one opsieve per core at a time).
# Lines outside functions (the file header, for one) are not shown.
set -u
me=census_by_function.sh
listing=${1:-}
[ -n "$listing" ] || { echo "usage: $me LISTING" >&2; exit 2; }
[ -f "$listing" ] && [ -r "$listing" ] || { echo "$me: cannot read $listing" >&2; exit 1; }
[ -s "$listing" ] || { echo "$me: $listing is empty" >&2; exit 1; }
opsieve=$(command -v opsieve) || { echo "$me: opsieve is not on PATH" >&2; exit 1; }
# The work below runs in the temporary folder: a PATH entry relative to here
# must still find this opsieve there.
case $opsieve in /*) ;; *) opsieve=$PWD/$opsieve ;; esac

tmp=$(mktemp -d "${TMPDIR:-/tmp}/census_by_function.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Function N's lines go to N.txt in $tmp, "N name" lines to names there. The
# work in $tmp takes names relative to it: a blank or quote in TMPDIR stays
# out of awk's and xargs' way.
(cd "$tmp" && awk '
  /^[0-9a-f]+ <.*>:$/ {
    if (out != "") close(out)
    n++
    name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name)
    print n, name > "names"
    out = n ".txt"
    printf "" > out
    next
  }
  /^Disassembly of section .*:$/ { if (out != "") close(out); out = ""; next }
  out != "" { print > out }
') <"$listing" || { echo "$me: cannot split $listing" >&2; exit 1; }
[ -s "$tmp/names" ] || { echo "$me: no function header (<name>:) in $listing" >&2; exit 1; }

cores=$(nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 1)
(cd "$tmp" && printf '%s\n' *.txt |
  xargs -n 32 -P "$cores" sh -c '
    opsieve=$1; shift
    for f; do "$opsieve" "$f" >"$f.census" 2>/dev/null || exit 255; done' sh "$opsieve") ||
  { echo "$me: opsieve failed on a function of $listing" >&2; exit 1; }

# "TOTAL N SIMD NAME", sorted by total (ties in listing order), then printed.
(cd "$tmp" && awk '{
    n = $1; name = $0; sub(/^[0-9]+ /, "", name)
    census = n ".txt.census"; simd = total = ""
    while ((getline line < census) > 0) {
      if (line ~ /^[0-9]+ SIMD instructions$/) simd = line + 0
      if (line ~ /^[0-9]+ Total instructions$/) total = line + 0
    }
    close(census)
    if (simd == "" || total == "") { print "no census of " name > "/dev/stderr"; exit 1 }
    print total, n, simd, name
  }' names >rows) || { echo "$me: opsieve gave no census" >&2; exit 1; }
sort -k1,1nr -k2,2n "$tmp/rows" | awk '{
    total = $1; simd = $3; name = $0; sub(/^[0-9]+ [0-9]+ [0-9]+ /, "", name)
    share = total > 0 ? sprintf("%.1f%%", 100 * simd / total) : "-"
    printf "%d %d %s %s\n", simd, total, share, name
  }'
