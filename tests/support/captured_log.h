#pragma once

#include "log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

// A diagnostic log on a temporary file, read back as its messages (each
// line without its time stamp, which is checked by pattern).
class CapturedLog {
public:
    CapturedLog() : file_(std::tmpfile()), log_(fileno(file_)) {}
    ~CapturedLog() { std::fclose(file_); }

    Log& log() { return log_; }

    std::vector<std::string> messages() {
        std::rewind(file_);
        // [\s\S] and not ".", which would stop at a carriage return.
        static const std::regex stamped(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d ([\s\S]*)$)");
        std::vector<std::string> result;
        std::string line;
        for (int c; (c = std::fgetc(file_)) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            std::smatch match;
            EXPECT_TRUE(std::regex_match(line, match, stamped)) << line;
            result.push_back(match[1]);
            line.clear();
        }
        EXPECT_EQ(line, "") << "a log line without its line feed";
        return result;
    }

private:
    std::FILE* file_;
    Log log_;
};
