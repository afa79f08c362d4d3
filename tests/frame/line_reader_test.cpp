#include "line_reader.h"

#include "line_feeds.h"
#include "run_tool.h"
#include "too_long_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/ioctl.h>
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

Reading readAll(int fd, std::size_t limit = LineReader::bufferLimit) {
    LineReader reader(fd, limit);
    Reading reading;
    while (std::optional<std::string_view> line = reader.next())
        reading.lines.emplace_back(*line);
    reading.stop = reader.stop();
    EXPECT_FALSE(reader.next().has_value()) << "a stopped reader stays stopped";
    return reading;
}

// The same through nextLines, each block split at the line feeds of its
// mask as the tools split them.
Reading readAllInBlocks(int fd, std::size_t limit = LineReader::bufferLimit) {
    LineReader reader(fd, limit);
    Reading reading;
    while (std::optional<std::string_view> block = reader.nextLines()) {
        EXPECT_FALSE(block->empty()) << "a block holds at least one line";
        splitByFeedMask(*block, [&](BlockLine line) { reading.lines.emplace_back(line.text); });
    }
    reading.stop = reader.stop();
    EXPECT_FALSE(reader.nextLines().has_value()) << "a stopped reader stays stopped";
    return reading;
}

// Reads the file line by line, and again a block at a time: the two agree.
Reading readContents(const std::string& contents,
                     std::size_t limit = LineReader::bufferLimit) {
    TempFile file(contents);
    int fd = ::open(file.path().c_str(), O_RDONLY);
    Reading reading = readAll(fd, limit);
    ::close(fd);
    fd = ::open(file.path().c_str(), O_RDONLY);
    Reading inBlocks = readAllInBlocks(fd, limit);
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

// Under a larger limit, lines past 65,535 bytes pass whole, in order.
TEST(LineReader, PassesLongerLinesUnderALargerLimit) {
    const std::string over(65536, 'x');
    const std::string longer(1'000'003, 'y');
    using Stop = LineReader::Stop;
    const std::vector<LimitCase> cases = {
        {"65536 and LF", "a\nb\n" + over + "\nc\n", {"a", "b", over, "c"}, Stop::endOfInput},
        {"65536, CR and LF", over + "\r\nc", {over, "c"}, Stop::endOfInput},
        {"65536 as last line", "a\n" + over, {"a", over}, Stop::endOfInput},
        {"1,000,003 between short lines", "a\n" + longer + "\n" + over + "\nb\n",
         {"a", longer, over, "b"}, Stop::endOfInput},
    };
    for (const LimitCase& c : cases) {
        Reading reading = readContents(c.contents, std::size_t(1) << 21);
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

// The too-long text names the longest line that passes: for the default
// limit the text the tools have always written, for opsieve-functions'
// 64 MiB its own number.
TEST(TooLongMessage, NamesTheLongestLineThatPasses) {
    EXPECT_EQ(tooLongMessage(LineReader::bufferLimit), expectedTooLongMessage);
    EXPECT_EQ(tooLongMessage(std::size_t(64) << 20),
              "line reader: line exceeds 67108863 bytes: token too long");
}

// A reader stopped by a line over a larger limit names that limit, not the
// default one.
TEST(LineReader, NamesItsOwnLimitWhenALineGoesPastIt) {
    const std::size_t limit = std::size_t(1) << 17;
    TempFile file("a\n" + std::string(limit, 'y') + "\n");
    int fd = ::open(file.path().c_str(), O_RDONLY);
    LineReader reader(fd, limit);
    while (reader.nextLines()) {
    }
    EXPECT_EQ(reader.stopError("x"), "line reader: line exceeds 131071 bytes: token too long");
    ::close(fd);
}

// Writes `contents` into the pipe `fd` in pieces of `piece` bytes, each one
// only once the pipe is empty, so that a read takes at most one piece; then
// closes it. It stops early when `readerDone` is set, and gives up when the
// reader takes nothing for a while, so that its blocking read ends as well.
void feedInPieces(int fd, const std::string& contents, std::size_t piece,
                  const std::atomic<bool>& readerDone) {
    constexpr auto stallLimit = std::chrono::seconds(20);
    auto deadline = std::chrono::steady_clock::now() + stallLimit;
    for (std::size_t sent = 0; sent < contents.size() && !readerDone;) {
        int queued = 0;
        if (::ioctl(fd, FIONREAD, &queued) != 0) {
            ADD_FAILURE() << "FIONREAD on the pipe failed";
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the reader took no data for " << stallLimit.count() << " s; " << sent
                          << " bytes sent";
            break;
        }
        if (queued != 0) {
            std::this_thread::yield();
            continue;
        }
        std::size_t size = std::min(piece, contents.size() - sent);
        ssize_t written = ::write(fd, contents.data() + sent, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            ADD_FAILURE() << "write to the pipe failed";
            break;
        }
        sent += static_cast<std::size_t>(written);
        deadline = std::chrono::steady_clock::now() + stallLimit;
    }
    ::close(fd);
}

// Reads `contents` from a pipe that is fed in pieces of `piece` bytes.
Reading readFedInPieces(const std::string& contents, std::size_t piece, bool inBlocks) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    std::atomic<bool> readerDone = false;
    std::thread writer(feedInPieces, pipeEnds[1], std::cref(contents), piece, std::cref(readerDone));
    Reading reading = inBlocks ? readAllInBlocks(pipeEnds[0]) : readAll(pipeEnds[0]);
    readerDone = true;
    writer.join();
    ::close(pipeEnds[0]);
    return reading;
}

struct PendingCase {
    std::string name;
    std::vector<std::size_t> lineLengths;  // the last line without line feed
};

// Line i is made of one letter, its own, so that a line that is cut, joined
// or shifted shows as such.
Lines linesOfLengths(const std::vector<std::size_t>& lengths) {
    Lines lines;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        lines.emplace_back(lengths[i], static_cast<char>('a' + i % 26));
    return lines;
}

// Lines of one letter each as "5000 b", others as "mixed 123": short enough
// to show in a failure.
std::vector<std::string> shapes(const Lines& lines) {
    std::vector<std::string> result;
    for (const std::string& line : lines) {
        bool oneLetter = std::all_of(line.begin(), line.end(), [&](char c) { return c == line[0]; });
        result.push_back(oneLetter ? std::to_string(line.size()) + " " + line.substr(0, 1)
                                   : "mixed " + std::to_string(line.size()));
    }
    return result;
}

// When the pending data of a line have to be moved to the buffer's start or
// need a larger buffer: at 1 byte, half and all of the 4,096-byte buffer,
// after an empty line that is all the first read holds of line feeds, with
// reads of any size from 1 byte to all the buffer takes. Every line arrives
// whole and in order, from a file and from a pipe fed in pieces.
TEST(LineReader, KeepsPendingDataWholeWhereverTheReadsEnd) {
    const std::vector<PendingCase> cases = {
        {"an empty line, then a line past the first read", {0, 5000, 3, 0, 10}},
        {"1 byte pending in a full buffer", {4094, 3000, 5}},
        {"half the buffer pending in a full buffer", {2047, 3000, 7}},
        {"more than half handed out", {2100, 100, 2500, 9}},
        {"the whole buffer pending, twice", {4096, 8192, 1}},
        {"all but one byte pending after an empty line", {0, 4095, 4}},
    };
    for (const PendingCase& c : cases) {
        const Lines lines = linesOfLengths(c.lineLengths);
        std::string contents;
        for (const std::string& line : lines)
            contents += line + "\n";
        contents.pop_back();
        Reading fromFile = readContents(contents);
        EXPECT_EQ(shapes(fromFile.lines), shapes(lines)) << c.name << ", from a file";
        for (std::size_t piece : {1, 100, 2047, 2048, 4095, 4096, 65536}) {
            for (bool inBlocks : {false, true}) {
                Reading reading = readFedInPieces(contents, piece, inBlocks);
                EXPECT_EQ(shapes(reading.lines), shapes(lines))
                    << c.name << ", pieces of " << piece << (inBlocks ? ", in blocks" : "");
                EXPECT_EQ(reading.stop, LineReader::Stop::endOfInput) << c.name << ", pieces of " << piece;
            }
        }
    }
}

}  // namespace
