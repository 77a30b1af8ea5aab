// RegexReplace: the escapes of the replacement text, the global
// substitution's empty matches, and replace all over a store.
#include "search/RegexReplace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SearchReference.h"
#include "search/BufferSearcher.h"
#include "text/LineStore.h"

namespace {

std::string ReplaceAll(const char* pattern, const char* repl, const std::string& text) {
    RegexOptions options;
    options.caseSensitive = true;
    const RegexPattern p(pattern, std::strlen(pattern), options);
    RegexMatcher m(p);
    EXPECT_TRUE(m.Usable()) << pattern << ": " << p.ErrorText();
    std::string out;
    size_t count = 0;
    EXPECT_EQ(ReplaceAllInText(m, text.data(), text.size(),
                               RegexReplacement(repl, std::strlen(repl)), out, count),
              RegexResult::Match);
    return out;
}

TEST(RegexReplace, ExpandsGroupsAndTakesTheRestLiterally) {
    struct Case {
        const char* pattern;
        const char* repl;
        const char* text;
        const char* want;
    };
    const Case kCases[] = {
        {"(a)(b)", "\\2\\1", "ab", "ba"},
        {"(a)(b)", "$2$1$0", "ab", "baab"},
        {"(a)", "${1}1", "a", "a1"},
        {"(a)", "$11", "a", "a1"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "${10}", "abcdefghij", "j"},
        {"a", "\\\\ $$ \\", "a", "\\ $ \\"},
        {"a", "\\t$x${}${1", "a", "\\t$x${}${1"},
        {"(a)|(b)", "[\\2]", "ab", "[][b]"},
        {"a", "$9", "a", ""},
        {"", "", "", ""},
    };
    for (const Case& c : kCases) {
        if (*c.pattern == '\0') {
            continue;
        }
        EXPECT_EQ(ReplaceAll(c.pattern, c.repl, c.text), c.want) << c.pattern << " / " << c.repl;
    }
}

TEST(RegexReplace, EmptyMatchesFollowTheGlobalSubstitution) {
    EXPECT_EQ(ReplaceAll("x*", "-", "axb"), "-a--b-");
    EXPECT_EQ(ReplaceAll("a*", "-", "aaa"), "--");
    EXPECT_EQ(ReplaceAll("^", "> ", "line"), "> line");
    EXPECT_EQ(ReplaceAll("aa", "a", "aaaa"), "aa");
}

TEST(RegexReplace, ReplacesAllOverAStoreLineByLine) {
    const auto store = ref::MakeStore({"2027-01-02 x", "", "none", "1-2-3 4-5-6"});
    EXPECT_EQ(
        RegexReplaceAllInStore(*store, "(\\d+)-(\\d+)-(\\d+)", "\\3.\\2.\\1", kSearchCaseSensitive),
        3);
    EXPECT_EQ(ref::LineText(*store, 0), "02.01.2027 x");
    EXPECT_EQ(ref::LineText(*store, 2), "none");
    EXPECT_EQ(ref::LineText(*store, 3), "3.2.1 6.5.4");
    EXPECT_EQ(RegexReplaceAllInStore(*store, "(", "x", 0), -1);
}

}  // namespace
