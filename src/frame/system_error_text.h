#pragma once

#include <string>

// The system's description of an error number as it reads inside a message:
// "no such file or directory", "is a directory". The first letter is lowered
// unless the description starts with an abbreviation in capitals ("RPC", "I/O").
// A number without a description reads "errno N".
std::string systemErrorText(int errnum);

// The description with its first letter lowered, unless it starts with an
// abbreviation in capitals.
std::string lowerFirstLetter(std::string description);
