// A test's values in one block: every value kept in order across the
// block's growth, and handed over whole by a move.

#include "job_lines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

namespace {

TEST(ValueList, KeepsEveryValueInOrderAsItGrows) {
    ValueList list;
    EXPECT_TRUE(list.empty());
    constexpr std::size_t count = 300000;  // past the size the C library maps by itself
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(static_cast<double>(i) + 0.5);
    ASSERT_EQ(list.size(), count);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < count; ++i)
        wrong += list.values()[i] != static_cast<double>(i) + 0.5 ? 1 : 0;
    EXPECT_EQ(wrong, 0U);
}

TEST(ValueList, HandsItsValuesOverByAMove) {
    ValueList list;
    for (double value : {3.0, 1.0, 2.0})
        list.push_back(value);
    ValueList moved(std::move(list));
    ASSERT_EQ(moved.size(), 3U);
    EXPECT_EQ(moved.values()[0], 3.0);
    EXPECT_EQ(moved.values()[2], 2.0);
    ValueList assigned;
    assigned.push_back(9.0);
    assigned = std::move(moved);
    ASSERT_EQ(assigned.size(), 3U);
    EXPECT_EQ(assigned.values()[1], 1.0);
}

}  // namespace
