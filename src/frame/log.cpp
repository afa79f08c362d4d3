#include "log.h"

#include "output.h"

#include <charconv>
#include <cstring>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Room for the stamp and any ordinary message, so that a log of every
// input line (opsieve's) allocates once; a longer message grows the buffer,
// which then keeps its size.
constexpr std::size_t reservedLength = 4096;

bool isNullDevice(int fd) {
    struct stat target {};
    struct stat null {};
    if (::fstat(fd, &target) != 0 || ::stat("/dev/null", &null) != 0)
        return false;
    return S_ISCHR(target.st_mode) && S_ISCHR(null.st_mode) && target.st_rdev == null.st_rdev;
}

// Appends `value` in decimal with at least `width` digits.
void appendNumber(std::string& out, long value, int width) {
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
    (void)error;
    int length = static_cast<int>(end - digits);
    if (value < 0)
        out += '-';
    for (int pad = length; pad < width; ++pad)
        out += '0';
    out.append(digits, end);
}

}  // namespace

std::string formatTimeStamp(const std::tm& local) {
    std::string stamp;
    appendNumber(stamp, local.tm_year + 1900L, 4);
    stamp += '/';
    appendNumber(stamp, local.tm_mon + 1L, 2);
    stamp += '/';
    appendNumber(stamp, local.tm_mday, 2);
    stamp += ' ';
    appendNumber(stamp, local.tm_hour, 2);
    stamp += ':';
    appendNumber(stamp, local.tm_min, 2);
    stamp += ':';
    appendNumber(stamp, local.tm_sec, 2);
    stamp += ' ';
    return stamp;
}

Log::Log(int fd) : fd_(fd), discards_(isNullDevice(fd)) {
    ::tzset();
    line_.reserve(reservedLength);
}

// The local-time conversion is the costly part of a line; it runs only when
// the wall-clock second changes.
void Log::stampSecond(std::time_t now) {
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr)
        local = std::tm{};
    std::string stamp = formatTimeStamp(local);
    line_.replace(0, stampLength_, stamp);
    stampLength_ = stamp.size();
    stampedSecond_ = now;
}

void Log::write(std::string_view message) {
    std::time_t now = std::time(nullptr);
    if (now != stampedSecond_)
        stampSecond(now);
    // The stamp stays at the front of the buffer; the message is copied
    // after it, with no string bookkeeping per line.
    bool feed = message.empty() || message.back() != '\n';
    std::size_t length = stampLength_ + message.size() + (feed ? 1 : 0);
    if (length > line_.size())
        line_.resize(length);
    char* text = line_.data();
    if (!message.empty())
        std::memcpy(text + stampLength_, message.data(), message.size());
    if (feed)
        text[length - 1] = '\n';
    writeAll(fd_, std::string_view(text, length));
}

void Log::fatal(std::string_view message) {
    line(message);
    ::_exit(1);
}
