#include "log.h"

#include "run_tool.h"
#include "time_stamp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A broken-down local time from the calendar's own numbers.
std::tm localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    return local;
}

TEST(FormatTimeStamp, WritesDateAndTimeWithFixedWidths) {
    EXPECT_EQ(formatTimeStamp(localTime(2025, 3, 7, 9, 5, 2)), "2025/03/07 09:05:02 ");
    EXPECT_EQ(formatTimeStamp(localTime(987, 12, 31, 23, 59, 60)), "0987/12/31 23:59:60 ");
    // Fields of zero are padded like any other and carry no sign.
    EXPECT_EQ(formatTimeStamp(localTime(2026, 1, 2, 0, 0, 0)), "2026/01/02 00:00:00 ");
}

// The messages a Log wrote, time stamps checked and removed.
std::vector<std::string> logged(const std::vector<std::string_view>& messages) {
    TempFile file("");
    int fd = ::open(file.path().c_str(), O_WRONLY);
    Log log(fd);
    EXPECT_FALSE(log.discards());
    for (std::string_view message : messages)
        log.line(message);
    ::close(fd);
    return logMessages(readFile(file.path()));
}

TEST(Log, EndsEveryMessageWithExactlyOneLineFeed) {
    EXPECT_EQ(logged({"plain", "ends with feed\n", "", "%s%n%x"}),
              (std::vector<std::string>{"plain", "ends with feed", "", "%s%n%x"}));
}

TEST(Log, StampsAMessageWithLineFeedsOfItsOwnOnce) {
    TempFile file("");
    int fd = ::open(file.path().c_str(), O_WRONLY);
    Log(fd).line("one\ntwo");
    ::close(fd);
    std::string written = readFile(file.path());
    EXPECT_TRUE(startsWithTimeStamp(written));
    EXPECT_EQ(written.substr(timeStampLength), "one\ntwo\n");
}

TEST(Log, KnowsWhenItWritesToTheNullDevice) {
    int fd = ::open("/dev/null", O_WRONLY);
    EXPECT_TRUE(Log(fd).discards());
    ::close(fd);
}

// The line buffer starts with room for an ordinary message; a longer one
// (an input line of 65,535 bytes, a fatal one naming a long path) grows
// it, and the messages after it are still written alone.
TEST(Log, WritesMessagesLongerThanAnyInputLineWhole) {
    const std::string longest(65535, 'a');
    const std::string longer(200000, 'b');
    EXPECT_EQ(logged({longest, longer, "short", longest}),
              (std::vector<std::string>{longest, longer, "short", longest}));
}

}  // namespace
