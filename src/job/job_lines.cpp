#include "job_lines.h"

#include "quote.h"
#include "utf8.h"

#include <algorithm>
#include <bit>

namespace {

constexpr bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

}  // namespace

// ---- What a line is

// The three marker texts all end in a colon: each colon is judged by the
// bytes that end with it.
LineKind classifyByColons(std::string_view line, std::uint64_t colons) {
    bool average = false;
    bool median = false;
    for (; colons != 0; colons &= colons - 1) {
        const std::string_view upToColon(line.data(),
                                         static_cast<std::size_t>(std::countr_zero(colons)) + 1);
        if (upToColon.ends_with(runMarkerWord))
            return LineKind::runMarker;
        average = average || upToColon.ends_with(valueWord);
        median = median || upToColon.ends_with(medianWord);
    }
    if (average)
        return LineKind::valueLine;
    return median ? LineKind::medianLine : LineKind::withColon;
}

LineKind classifyLine(std::string_view line) {
    if (contains(line, runMarkerWord))
        return LineKind::runMarker;
    if (contains(line, valueWord))
        return LineKind::valueLine;
    if (contains(line, medianWord))
        return LineKind::medianLine;
    return contains(line, ":") ? LineKind::withColon : LineKind::colonFree;
}

// ---- The line handler: a label line, then a value line

std::size_t knownTestIndex(std::string_view label) {
    std::size_t known = 0;
    while (known < knownTestCount && knownLabels[known] != label)
        ++known;
    return known;
}

// No known label holds "average" or "median": for them the search can be
// left out.
static_assert(std::ranges::none_of(knownLabels, [](std::string_view label) {
    return contains(label, "average") || contains(label, "median");
}));

void takeLabelLine(std::string_view localLine, std::string& currentLabel) {
    const std::string_view trimmed = trimWhiteSpace(localLine);
    if (!trimmed.ends_with(':'))
        return;
    const std::size_t known = knownTestIndex(trimmed);
    if (known == knownTestCount && (contains(trimmed, "average") || contains(trimmed, "median")))
        return;
    currentLabel.assign(trimmed);
}

void logRejectedValue(Log& log, std::string_view prefix, std::string_view localLine,
                      const std::string& error) {
    if (!log.discards())
        log.line(std::string(prefix) + "Failed to parse number from line " + quoteLine(localLine) +
                 ": " + error);
}
