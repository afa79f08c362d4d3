/*
 * Turns an errno number into the C library's description, its first letter lowered unless an
 * abbreviation opens it, or into "errno N" where the library has none.
 */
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
    // Also guards text[0] below, since an empty description counts as a placeholder.
    if (isPlaceholder(text))
        return "errno " + std::to_string(errnum);
    bool abbreviation = text.size() > 1 && isUpper(text[0]) && isUpper(text[1]);
    if (!abbreviation)
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}
