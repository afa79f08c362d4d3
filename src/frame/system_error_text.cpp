#include "system_error_text.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace {

// glibc and musl answer an unknown number with a placeholder, not an error.
bool isPlaceholder(std::string_view description) {
    return description.empty() || description.starts_with("Unknown error") ||
           description == "No error information";
}

bool isUpper(char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string systemErrorText(int errnum) {
    std::string text = std::strerror(errnum);
    if (isPlaceholder(text))
        return "errno " + std::to_string(errnum);
    return lowerFirstLetter(text);
}

std::string lowerFirstLetter(std::string description) {
    if (description.empty())
        return description;
    // An abbreviation has a capital after its first letter: "RPC", "I/O".
    std::string_view firstWord = std::string_view(description).substr(0, description.find(' '));
    bool abbreviation = false;
    for (char c : firstWord.substr(1))
        abbreviation = abbreviation || isUpper(c);
    if (!abbreviation)
        description[0] =
            static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
    return description;
}
