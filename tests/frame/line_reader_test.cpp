#include "line_reader.h"

#include "line_feeds.h"
#include "run_tool.h"
#include "too_long_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Reading {
    std::vector<std::string> lines;
    LineReader::Stop stop;
};

Reading readAll(int fd) {
    LineReader reader(fd);
    Reading reading;
    while (std::optional<std::string_view> line = reader.next())
        reading.lines.emplace_back(*line);
    reading.stop = reader.stop();
    EXPECT_FALSE(reader.next().has_value()) << "a stopped reader stays stopped";
    return reading;
}

// The same through nextLines, each block split at the line feeds of its
// mask as the tools split them.
Reading readAllInBlocks(int fd) {
    LineReader reader(fd);
    Reading reading;
    while (std::optional<std::string_view> block = reader.nextLines()) {
        EXPECT_FALSE(block->empty()) << "a block holds at least one line";
        splitByFeedMask(*block, [&](std::string_view line) { reading.lines.emplace_back(line); });
    }
    reading.stop = reader.stop();
    EXPECT_FALSE(reader.nextLines().has_value()) << "a stopped reader stays stopped";
    return reading;
}

// Reads the file line by line, and again a block at a time: the two agree.
Reading readContents(const std::string& contents) {
    TempFile file(contents);
    int fd = ::open(file.path().c_str(), O_RDONLY);
    Reading reading = readAll(fd);
    ::close(fd);
    fd = ::open(file.path().c_str(), O_RDONLY);
    Reading inBlocks = readAllInBlocks(fd);
    ::close(fd);
    EXPECT_EQ(inBlocks.lines, reading.lines) << "block by block";
    EXPECT_EQ(inBlocks.stop, reading.stop) << "block by block";
    return reading;
}

using Lines = std::vector<std::string>;

struct SplitCase {
    std::string contents;
    Lines lines;
};

TEST(LineReader, SplitsAtLineFeedsAndDropsOneCarriageReturn) {
    const std::vector<SplitCase> cases = {
        {"", {}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\r\n", {"a\r"}},
        {"a\rb\n", {"a\rb"}},
        {"a\n\r", {"a", ""}},
        {"a\r", {"a"}},
        {"\r", {""}},
        {"\r\r", {"\r"}},
        {std::string("a\0b\n\0", 5), {std::string("a\0b", 3), std::string(1, '\0')}},
        {"\xFF\xFE bad utf-8\n", {"\xFF\xFE bad utf-8"}},
    };
    for (const SplitCase& c : cases) {
        Reading reading = readContents(c.contents);
        EXPECT_EQ(reading.lines, c.lines) << testing::PrintToString(c.contents);
        EXPECT_EQ(reading.stop, LineReader::Stop::endOfInput) << testing::PrintToString(c.contents);
    }
}

struct LimitCase {
    std::string name;
    std::string contents;
    Lines lines;
    LineReader::Stop stop;
};

TEST(LineReader, PassesLinesOfAtMost65535BytesBeforeTheLineFeed) {
    const std::string max(65535, 'x');
    const std::string over(65536, 'x');
    const std::string shorter(65534, 'x');
    using Stop = LineReader::Stop;
    const std::vector<LimitCase> cases = {
        {"65535 and LF", max + "\nnext\n", {max, "next"}, Stop::endOfInput},
        {"65535 as last line", "a\n" + max, {"a", max}, Stop::endOfInput},
        {"65534, CR and LF", shorter + "\r\n", {shorter}, Stop::endOfInput},
        {"65535, CR and LF", "a\n" + max + "\r\nb\n", {"a"}, Stop::tooLong},
        {"65536 and LF", "a\nb\n" + over + "\nc\n", {"a", "b"}, Stop::tooLong},
        {"65536 as last line", "a\n" + over, {"a"}, Stop::tooLong},
        {"65536 as first line", over, {}, Stop::tooLong},
    };
    for (const LimitCase& c : cases) {
        Reading reading = readContents(c.contents);
        EXPECT_EQ(reading.lines, c.lines) << c.name;
        EXPECT_EQ(reading.stop, c.stop) << c.name;
    }
}

TEST(LineReader, HandsOutEveryLineOnceInOrderAcrossBufferMovesAndGrowth) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> shortLength(0, 300);
    std::uniform_int_distribution<int> byte(0, 255);
    Lines expected;
    std::string contents;
    for (int i = 0; i < 3000; ++i) {
        int length = i % 97 == 0 ? 40000 + i : shortLength(random);  // some lines need a larger buffer
        std::string line;
        for (int j = 0; j < length; ++j) {
            char c = static_cast<char>(byte(random));
            line += c == '\n' || c == '\r' ? 'x' : c;
        }
        expected.push_back(line);
        contents += line + (i % 3 == 0 ? "\r\n" : "\n");
    }
    Reading reading = readContents(contents);
    EXPECT_EQ(reading.stop, LineReader::Stop::endOfInput);
    ASSERT_EQ(reading.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(reading.lines[i], expected[i]) << "line " << i;
}

TEST(LineReader, JoinsLinesThatArriveInSmallPiecesFromAPipe) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const std::string contents = "first line\nsecond line, longer than one piece\r\n\nlast";
    std::thread writer([&] {
        for (std::size_t i = 0; i < contents.size(); i += 3) {
            std::string_view piece = std::string_view(contents).substr(i, 3);
            EXPECT_EQ(::write(pipeEnds[1], piece.data(), piece.size()),
                      static_cast<ssize_t>(piece.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(pipeEnds[1]);
    });
    Reading reading = readAll(pipeEnds[0]);
    writer.join();
    ::close(pipeEnds[0]);
    EXPECT_EQ(reading.lines, (Lines{"first line", "second line, longer than one piece", "", "last"}));
    EXPECT_EQ(reading.stop, LineReader::Stop::endOfInput);
}

TEST(LineReader, ReportsWhyReadingStopped) {
    TempFile file("");
    int fd = ::open(file.folder().c_str(), O_RDONLY);
    LineReader directory(fd);
    EXPECT_FALSE(directory.next().has_value());
    EXPECT_EQ(directory.stop(), LineReader::Stop::readError);
    EXPECT_EQ(directory.stopError("some dir"), "read some dir: is a directory");
    ::close(fd);

    TempFile longLine(std::string(70000, 'y'));
    fd = ::open(longLine.path().c_str(), O_RDONLY);
    LineReader tooLong(fd);
    EXPECT_FALSE(tooLong.next().has_value());
    std::optional<std::string> error = tooLong.stopError("x");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, expectedTooLongMessage);
    ::close(fd);

    TempFile empty("");
    fd = ::open(empty.path().c_str(), O_RDONLY);
    LineReader clean(fd);
    EXPECT_FALSE(clean.next().has_value());
    EXPECT_EQ(clean.stopError("x"), std::nullopt);
    ::close(fd);
}

}  // namespace
