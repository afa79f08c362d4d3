// The number text of a value line is found within the line: what stands
// after the line's end in memory, as in the line reader's buffer, is never
// part of it.

#include "number_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Lines from "average:" alone to 16 digits, each a view into a buffer in
// which a digit and a blank follow the line: a reading past the line's end
// would take the digit and stop at the blank.
TEST(NumberText, EndsWithTheLine) {
    const std::string digits = "1234567890123456";
    for (std::size_t length = 8; length <= 9 + digits.size(); ++length) {
        const std::string buffer = ("average: " + digits).substr(0, length) + "7 cycles";
        const std::string_view line(buffer.data(), length);
        const std::string_view expected = line.size() > 9 ? line.substr(9) : "";
        EXPECT_EQ(numberText(line).text, expected) << line;
    }
}

}  // namespace
