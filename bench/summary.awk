# The summary of lapstat written in awk, as a user would write it instead,
# for well-formed job output: runs are "Loop spin:" lines, a label line ends
# in a colon, and the number after "average: " is collected under the label.
# With -v kept_values=1 it prints only the number of values its seven sample
# lists hold.
BEGIN {
    split("gen_a: indcpa_keypair: indcpa_enc: kyber_keypair_derand: kyber_keypair: " \
          "kyber_encaps: kyber_decaps:", label, " ")
    split("gen_a|indcpa keypair|indcpa enc|keypair_derand|keypair|encaps|decaps", avg_name, "|")
    split("gen_a|indcpa_keypair|indcpa_enc|keypair_derand|keypair|encaps|decaps", dev_name, "|")
    for (i = 1; i <= 7; i++)
        known[label[i]] = 1
    last = "none"
    count = 0
}
/Loop spin:/ { count++; next }
/average:/ {
    number = substr($0, 10)
    if (match(number, /^[0-9.]+/))
        number = substr(number, 1, RLENGTH)
    else
        number = ""
    if (number ~ /[0-9]/ && number ~ /^[0-9]*\.?[0-9]*$/) {
        value = number + 0
        sum[last] += value
        if (last in known)
            sample[last, ++samples[last]] = value
    } else {
        print "Failed to parse number from line " $0 > "/dev/stderr"
    }
    next
}
/median:/ { next }
{
    trimmed = $0
    gsub(/^[ \t\r]+|[ \t\r]+$/, "", trimmed)
    if (trimmed ~ /:$/ && trimmed !~ /average|median/)
        last = trimmed
}
END {
    if (kept_values) {
        for (i = 1; i <= 7; i++)
            kept += samples[label[i]]
        print kept + 0
        exit
    }
    for (i = 1; i <= 7; i++) {
        t = label[i]
        n = samples[t]
        mean = sum[t] / n
        variance = 0
        for (j = 1; j <= n; j++) {
            d = sample[t, j] - mean
            variance += d * d
        }
        colons = i > 3 ? "::" : ":"
        printf "%s avg: %f\n%s stddev%s %f\n", avg_name[i], sum[t] / count, dev_name[i], colons, \
               sqrt(variance / n)
    }
}
