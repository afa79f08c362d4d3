#include "line_kind.h"

#include <cstring>

namespace {

// True when `word` stands right before the colon at `colon`.
bool endsBefore(std::string_view line, std::size_t colon, std::string_view word) {
    return colon >= word.size() &&
           std::memcmp(line.data() + colon - word.size(), word.data(), word.size()) == 0;
}

}  // namespace

// The three marker texts all end in a colon, so the colons of the line are
// the only places to look at.
LineKind classifyLine(std::string_view line) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return LineKind::colonFree;
    bool average = false;
    bool median = false;
    for (; colon != std::string_view::npos; colon = line.find(':', colon + 1)) {
        if (endsBefore(line, colon, "Loop spin"))
            return LineKind::runMarker;
        average = average || endsBefore(line, colon, "average");
        median = median || endsBefore(line, colon, "median");
    }
    if (average)
        return LineKind::valueLine;
    return median ? LineKind::medianLine : LineKind::withColon;
}
