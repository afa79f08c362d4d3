# The census of opsieve written in awk, as a user would write it instead:
# lines with two or more fields and a colon in the first; the first word of
# two or more lowercase letters counts, and counts as SIMD when it is one of
# the keys passed in `keys` (blank-separated). No diagnostic log.
BEGIN {
    n = split(keys, list, " ")
    for (i = 1; i <= n; i++)
        simd_key[list[i]] = 1
    simd = 0
    total = 0
}
NF >= 2 && index($1, ":") {
    line = " " $0 " "
    if (match(line, /[^A-Za-z0-9_][a-z][a-z]+[^A-Za-z0-9_]/)) {
        word = substr(line, RSTART + 1, RLENGTH - 2)
        if (word in simd_key)
            simd++
        total++
    }
}
END {
    printf "The result is:\n%d SIMD instructions\n%d Total instructions\n", simd, total
}
