# Shared by the fan-out tests: listings of this machine's programs, and the
# check that a fan-out left the census of each beside it. Source it after
# setting opsieve (the built tool) and readme (examples/README.md, which
# shows the fan-out).

# make_listings FOLDER: FOLDER/listings/<program>.txt for a few programs,
# one of them without the raw bytes.
make_listings() {
  local program
  mkdir -p "$1/listings"
  for program in true cat sort; do
    objdump -d "$(type -P "$program")" >"$1/listings/$program.txt" ||
      fail "objdump -d $program"
  done
  objdump -d --no-show-raw-insn "$(type -P ls)" >"$1/listings/ls.txt" ||
    fail "objdump -d --no-show-raw-insn ls"
}

# check_census FOLDER: every listing has a census equal to a direct run of
# opsieve, and the grep line of the examples' README collects one result per
# listing.
check_census() {
  local listing expected_grep=
  for listing in "$1"/listings/*.txt; do
    "$opsieve" "$listing" >"$listing.direct" 2>/dev/null || fail "opsieve $listing"
    grep -q '^[0-9]* SIMD instructions$' "$listing.direct" || fail "no census of $listing"
    cmp "$listing.direct" "$listing.census" ||
      fail "census of $listing: $(cat "$listing.census" 2>&1) in place of $(cat "$listing.direct")"
    expected_grep+="listings/${listing##*/}.census:$(grep 'SIMD instructions' "$listing.direct")"$'\n'
  done
  local grep_line
  grep_line=$(sed -n 's/^    \(grep -H .*\)$/\1/p' "$readme")
  [ -n "$grep_line" ] && [ "$(wc -l <<<"$grep_line")" -eq 1 ] ||
    fail "no single grep -H line in $readme"
  local collected
  collected=$(cd "$1" && bash -c "$grep_line")$'\n'
  [ "$collected" = "$expected_grep" ] ||
    fail "'$grep_line' gave:"$'\n'"$collected"$'\n'"expected:"$'\n'"$expected_grep"
  echo "$collected"
}
