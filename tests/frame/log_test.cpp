#include "log.h"

#include "run_tool.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(FormatTimeStamp, WritesDateAndTimeWithFixedWidths) {
    std::tm morning{};
    morning.tm_year = 2025 - 1900;
    morning.tm_mon = 2;
    morning.tm_mday = 7;
    morning.tm_hour = 9;
    morning.tm_min = 5;
    morning.tm_sec = 2;
    EXPECT_EQ(formatTimeStamp(morning), "2025/03/07 09:05:02 ");

    std::tm early{};
    early.tm_year = 987 - 1900;
    early.tm_mon = 11;
    early.tm_mday = 31;
    early.tm_hour = 23;
    early.tm_min = 59;
    early.tm_sec = 60;
    EXPECT_EQ(formatTimeStamp(early), "0987/12/31 23:59:60 ");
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
    EXPECT_TRUE(hasTimeStamp(written));
    EXPECT_EQ(written.substr(20), "one\ntwo\n");
}

TEST(Log, KnowsWhenItWritesToTheNullDevice) {
    int fd = ::open("/dev/null", O_WRONLY);
    EXPECT_TRUE(Log(fd).discards());
    ::close(fd);
}

// The line buffer holds the longest input line and its stamp; a longer
// message (a fatal one naming a long path) grows it, and the messages
// after it are still written alone.
TEST(Log, WritesMessagesLongerThanAnyInputLineWhole) {
    const std::string longest(65535, 'a');
    const std::string longer(200000, 'b');
    EXPECT_EQ(logged({longest, longer, "short", longest}),
              (std::vector<std::string>{longest, longer, "short", longest}));
}

}  // namespace
