#pragma once

#include <string_view>

// trimWhiteSpace for a line of job output: the same result, and for a line
// whose ends are ASCII (nearly every one) without decoding UTF-8. Only when
// the trimming meets a byte of 0x80 or more at either end does the line go
// to the decoding trim.
std::string_view trimLine(std::string_view line);
