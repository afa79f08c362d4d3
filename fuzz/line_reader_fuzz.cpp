// The line reader on a pipe that delivers the input in chunks of changing
// sizes, against a plain split of the same bytes: every line comes out once,
// in order, without its line end, and a line over the limit stops the reading
// with nothing of it or after it handed out; read one line at a time, or a
// buffer of lines at a time.

#include "fuzz_support.h"
#include "line_feeds.h"
#include "line_reader.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t longestLine = LineReader::bufferLimit - 1;
constexpr std::size_t inputLimit = 4 * LineReader::bufferLimit;

// Byte 0 tells how many chunk sizes follow (1 to 8), two bytes each; the
// rest is the input, in which byte 0x01 and two more bytes stand for a run of
// up to 65,535 'x' bytes, so that small fuzz inputs reach the line limit.
struct Feed {
    std::vector<std::size_t> chunkSizes;
    std::string bytes;
};

std::size_t twoBytes(const std::uint8_t* data) {
    return data[0] | static_cast<std::size_t>(data[1]) << 8;
}

Feed decode(const std::uint8_t* data, std::size_t size) {
    Feed feed;
    std::size_t pos = 0;
    std::size_t count = size > 0 ? data[pos++] % 8 + 1 : 1;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t chunk = 1;
        if (pos + 2 <= size) {
            chunk = twoBytes(data + pos) % PIPE_BUF + 1;
            pos += 2;
        }
        feed.chunkSizes.push_back(chunk);
    }
    while (pos < size && feed.bytes.size() < inputLimit) {
        std::uint8_t byte = data[pos++];
        if (byte == 0x01 && pos + 2 <= size) {
            feed.bytes.append(twoBytes(data + pos), 'x');
            pos += 2;
        } else {
            feed.bytes += static_cast<char>(byte);
        }
    }
    return feed;
}

struct Split {
    std::vector<std::string_view> lines;
    bool tooLong = false;
};

Split splitPlainly(std::string_view bytes) {
    Split split;
    while (!bytes.empty()) {
        std::size_t feed = bytes.find('\n');
        std::string_view line = bytes.substr(0, feed);
        if (line.size() > longestLine) {
            split.tooLong = true;
            break;
        }
        bytes.remove_prefix(feed == std::string_view::npos ? bytes.size() : feed + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        split.lines.push_back(line);
    }
    return split;
}

// Writes one chunk at a time (at most PIPE_BUF bytes, so one write) and waits
// until the reader has taken it: each read sees one chunk, or the part of it
// that fits the reader's buffer, and the run is the same every time. Each
// chunk costs a switch between the threads, so after the first few hundred
// the rest goes in chunks of PIPE_BUF.
void writeInChunks(int writeFd, int readFd, const Feed& feed) {
    constexpr std::size_t planned = 256;
    std::string_view rest = feed.bytes;
    for (std::size_t i = 0; !rest.empty(); ++i) {
        std::size_t size = i < planned ? feed.chunkSizes[i % feed.chunkSizes.size()] : PIPE_BUF;
        std::size_t chunk = std::min(size, rest.size());
        ssize_t written = 0;
        do {
            written = ::write(writeFd, rest.data(), chunk);
        } while (written < 0 && errno == EINTR);  // libFuzzer's timer signal
        check(written == static_cast<ssize_t>(chunk), "a chunk goes into the pipe in one write");
        rest.remove_prefix(chunk);
        int pending = 0;
        while (::ioctl(readFd, FIONREAD, &pending) == 0 && pending > 0)
            ::sched_yield();
    }
    ::close(writeFd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Feed feed = decode(data, size);
    const Split expected = splitPlainly(feed.bytes);

    int pipeFds[2];
    check(::pipe(pipeFds) == 0, "a pipe opens");
    std::thread writer(writeInChunks, pipeFds[1], pipeFds[0], std::cref(feed));

    // Bit 7 of byte 0: the lines one at a time, or a buffer of them at once,
    // split here as the tools split them.
    const bool inBlocks = size > 0 && (data[0] & 0x80) != 0;
    LineReader reader(pipeFds[0]);
    std::size_t count = 0;
    auto take = [&](std::string_view line) {
        check(count < expected.lines.size(), "no line comes out that the input does not hold");
        check(line == expected.lines[count], "each line comes out whole and in order");
        ++count;
    };
    if (inBlocks) {
        while (std::optional<std::string_view> block = reader.nextLines()) {
            check(!block->empty(), "a block holds at least one line");
            splitByFeedMask(*block, [&](BlockLine line) { take(line.text); });
        }
    } else {
        while (std::optional<std::string_view> line = reader.next())
            take(*line);
    }
    check(count == expected.lines.size(), "every line comes out");
    check(!reader.next() && !reader.nextLines(), "a stopped reader stays stopped");
    if (expected.tooLong) {
        check(reader.stop() == LineReader::Stop::tooLong,
              "a line over the limit stops the reading");
        check(reader.stopError("pipe") == tooLongMessage(LineReader::bufferLimit), "the stop says why");
    } else {
        check(reader.stop() == LineReader::Stop::endOfInput, "the reading ends at the input's end");
        check(!reader.stopError("pipe"), "the end of the input is no error");
    }

    // What the reader left, until the writer has closed its end.
    char drain[PIPE_BUF];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], drain, sizeof drain)) > 0 || (got < 0 && errno == EINTR)) {
    }
    writer.join();
    ::close(pipeFds[0]);
    return 0;
}
