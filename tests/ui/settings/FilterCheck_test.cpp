// The pattern check of the file filters.
#include "settings/ui/FilterCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PatternCase {
    const char* text;
    bool valid;
};

TEST(ValidPattern, AcceptsDosSpecificationsOnly) {
    const PatternCase cases[] = {
        {"*.txt", true},
        {"*.*", true},
        {"*.txt;*.doc", true},
        {"*.txt,*.doc", true},
        {"*.txt; *.doc", true},  // the space after a separator is skipped
        {"*.txt;  *.doc", true},
        {"12345678.abc", true},
        {"a.b", true},
        {"x.", true},  // an empty extension
        {"{a}~#.$%&", true},
        {"(a)-'@.?_", true},
        {"\xC4\xD6\xDC\xDF.\xE4\xF6\xFC", true},  // the accented letters allowed
        {"readme.TXT", true},
        {"", false},
        {"readme", false},         // no dot
        {".txt", false},           // dot first
        {"*.html", false},         // extension too long
        {"a.b.c", false},          // second dot
        {"123456789.txt", false},  // name too long
        {"*.txt;", false},         // trailing separator: empty token
        {";*.txt", false},
        {"*.txt;;*.doc", false},
        {"*.txt ;*.doc", false},  // a space before a separator stays in the token
        {"a b.txt", false},
        {"*.t+t", false},
        {"*.t/t", false},
        {"*.\xE9", false},        // an accented letter outside the set
        {"*.txt;readme", false},  // the second token fails
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(ValidPattern(c.text), c.valid) << '"' << c.text << '"';
}

TEST(ValidPattern, LeavesTheCallersTextAlone) {
    const std::string text = "*.txt;*.doc";
    EXPECT_TRUE(ValidPattern(text));
    EXPECT_EQ(text, "*.txt;*.doc");
}

TEST(AllowedSpecChar, LowerCaseLettersCountAsUpper) {
    for (unsigned char ch = 'a'; ch <= 'z'; ++ch)
        EXPECT_TRUE(AllowedSpecChar(ch)) << ch;
    for (const unsigned char ch : {' ', '+', ',', ';', '/', '\\', ':', '"', '<', '>', '|', '\0'})
        EXPECT_FALSE(AllowedSpecChar(ch)) << static_cast<int>(ch);
}

}  // namespace
