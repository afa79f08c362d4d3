// The manual page lists the SIMD mnemonics one extension at a time. The lists
// must be the table's keys in table order, and each heading must give the
// length of its list, so that the page never promises a count the tool does
// not make.

#include "simd_instructions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct MnemonicList {
    std::string heading;  // such as "MMX (44)"
    std::vector<std::string> words;
};

// The lists under ".SS SIMD mnemonics": each is a ".TP" line, a heading line,
// and comma-separated words up to the next request line.
std::vector<MnemonicList> listsOfPage(std::istream& page) {
    std::vector<MnemonicList> lists;
    bool inSection = false;
    bool inList = false;
    std::string line;
    while (std::getline(page, line)) {
        if (line.starts_with(".SS") || line.starts_with(".SH")) {
            inSection = line == ".SS SIMD mnemonics";
            inList = false;
        } else if (inSection && line == ".TP") {
            lists.emplace_back();
            inList = true;
        } else if (line.starts_with(".")) {
            inList = false;
        } else if (inList && lists.back().heading.empty()) {
            lists.back().heading = line;
        } else if (inList) {
            std::istringstream fields(line);
            std::string word;
            while (fields >> word) {
                if (word.ends_with(','))
                    word.pop_back();
                lists.back().words.push_back(word);
            }
        }
    }
    return lists;
}

TEST(ManualPage, ListsTheSimdMnemonicsOfTheTableInOrder) {
    std::ifstream page(MANUAL_PAGE);
    ASSERT_TRUE(page) << MANUAL_PAGE;
    std::vector<MnemonicList> lists = listsOfPage(page);
    ASSERT_EQ(lists.size(), 9u);  // MMX to AVX2

    std::vector<std::string> listed;
    for (const MnemonicList& list : lists) {
        std::ostringstream count;
        count << '(' << list.words.size() << ')';
        EXPECT_TRUE(list.heading.ends_with(count.str()))
            << list.heading << " lists " << count.str();
        listed.insert(listed.end(), list.words.begin(), list.words.end());
    }
    std::vector<std::string> table(simdMnemonics().begin(), simdMnemonics().end());
    EXPECT_EQ(listed, table);
}

}  // namespace
