// The pattern check of the file filters.
#include "settings/ui/FilterCheck.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct PatternCase {
    std::string text;
    bool valid;
};

// Any name of this platform's files can be a filter: long extensions, names
// without a dot, dot files, spaces and 8-bit characters.
TEST(ValidPattern, AcceptsEveryNameTheWildcardsCanMatch) {
    const PatternCase cases[] = {
        {"*.txt", true},
        {"*.*", true},
        {"*.txt;*.doc", true},
        {"*.txt,*.doc", true},
        {"*.txt; *.doc", true},  // the space after a separator is skipped
        {"*.txt;  *.doc", true},
        {"*.html", true},
        {"*.json;*.yaml", true},
        {"Makefile", true},
        {"readme", true},
        {".bashrc", true},
        {"*.tar.gz", true},
        {"123456789.txt", true},
        {"a b.txt", true},
        {"*.t+t", true},
        {"*.\xE9", true},
        {"x.", true},
        {std::string(NAME_MAX, 'n'), true},
        {"", false},
        {std::string(NAME_MAX + 1, 'n'), false},  // no name is that long
        {"*.t/t", false},                         // a name holds no "/"
        {"src/*.c", false},
        {".", false},
        {"*.txt;..", false},
        {"*.txt;", false},  // trailing separator: empty token
        {";*.txt", false},
        {"*.txt;;*.doc", false},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(ValidPattern(c.text), c.valid) << '"' << c.text << '"';
}

TEST(ValidPattern, LeavesTheCallersTextAlone) {
    const std::string text = "*.txt;*.doc";
    EXPECT_TRUE(ValidPattern(text));
    EXPECT_EQ(text, "*.txt;*.doc");
}

}  // namespace
