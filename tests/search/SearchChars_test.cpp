// FoldUpper and WordChar against their definitions, for every byte.
#include "search/SearchChars.h"

#include <gtest/gtest.h>

#include "SearchReference.h"

namespace {

TEST(SearchChars, FoldAndWordTablesMatchTheirDefinitionForEveryByte) {
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        for (bool dos : {false, true}) {
            EXPECT_EQ(FoldUpper(b, dos), ref::Fold(b, dos)) << c << " dos " << dos;
            EXPECT_EQ(WordChar(b, dos), ref::Word(b, dos)) << c << " dos " << dos;
            // The partner is the other byte of the same fold class.
            const unsigned char partner = FoldPartner(b, dos);
            EXPECT_EQ(ref::Fold(partner, dos), ref::Fold(b, dos)) << c;
            if (partner == b) {
                for (int o = 0; o < 256; ++o) {
                    if (o != c) {
                        EXPECT_NE(ref::Fold(static_cast<unsigned char>(o), dos), ref::Fold(b, dos))
                            << c << " " << o;
                    }
                }
            }
        }
    }
}

TEST(SearchChars, SharpSAndUpperUmlautsAreNotFolded) {
    EXPECT_EQ(FoldUpper(0xDF, false), 0xDF);
    EXPECT_EQ(FoldUpper(0xC4, false), 0xC4);
    EXPECT_EQ(FoldUpper(0xE9, false), 0xE9);  // accented letters stay
    EXPECT_EQ(FoldUpper(0xE4, true), 0xE4);   // the ANSI umlaut is nothing in DOS
    EXPECT_EQ(FoldUpper(0x84, true), 0x8E);
    EXPECT_TRUE(WordChar(0xE1, true));
    EXPECT_FALSE(WordChar(0xDF, true));
    EXPECT_TRUE(WordChar(0xDF, false));
    EXPECT_FALSE(WordChar(0xE1, false));
}

}  // namespace
