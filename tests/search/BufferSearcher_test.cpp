// BufferSearcher: match after match in one buffer, every mode against the
// reference, and the documented cases.
#include "search/BufferSearcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "SearchReference.h"

namespace {

// Runs searchers over texts in memory and compares the positions of the hits with literal values
// or, for random input, with a reference search. The helper calls Search once for a buffer and
// then Next until it returns null, so a test sees the whole sequence of hits in order. A forward
// hit points at the first byte of a match, a backward hit at its last. Search starts over with its
// new buffer, so one searcher can serve several texts.
std::vector<size_t> AllMatches(BufferSearcher& s, const std::string& text) {
    std::vector<size_t> out;
    for (const char* hit = s.Search(text.data(), text.size()); hit; hit = s.Next()) {
        out.push_back(static_cast<size_t>(hit - text.data()));
    }
    return out;
}

TEST(BufferSearcher, EveryModeAgreesWithTheReference) {
    std::mt19937 rng(99);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = ref::RandomText(rng, rng() % 120, ref::kMixedAlphabet);
        const std::string pat = ref::RandomText(rng, 1 + rng() % 3, ref::kMixedAlphabet);
        for (uint16_t mode = 0; mode < 16; ++mode) {
            // The loop counter is a set of four switches, mapped here to the real flags so that
            // the test does not depend on their values. Mode 10, for example, is 2 + 8: a backward
            // whole-word search.
            const uint16_t bits = static_cast<uint16_t>(
                ((mode & 1) ? kSearchCaseSensitive : 0) | ((mode & 2) ? kSearchBackward : 0) |
                ((mode & 4) ? kSearchDosChars : 0) | ((mode & 8) ? kSearchWholeWords : 0));
            BufferSearcher s(pat.c_str(), pat.size(), bits);
            ASSERT_EQ(AllMatches(s, text), ref::Matches(text, pat, bits))
                << "text '" << text << "' pat '" << pat << "' mode " << bits;
        }
    }
}

TEST(BufferSearcher, ReportsNonOverlappingMatchesInBothDirections) {
    BufferSearcher back("ab", 0, kSearchCaseSensitive | kSearchBackward);
    EXPECT_EQ(AllMatches(back, "xabyab"), (std::vector<size_t>{5, 2}));
    BufferSearcher fwd("aa", 0, kSearchCaseSensitive);
    EXPECT_EQ(AllMatches(fwd, "aaaa"), (std::vector<size_t>{0, 2}));
    BufferSearcher backAa("aa", 0, kSearchBackward);
    // Pairs are taken from the end, 3-4 and then 1-2, and byte 0 is left over.
    EXPECT_EQ(AllMatches(backAa, "aaaaa"), (std::vector<size_t>{4, 2}));
}

TEST(BufferSearcher, WholeWordsSkipsRejectedCandidates) {
    BufferSearcher cat("cat", 0, kSearchWholeWords);
    // The cat at 3 follows a letter and is rejected; the search must then go on to the one at 7
    // instead of ending.
    EXPECT_EQ(AllMatches(cat, "concat cat"), (std::vector<size_t>{7}));
    EXPECT_EQ(AllMatches(cat, "cat_x cat"), (std::vector<size_t>{6}));
    EXPECT_EQ(AllMatches(cat, "CAT-cat"), (std::vector<size_t>{0, 4}));
    BufferSearcher catBack("cat", 0, kSearchWholeWords | kSearchBackward);
    EXPECT_EQ(AllMatches(catBack, "cat concat"), (std::vector<size_t>{2}));
    // Sharp s is a word character in its own set only.
    BufferSearcher dos("ab", 0, kSearchWholeWords | kSearchDosChars);
    // The literals are split because a and b are hexadecimal digits and would otherwise be read as
    // part of the escape.
    EXPECT_TRUE(AllMatches(dos,
                           "\xE1"
                           "ab")
                    .empty());
    EXPECT_EQ(AllMatches(dos,
                         "\xDF"
                         "ab")
                  .size(),
              1u);
    BufferSearcher ansi("ab", 0, kSearchWholeWords);
    EXPECT_EQ(AllMatches(ansi,
                         "\xE1"
                         "ab")
                  .size(),
              1u);
    EXPECT_TRUE(AllMatches(ansi,
                           "\xDF"
                           "ab")
                    .empty());
}

TEST(BufferSearcher, BadPatternsFindNothing) {
    BufferSearcher none(nullptr, 0, 0);
    EXPECT_EQ(none.Status(), kSearchNoPattern);
    EXPECT_EQ(none.Search("abc", 3), nullptr);
    EXPECT_EQ(none.Next(), nullptr);
    BufferSearcher empty("", 0, 0);
    // An empty pattern, unlike a null one, leaves the status usable, so the status alone does not
    // tell whether anything can match.
    EXPECT_EQ(empty.Status(), kSearchUsable);
    EXPECT_EQ(empty.Search("abc", 3), nullptr);
    BufferSearcher ok("b", 0, 0);
    EXPECT_EQ(ok.Search(nullptr, 3), nullptr);
    EXPECT_EQ(ok.Next(), nullptr);  // no buffer yet
    EXPECT_EQ(ok.Search("abc", 0), nullptr);
    // A pattern longer than the buffer.
    BufferSearcher longer("abcd", 0, kSearchBackward);
    EXPECT_EQ(longer.Search("abc", 3), nullptr);
}

TEST(BufferSearcher, KeepsItsOwnCopyOfThePattern) {
    char pattern[] = "xy";
    BufferSearcher s(pattern, 0, kSearchCaseSensitive);
    std::strcpy(pattern, "ab");
    EXPECT_EQ(s.PatLen(), 2u);
    const std::string text = "ab xy";
    // A searcher still pointing at the caller's array would look for ab and report 0.
    EXPECT_EQ(AllMatches(s, text), (std::vector<size_t>{3}));
    // An explicit length may cover zero bytes in a hexadecimal pattern.
    const char bytes[] = {'\0', '\x01'};
    BufferSearcher bin(bytes, 2, kSearchCaseSensitive);
    // The length is given because a string built from the literal alone would stop at the zero
    // byte.
    const std::string data("a\0\x01", 3);
    EXPECT_EQ(AllMatches(bin, data), (std::vector<size_t>{1}));
}

}  // namespace
