// LineSearcher: searches over the lines of a store, from a position towards a
// limit, against the reference applied line by line.
#include "search/LineSearcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "SearchReference.h"
#include "platform/CodePage.h"
#include "search/ReplaceLoop.h"
#include "support/TempDir.h"
#include "text/FileIndex.h"
#include "text/LineStore.h"
#include "text/TextDocument.h"

namespace {

using Pos = std::pair<int32_t, int32_t>;

// Every match, the way Search Next walks them: forward the cursor goes behind
// the match, backward onto its first character.
std::vector<Pos> Walk(LineSearcher& s, Pos start) {
    std::vector<Pos> out;
    int32_t line = start.first;
    int32_t col = start.second;
    const auto m = static_cast<int32_t>(s.PatLen());
    while (s.Find(line, col)) {
        out.emplace_back(line, col);
        col = s.Backward() ? col - m + 1 : col + m;
        if (out.size() > 100000) {
            ADD_FAILURE() << "no end";
            break;
        }
    }
    return out;
}

std::vector<Pos> Reference(const std::vector<std::string>& lines, const std::string& pat,
                           uint16_t mode) {
    std::vector<Pos> out;
    const bool backward = (mode & kSearchBackward) != 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const size_t i = backward ? lines.size() - 1 - k : k;
        for (size_t at : ref::Matches(lines[i], pat, mode)) {
            out.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(at));
        }
    }
    return out;
}

Pos EndOf(const std::vector<std::string>& lines) {
    return {static_cast<int32_t>(lines.size()) - 1, static_cast<int32_t>(lines.back().size())};
}

TEST(LineSearcher, WalksEveryMatchOfEveryModeLikeTheReference) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> lines(1 + rng() % 12);
        for (auto& l : lines) {
            l = rng() % 4 == 0 ? std::string()
                               : ref::RandomText(rng, rng() % 70, ref::kMixedAlphabet);
        }
        const auto store = ref::MakeStore(lines);
        const std::string pat = ref::RandomText(rng, 1 + rng() % 3, ref::kMixedAlphabet);
        for (uint16_t bits : {0, 0x0001, 0x0010, 0x0011, 0x1000, 0x1011, 0x0110, 0x1110}) {
            const auto mode = static_cast<uint16_t>(bits);
            LineSearcher s(store.get(), pat.c_str(), 0, -1, -1, mode);
            const Pos start = (mode & kSearchBackward) ? EndOf(lines) : Pos{0, 0};
            ASSERT_EQ(Walk(s, start), Reference(lines, pat, mode))
                << "pat '" << pat << "' mode " << mode;
        }
    }
}

// The matches lying wholly in the part of each line between the start and
// the limit, judged for whole words with the characters around the part.
std::vector<Pos> ReferenceBetween(const std::vector<std::string>& lines, const std::string& pat,
                                  uint16_t mode, Pos from, Pos to) {
    std::vector<Pos> out;
    const bool backward = (mode & kSearchBackward) != 0;
    const Pos lo = backward ? to : from;
    const Pos hi = backward ? from : to;
    std::vector<int32_t> order;
    for (int32_t i = lo.first; i <= hi.first && i < static_cast<int32_t>(lines.size()); ++i) {
        order.push_back(i);
    }
    if (backward) {
        std::reverse(order.begin(), order.end());
    }
    for (int32_t i : order) {
        const std::string& l = lines[static_cast<size_t>(i)];
        const size_t a =
            i == lo.first ? std::min<size_t>(static_cast<size_t>(lo.second), l.size()) : 0;
        const size_t b =
            i == hi.first ? std::min<size_t>(static_cast<size_t>(hi.second), l.size()) : l.size();
        if (a >= b) {
            continue;
        }
        const int before = a > 0 ? static_cast<unsigned char>(l[a - 1]) : -1;
        const int after = b < l.size() ? static_cast<unsigned char>(l[b]) : -1;
        for (size_t at : ref::Matches(l.substr(a, b - a), pat, mode, before, after)) {
            out.emplace_back(i, static_cast<int32_t>(a + at));
        }
    }
    return out;
}

TEST(LineSearcher, WalksBetweenAStartAndALimitLikeTheReference) {
    std::mt19937 rng(21);
    for (int round = 0; round < 500; ++round) {
        std::vector<std::string> lines(1 + rng() % 6);
        for (auto& l : lines) {
            l = rng() % 5 == 0 ? std::string() : ref::RandomText(rng, rng() % 30, "aAb_ \x84\x8E");
        }
        const auto store = ref::MakeStore(lines);
        const std::string pat = ref::RandomText(rng, 1 + rng() % 2, "aAb");
        auto randomPos = [&] {
            const auto line = static_cast<int32_t>(rng() % lines.size());
            return Pos{line,
                       static_cast<int32_t>(rng() % (lines[static_cast<size_t>(line)].size() + 3))};
        };
        Pos a = randomPos();
        Pos b = randomPos();
        if (b < a) {
            std::swap(a, b);
        }
        for (uint16_t bits : {0x0000, 0x0001, 0x1000, 0x1100}) {
            LineSearcher fwd(store.get(), pat.c_str(), 0, b.first, b.second, bits);
            ASSERT_EQ(Walk(fwd, a), ReferenceBetween(lines, pat, bits, a, b))
                << "pat '" << pat << "' from " << a.first << "," << a.second << " to " << b.first
                << "," << b.second;
            const auto back = static_cast<uint16_t>(bits | kSearchBackward);
            LineSearcher bwd(store.get(), pat.c_str(), 0, a.first, a.second, back);
            ASSERT_EQ(Walk(bwd, b), ReferenceBetween(lines, pat, back, b, a))
                << "pat '" << pat << "' from " << b.first << "," << b.second << " to " << a.first
                << "," << a.second;
        }
    }
}

// Long runs of loaded lines with a rare text: in a few lines, in the bytes of
// removed lines, and across line ends ("aB" split as "a" / "B").
TEST(LineSearcher, RareMatchesInALargeEditedDocument) {
    std::mt19937 rng(5);
    for (int round = 0; round < 12; ++round) {
        std::vector<std::string> lines(3000 + rng() % 3000);
        for (auto& l : lines) {
            l = ref::RandomText(rng, rng() % 40, "xyz _");
            if (rng() % 500 == 0) {
                l.insert(rng() % (l.size() + 1), rng() % 2 ? "aB" : "ab");
            } else if (rng() % 100 == 0) {
                l += rng() % 2 ? "a" : "B";
            }
        }
        const auto store = ref::MakeStore(lines);
        for (uint16_t bits : {0x0000, 0x0001, 0x0010, 0x1000, 0x1001, 0x1110}) {
            LineSearcher s(store.get(), "aB", 0, -1, -1, bits);
            const Pos start = (bits & kSearchBackward) ? EndOf(lines) : Pos{0, 0};
            ASSERT_EQ(Walk(s, start), Reference(lines, "aB", bits))
                << "round " << round << " mode " << bits;
        }
    }
}

TEST(LineSearcher, StartColumnsAndLineEnds) {
    const auto store = ref::MakeStore({"abc", "", "xabc", "ab"});
    LineSearcher fwd(store.get(), "ab", 0, -1, -1, kSearchCaseSensitive);
    // From a column past the end of its line the search goes on with the next line.
    int32_t line = 0;
    int32_t col = 40;
    ASSERT_TRUE(fwd.Find(line, col));
    EXPECT_EQ((Pos{line, col}), (Pos{2, 1}));
    // From inside a match: only what follows the column is searched.
    line = 2;
    col = 2;
    ASSERT_TRUE(fwd.Find(line, col));
    EXPECT_EQ((Pos{line, col}), (Pos{3, 0}));

    LineSearcher back(store.get(), "ab", 0, -1, -1, kSearchCaseSensitive | kSearchBackward);
    // A match ending at the start column or later is not found on that line.
    line = 2;
    col = 2;
    ASSERT_TRUE(back.Find(line, col));
    EXPECT_EQ((Pos{line, col}), (Pos{0, 1}));
    line = 2;
    col = 3;
    ASSERT_TRUE(back.Find(line, col));
    EXPECT_EQ((Pos{line, col}), (Pos{2, 2}));
    // From the end of the text the last occurrence; from beyond the last line too.
    line = 3;
    col = 2;
    ASSERT_TRUE(back.Find(line, col));
    EXPECT_EQ((Pos{line, col}), (Pos{3, 1}));
    line = 50;
    col = 0;
    ASSERT_TRUE(back.Find(line, col));
    EXPECT_EQ((Pos{line, col}), (Pos{3, 1}));
    // Failures leave the position alone.
    line = 0;
    col = 1;
    EXPECT_FALSE(back.Find(line, col));
    EXPECT_EQ((Pos{line, col}), (Pos{0, 1}));
    line = -1;
    EXPECT_FALSE(fwd.Find(line, col));
    line = 4;
    col = 0;
    EXPECT_FALSE(fwd.Find(line, col));
}

TEST(LineSearcher, ALimitKeepsMatchesInsideTheRange) {
    std::vector<std::string> lines;
    for (int i = 0; i < 8; ++i) {
        lines.push_back("key" + std::to_string(i) + " key");
    }
    const auto store = ref::MakeStore(lines);
    // Lines 3 to 5, ending inside the second "key" of line 5: that one lies
    // partly outside and is not found.
    LineSearcher fwd(store.get(), "key", 0, 5, 6, kSearchCaseSensitive);
    EXPECT_EQ(Walk(fwd, {3, 0}), (std::vector<Pos>{{3, 0}, {3, 5}, {4, 0}, {4, 5}, {5, 0}}));
    LineSearcher fwdEnd(store.get(), "key", 0, 5, 8, kSearchCaseSensitive);
    EXPECT_EQ(Walk(fwdEnd, {3, 0}).size(), 6u);
    // A start after the limit finds nothing.
    int32_t line = 5;
    int32_t col = 7;
    EXPECT_FALSE(fwd.Find(line, col));

    // Backward from (5, 8) down to (3, 1): the first key of line 3 starts
    // before the limit.
    LineSearcher back(store.get(), "key", 0, 3, 1, kSearchCaseSensitive | kSearchBackward);
    EXPECT_EQ(Walk(back, {5, 8}), (std::vector<Pos>{{5, 7}, {5, 2}, {4, 7}, {4, 2}, {3, 7}}));
    line = 2;
    col = 3;
    EXPECT_FALSE(back.Find(line, col));
}

TEST(LineSearcher, WholeWordsLookAtTheTextAroundTheSearchedPart) {
    const auto store = ref::MakeStore({"concat cat", "cats"});
    LineSearcher fwd(store.get(), "cat", 0, -1, -1, kSearchWholeWords);
    // Starting inside "concat" does not make its tail a word.
    EXPECT_EQ(Walk(fwd, {0, 3}), (std::vector<Pos>{{0, 7}}));
    LineSearcher back(store.get(), "con", 0, -1, -1, kSearchWholeWords | kSearchBackward);
    // The part before column 3 is "con", but it is followed by "cat".
    EXPECT_TRUE(Walk(back, {0, 3}).empty());
    // A limit inside a word: "cat" of "cats" ends at the limit but is no word.
    LineSearcher limited(store.get(), "cat", 0, 1, 3, kSearchWholeWords);
    EXPECT_EQ(Walk(limited, {0, 8}), std::vector<Pos>{});
}

// A search without case in UTF-8 or in a code page compares folded copies
// of the lines: a line holding only the other case is not passed over by the
// plain scan that finds candidate lines.
TEST(LineSearcher, AFoldedSearchFindsTheOtherCaseOnEveryLine) {
    // "Äpfel" and "ÄPFEL" in UTF-8; "Ж" and "ж" in windows-1251.
    const auto utf8 = ref::MakeStore({"x", "\xC3\x84pfel", "", "\xC3\x84PFEL", "z"});
    for (const uint16_t mode : {kSearchUtf8, uint16_t(kSearchUtf8 | kSearchBackward)}) {
        LineSearcher s(utf8.get(), "\xC3\xA4pfel", 0, -1, -1, mode);
        const Pos start = (mode & kSearchBackward) != 0 ? Pos{4, 1} : Pos{0, 0};
        const std::vector<Pos> found = Walk(s, start);
        const std::vector<Pos> forward = {{1, 0}, {3, 0}};
        const std::vector<Pos> backward = {{3, 5}, {1, 5}};
        EXPECT_EQ(found, (mode & kSearchBackward) != 0 ? backward : forward);
    }
    const auto cyrillic = ref::MakeStore({"a", "", "b \xC6", "\xE6"});
    LineSearcher set(cyrillic.get(), "\xE6", 0, -1, -1, kSearchWholeWords);
    set.SetCodePage(CodePage::Get(CodePageId::Windows1251));
    EXPECT_EQ(Walk(set, {0, 0}), (std::vector<Pos>{{2, 2}, {3, 0}}));
}

TEST(LineSearcher, TheWholeDocumentFollowsChangesOfTheLastLine) {
    const auto store = ref::MakeStore({"x", "ab"});
    LineSearcher s(store.get(), "b", 0, -1, -1, 0);
    ASSERT_TRUE(ReplaceInLine(*store, 1, 0, 2, "abab", 4));
    EXPECT_EQ(Walk(s, {0, 0}), (std::vector<Pos>{{1, 1}, {1, 3}}));
}

TEST(LineSearcher, EmptyDocumentsAndPatterns) {
    const auto empty = ref::MakeStore({});
    LineSearcher s(empty.get(), "a", 0, -1, -1, 0);
    int32_t line = 0;
    int32_t col = 0;
    EXPECT_FALSE(s.Find(line, col));
    const auto blank = ref::MakeStore({"", "", ""});
    LineSearcher b(blank.get(), "a", 0, -1, -1, kSearchBackward);
    line = 2;
    EXPECT_FALSE(b.Find(line, col));
    const auto text = ref::MakeStore({"abc"});
    LineSearcher none(text.get(), "", 0, -1, -1, 0);
    line = 0;
    EXPECT_FALSE(none.Find(line, col));
    // A limit past the end of the document (a stale selection) is harmless.
    LineSearcher farFwd(text.get(), "c", 0, 10, 5, 0);
    EXPECT_EQ(Walk(farFwd, {0, 0}), (std::vector<Pos>{{0, 2}}));
    LineSearcher farBack(text.get(), "a", 0, 10, 5, kSearchBackward);
    EXPECT_TRUE(Walk(farBack, {20, 0}).empty());
    LineSearcher noPattern(text.get(), nullptr, 0, -1, -1, 0);
    EXPECT_EQ(noPattern.Status(), kSearchNoPattern);
    EXPECT_FALSE(noPattern.Find(line, col));
}

}  // namespace

namespace {

// The same walks over a document whose lines stay in its file, read from
// the file a run at a time: runs broken by lines removed, lines of its own
// put between them and lines edited, lines far apart and near, the index
// cut into small parts.
TEST(LineSearcher, WalksLinesThatStayInTheirFileLikeTheReference) {
    const TempDir dir;
    const std::string path = dir.File("lines.txt");
    SetFileIndexPartsForTesting(64, 300, 2);
    std::mt19937 rng(17);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> lines(200 + rng() % 2000);
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i] = ref::RandomText(rng, rng() % 50, "xyz _aB");
            text += lines[i] + (i + 1 == lines.size() ? "" : (rng() % 3 == 0 ? "\n" : "\r\n"));
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        FileOutcome outcome;
        std::unique_ptr<TextDocument> doc = TextDocument::OpenBackedByFile(path, outcome);
        ASSERT_TRUE(doc);
        while (doc->TakeIndexed()) {
            doc->WaitIndexed(20);
        }
        for (int edit = 0; edit < 20; ++edit) {
            const auto line = static_cast<int32_t>(rng() % lines.size());
            if (rng() % 2 == 0 && lines.size() > 10) {
                const auto n = static_cast<int32_t>(1 + rng() % 5);
                const int32_t last = std::min(line + n, static_cast<int32_t>(lines.size()) - 1);
                TextRange range{line, last, 0, 0};
                if (doc->Delete(range)) {
                    lines.erase(lines.begin() + line, lines.begin() + last);
                }
            } else {
                ASSERT_TRUE(doc->InsertText(line, 0, "aB"));
                lines[static_cast<size_t>(line)].insert(0, "aB");
            }
        }
        // Runs read in pieces of all sizes, down to a few bytes, so that
        // matches fall across their ends.
        SetScanPieceForTesting(round % 4 == 0 ? 0 : static_cast<size_t>(1 + round % 7) * 3);
        for (const std::string pat : {"aB", "z_", "y", "xyz _a"}) {
            for (uint16_t bits : {0x0000, 0x0001, 0x0010, 0x1000, 0x1011}) {
                LineSearcher s(&doc->Lines(), pat.c_str(), 0, -1, -1, bits);
                const Pos start = (bits & kSearchBackward) ? EndOf(lines) : Pos{0, 0};
                ASSERT_EQ(Walk(s, start), Reference(lines, pat, bits))
                    << "round " << round << " '" << pat << "' mode " << bits;
            }
        }
        const Pos a{static_cast<int32_t>(rng() % lines.size()), 1};
        const Pos b{std::min(a.first + 300, static_cast<int32_t>(lines.size()) - 1), 2};
        LineSearcher fwd(&doc->Lines(), "y", 0, b.first, b.second, 0);
        ASSERT_EQ(Walk(fwd, a), ReferenceBetween(lines, "y", 0, a, b));
        LineSearcher bwd(&doc->Lines(), "y", 0, a.first, a.second, kSearchBackward);
        ASSERT_EQ(Walk(bwd, b), ReferenceBetween(lines, "y", kSearchBackward, b, a));
    }
    SetFileIndexPartsForTesting(0, 0, 0);
    SetScanPieceForTesting(0);
}

// A walk long enough to be cut into stripes on threads of their own: the
// rare matches lie in different stripes, one on a line of its own between
// them, and every stripe finds the first in its direction.
TEST(LineSearcher, StripesOfALongFileBackedWalkFindTheMatchesInOrder) {
    const TempDir dir;
    const std::string path = dir.File("long.txt");
    std::vector<std::string> lines(600000, "abc def");
    for (const size_t at : {70000u, 250001u, 599998u}) {
        lines[at] = "abc QQ def";
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    text.pop_back();
    text.pop_back();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    FileOutcome outcome;
    std::unique_ptr<TextDocument> doc = TextDocument::OpenBackedByFile(path, outcome);
    ASSERT_TRUE(doc);
    while (doc->TakeIndexed()) {
        doc->WaitIndexed(20);
    }
    ASSERT_EQ(doc->LineCount(), static_cast<int32_t>(lines.size()));
    ASSERT_TRUE(doc->InsertText(400000, 3, " QQ"));
    lines[400000].insert(3, " QQ");
    for (const uint16_t bits : {uint16_t{0}, kSearchBackward}) {
        LineSearcher s(&doc->Lines(), "QQ", 0, -1, -1, bits);
        const Pos start = (bits & kSearchBackward) ? EndOf(lines) : Pos{0, 0};
        EXPECT_EQ(Walk(s, start), Reference(lines, "QQ", bits)) << "mode " << bits;
    }
}

}  // namespace
