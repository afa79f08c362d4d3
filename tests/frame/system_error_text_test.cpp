/*
 * Pins the wording of system error texts: systemErrorText for numbers with and without a system
 * description, and lowerFirstLetter by itself for the capitals it must keep.
 */
#include "system_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(SystemErrorText, LowersTheFirstLetterOfTheSystemDescription) {
    EXPECT_EQ(systemErrorText(ENOENT), "no such file or directory");
    EXPECT_EQ(systemErrorText(EACCES), "permission denied");
    EXPECT_EQ(systemErrorText(EISDIR), "is a directory");
    EXPECT_EQ(systemErrorText(ENAMETOOLONG), "file name too long");
    EXPECT_EQ(systemErrorText(EREMOTEIO), "remote I/O error");
}

TEST(SystemErrorText, NamesANumberWithoutDescription) {
    // A number without a description appears as it is, a negative one with its sign.
    EXPECT_EQ(systemErrorText(9999), "errno 9999");
    EXPECT_EQ(systemErrorText(-3), "errno -3");
}

TEST(LowerFirstLetter, KeepsALeadingAbbreviation) {
    EXPECT_EQ(lowerFirstLetter("Is a directory"), "is a directory");
    EXPECT_EQ(lowerFirstLetter("RPC struct is bad"), "RPC struct is bad");
    EXPECT_EQ(lowerFirstLetter("STREAMS pipe error"), "STREAMS pipe error");
    EXPECT_EQ(lowerFirstLetter("I/O error"), "I/O error");
    // With no second character to mark an abbreviation, a lone capital is lowered.
    EXPECT_EQ(lowerFirstLetter("I"), "i");
    EXPECT_EQ(lowerFirstLetter(""), "");
}

}  // namespace
