#pragma once

#include <string_view>

// What a line of job output is to lapstat, decided by the first rule that
// holds: it contains "Loop spin:" (a run marker), else "average:" (a value
// line), else "median:" (a median line), anywhere and with case. Any other
// line may still be a label line if it holds a colon; a colon-free line
// cannot be one, nor anything else that matters.
enum class LineKind { runMarker, valueLine, medianLine, withColon, colonFree };

LineKind classifyLine(std::string_view line);
