// The 75-column dump line and its 47-column hex part.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "hex/DumpLine.h"

namespace {

// Checks the dump line as exact text, then the arithmetic that places its columns. Dump formats
// one line into a buffer filled with 'X', so that a cell the formatter leaves unwritten shows up
// in the comparison. The caller passes sixteen bytes and says how many are valid; cells beyond
// that count must come out blank whatever the bytes hold. The later tests repeat this for
// addresses wider than eight digits and for the hex part alone.
std::string Dump(int32_t lineOffset, const std::string& bytes, int valid, bool showAll) {
    char out[kDumpLineBufferSize];
    std::memset(out, 'X', sizeof out);
    FormatDumpLine(out, lineOffset, reinterpret_cast<const unsigned char*>(bytes.data()), valid,
                   showAll);
    return out;
}

TEST(DumpLine, FullLineLayout) {
    const std::string bytes = "ABCDEFGHIJKLMNOP";
    EXPECT_EQ(Dump(0x7FFFFFF0, bytes, 16, false),
              "7FFFFFF0: 41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP");
    // Eight digits, colon and blank make 10, the hex part 47, the gap 2 and the characters 16: 75
    // in all.
    EXPECT_EQ(Dump(0, bytes, 16, false).size(), static_cast<size_t>(kDumpLineLength));
}

TEST(DumpLine, PartialLineLeavesMissingCellsBlank) {
    // The second line of a 17-byte file: one value, fifteen blank slots, one character.
    const std::string line = Dump(0x10, std::string(16, 'Q'), 1, false);
    // Each missing value takes a separator and two digits, so fifteen of them leave 15 * 3 = 45
    // blanks.
    EXPECT_EQ(line, "00000010: 51" + std::string(45, ' ') + "  Q" + std::string(15, ' '));
    // The hex part starts at column 10, so byte 8 starts at 10 + 8 * 3 = 34 and its separator is
    // at 33.
    EXPECT_EQ(line[33], ' ') << "no hyphen without byte 8";
    EXPECT_EQ(Dump(0, std::string(16, 'Q'), 0, false), "00000000:" + std::string(66, ' '));
}

TEST(DumpLine, CharacterCells) {
    struct Case {
        unsigned char Byte;
        bool ShowAll;
        char Shown;
    };
    // Without showAll, the tested values below 0x20 or above 0x7F become dots. With it they are
    // shown as they are, except 0, which stays a dot and so cannot end the string early.
    const Case cases[] = {
        {0x41, false, 'A'}, {0x7F, false, 0x7F},
        {0x20, false, ' '}, {0x1F, false, '.'},
        {0x0D, false, '.'}, {0xE4, false, '.'},
        {0x0D, true, 0x0D}, {0xE4, true, static_cast<char>(0xE4)},
        {0x00, false, '.'}, {0x00, true, '.'},
    };
    for (const Case& c : cases) {
        const std::string line = Dump(0, std::string(16, static_cast<char>(c.Byte)), 16, c.ShowAll);
        EXPECT_EQ(line[CharColumnOf(5)], c.Shown) << int(c.Byte) << " showAll " << c.ShowAll;
    }
}

TEST(DumpLine, AddressesWidenWithTheSize) {
    struct Case {
        int64_t Size;
        int Digits;
    };
    // The width follows the last address, size - 1: one byte more than 4 GiB ends at 100000000,
    // which needs nine digits.
    const Case cases[] = {
        {0, 8},
        {INT32_MAX, 8},
        {int64_t{1} << 32, 8},  // the last address is FFFFFFFF
        {(int64_t{1} << 32) + 1, 9},
        {6LL << 30, 9},
        {(int64_t{1} << 36) + 1, 10},
        {INT64_MAX, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddressDigitsFor(c.Size), c.Digits) << c.Size;
    }
    const std::string bytes = "ABCDEFGHIJKLMNOP";
    char out[kDumpLineBufferSize];
    FormatDumpLine(out, 0x140000010, reinterpret_cast<const unsigned char*>(bytes.data()), 16,
                   false, 9);
    EXPECT_EQ(std::string(out),
              "140000010: 41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP");
    FormatDumpLine(out, INT64_MAX - 15, reinterpret_cast<const unsigned char*>(bytes.data()), 1,
                   false, 16);
    EXPECT_EQ(std::string(out),
              "7FFFFFFFFFFFFFF0: 41" + std::string(45, ' ') + "  A" + std::string(15, ' '));
    // Sixteen digits and the 67 columns after them make 83.
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(kDumpLineMaxLength));
}

// The cursor's columns are those of the 8-digit line; a wider address moves
// what is drawn behind it, and a drawn column maps back.
TEST(DumpLine, ColumnsOfAWiderAddress) {
    const DumpColumns nine{9};
    EXPECT_EQ(nine.LineLength(), kDumpLineLength + 1);
    EXPECT_EQ(nine.AddressLength(), 10);
    EXPECT_EQ(nine.Drawn(HexColumnOf(0)), HexColumnOf(0) + 1);
    EXPECT_EQ(nine.Drawn(kDumpCharEndColumn), kDumpCharEndColumn + 1);
    // Column 0 lies in the address, so the extra digit does not move it.
    EXPECT_EQ(nine.Drawn(0), 0);
    for (int column : {HexColumnOf(0), HexColumnOf(15) + 1, CharColumnOf(7), kDumpCharEndColumn}) {
        EXPECT_EQ(nine.Logical(nine.Drawn(column)), column);
    }
    EXPECT_LT(nine.Logical(9), kDumpAddressLength) << "the colon is part of the address";
    EXPECT_EQ(nine.Logical(0), 0);
    EXPECT_EQ(DumpColumns{}.Logical(40), 40);
    // Nine digits end at FFFFFFFFF, so FFFFFFFF0 is the last line start that fits.
    EXPECT_TRUE(nine.Fits(0xFFFFFFFF0));
    EXPECT_FALSE(nine.Fits(0x1000000000));
    EXPECT_TRUE(DumpColumns{16}.Fits(INT64_MAX - 15));
}

TEST(DumpLine, HexPart) {
    char out[kHexPartBufferSize];
    // The other thirteen bytes are 0 and must come out as blanks, not as 00.
    const unsigned char bytes[16] = {0x41, 0x42, 0x43};
    FormatHexPart(out, bytes, 3);
    EXPECT_EQ(std::string(out), "41 42 43" + std::string(39, ' '));
    unsigned char full[16];
    for (int i = 0; i < 16; ++i) {
        full[i] = static_cast<unsigned char>(0xF0 + i);
    }
    FormatHexPart(out, full, 16);
    // Between bytes 7 and 8 the hex part has a blank where the full line has a hyphen.
    EXPECT_EQ(std::string(out), "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF");
}

}  // namespace
