#pragma once

#include <string>
#include <string_view>

// `line` in double quotes, escaped so that every byte can be read back: \" and
// \\, \a \b \f \n \r \t \v, \xNN for any other control byte, for 0x7F and for
// each byte outside valid UTF-8, \uNNNN or \UNNNNNNNN for a non-ASCII
// character that is not printable (white space, format, control, unassigned).
// Everything else, printable non-ASCII characters included, stays as it is.
std::string quoteLine(std::string_view line);
