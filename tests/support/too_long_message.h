#pragma once

#include <string_view>

// What the line reader says of a line over its limit, written out whole so
// that a change to any word or to the number shows.
inline constexpr std::string_view expectedTooLongMessage =
    "line reader: line exceeds 65535 bytes: token too long";
