#include "benchmark_scan.h"

#include <bit>
#include <cstdint>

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
