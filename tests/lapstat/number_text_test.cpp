// The number text of a value line is found within the line: what stands
// after the line's end in memory, as in the line reader's buffer, is never
// part of it.

#include "number_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Lines of every length from "average:" alone to 16 digits, each a view
// into a buffer in which digits and a full stop follow the line.
TEST(NumberText, EndsWithTheLine) {
    const std::string digits = "1234567890123456";
    for (std::size_t length = 8; length <= 9 + digits.size(); ++length) {
        const std::string buffer = "average: " + digits + "789.5";
        const std::string_view line(buffer.data(), length);
        const std::string_view expected = line.size() > 9 ? line.substr(9) : "";
        EXPECT_EQ(numberText(line).text, expected) << line;
    }
}

}  // namespace
