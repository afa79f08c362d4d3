#pragma once

#include <cstdint>
#include <string_view>

// What a line of job output is to lapstat, decided by the first rule that
// holds: it contains "Loop spin:" (a run marker), else "average:" (a value
// line), else "median:" (a median line), anywhere and with case. Any other
// line may still be a label line if it holds a colon; a colon-free line
// cannot be one, nor anything else that matters.
enum class LineKind { runMarker, valueLine, medianLine, withColon, colonFree };

LineKind classifyLine(std::string_view line);

// The same for a line of at most 64 bytes whose colons are known: bit i of
// `colons` is set when byte i is a colon, and no other bit is.
LineKind classifyByColons(std::string_view line, std::uint64_t colons);
