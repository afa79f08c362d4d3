#include "input.h"

#include "captured_log.h"
#include "line_reader.h"
#include "run_tool.h"
#include "too_long_message.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What readInput handed to the program and what it logged. Only the
// policies and inputs that do not end the run are read here; the ones that
// do are the programs' run tests.
struct Reading {
    std::string handed;  // the blocks, joined
    bool readToTheEnd = false;
    std::vector<std::string> messages;
};

Reading readPath(const std::string& path, ReadPolicy policy) {
    CapturedLog log;
    Reading reading;
    int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << path;
    reading.readToTheEnd = readInput(fd, path.c_str(), LineReader::bufferLimit, policy, log.log(),
                                     [&](std::string_view lines) { reading.handed.append(lines); });
    ::close(fd);
    reading.messages = log.messages();
    return reading;
}

const ReadPolicy everyPolicy[] = {ReadPolicy::stopIsFatal, ReadPolicy::stopIsLogged,
                                  ReadPolicy::emptyOrStopIsFatal};

TEST(ReadInput, HandsOnEveryByteInOrderAndSaysTheInputWasReadWhole) {
    // Past the first 4,096-byte buffer, with a last line without a line feed.
    std::string contents = "a\r\n\nb\n";
    while (contents.size() < 10000)
        contents += "0000000000401000 <main>:\n";
    contents += "last";
    TempFile file(contents);
    for (ReadPolicy policy : everyPolicy) {
        Reading reading = readPath(file.path(), policy);
        EXPECT_EQ(reading.handed, contents) << static_cast<int>(policy);
        EXPECT_TRUE(reading.readToTheEnd) << static_cast<int>(policy);
        EXPECT_EQ(reading.messages, std::vector<std::string>{}) << static_cast<int>(policy);
    }
}

// opsieve's and lapstat's policies read an empty input as a whole one.
TEST(ReadInput, TakesAnEmptyInputUnlessThePolicyRefusesIt) {
    TempFile empty("");
    for (ReadPolicy policy : {ReadPolicy::stopIsFatal, ReadPolicy::stopIsLogged}) {
        Reading reading = readPath(empty.path(), policy);
        EXPECT_EQ(reading.handed, "") << static_cast<int>(policy);
        EXPECT_TRUE(reading.readToTheEnd) << static_cast<int>(policy);
        EXPECT_EQ(reading.messages, std::vector<std::string>{}) << static_cast<int>(policy);
    }
}

// lapstat's policy: the lines before the stop are handed on, the stop is
// logged, and the program learns that the input was not read whole.
TEST(ReadInput, LogsAStopAndSaysSoUnderStopIsLogged) {
    TempFile tooLong("a\nb\n" + std::string(65536, 'x') + "\nc\n");
    Reading reading = readPath(tooLong.path(), ReadPolicy::stopIsLogged);
    EXPECT_EQ(reading.handed, "a\nb\n");
    EXPECT_FALSE(reading.readToTheEnd);
    EXPECT_EQ(reading.messages, std::vector<std::string>{std::string(expectedTooLongMessage)});

    // A directory opens, and its first read fails.
    reading = readPath(tooLong.folder(), ReadPolicy::stopIsLogged);
    EXPECT_EQ(reading.handed, "");
    EXPECT_FALSE(reading.readToTheEnd);
    EXPECT_EQ(reading.messages,
              std::vector<std::string>{"read " + tooLong.folder() + ": is a directory"});
}

}  // namespace
