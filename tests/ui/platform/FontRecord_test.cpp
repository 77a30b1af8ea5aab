// Logical-font records and the fonts made from them.
#include "platform/ui/FontRecord.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the conversion between logical-font records and QFont in both directions. Records start
// from DefaultLogFont(), get single fields changed, and go through FontFromRecord();
// RecordFromFont() leads back. Expected families come from SystemFixedFont() and the application
// font instead of fixed names, so the tests do not depend on which fonts are installed. A height
// of -13 stands for 13 pixels.
TEST(FontRecord, DefaultIsTheFixedFontAtThirteenPixels) {
    const LogFontRecord record = DefaultLogFont();
    EXPECT_EQ(record.height, -13);
    EXPECT_EQ(record.charSet, 0);
    EXPECT_EQ(record.outPrecision, 1);
    EXPECT_EQ(record.clipPrecision, 2);
    EXPECT_EQ(record.quality, 1);
    EXPECT_EQ(record.pitchAndFamily, 49);
    const QFont font = FontFromRecord(record);
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(font.family(), SystemFixedFont().family());
}

TEST(FontRecord, MissingFacesFallBackToTheFixedFontWithTheirHeight) {
    // An unknown face and an empty one must take the same way out. Only the family is replaced:
    // the height of -17 still gives 17 pixels.
    for (const char* face : {"Fixedsys", "No Such Face 1234", ""}) {
        LogFontRecord record = DefaultLogFont();
        SetFaceName(record, face);
        record.height = -17;
        const QFont font = FontFromRecord(record);
        EXPECT_EQ(font.family(), SystemFixedFont().family()) << face;
        EXPECT_EQ(font.pixelSize(), 17) << face;
    }
}

TEST(FontRecord, FieldsCarryOver) {
    LogFontRecord record = DefaultLogFont();
    // A positive height gives the same number of pixels as a negative one: 20 here, and 17 for -17
    // above.
    record.height = 20;  // a cell height
    record.weight = 700;
    record.italic = 1;
    record.underline = 1;
    const QFont font = FontFromRecord(record);
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.strikeOut());

    record.weight = 0;  // stored as "unset": normal weight
    EXPECT_EQ(FontFromRecord(record).weight(), QFont::Normal);
    record.height = 0;  // the font's own size
    EXPECT_EQ(FontFromRecord(record).pixelSize(), SystemFixedFont().pixelSize());
}

// The face name "System" is not looked up as a font of that name but stands for the application's
// font, here together with variable pitch.
TEST(FontRecord, SystemFaceIsTheApplicationFont) {
    LogFontRecord record = DefaultLogFont();
    SetFaceName(record, "System");
    record.pitchAndFamily = kVariablePitch;
    EXPECT_EQ(FontFromRecord(record).family(), QApplication::font().family());
    EXPECT_EQ(SystemVariableFont().family(), QApplication::font().family());
}

TEST(FontRecord, FaceNamesAreCutToTheirField) {
    LogFontRecord record;
    SetFaceName(record, "A face name that is much longer than thirty-one characters");
    // The last byte of the field is kept for the terminating zero, so one character fewer than its
    // size fits.
    EXPECT_EQ(std::strlen(record.faceName), static_cast<size_t>(kFaceNameBytes - 1));
    // A null name clears the field, including the long name just stored in it.
    SetFaceName(record, nullptr);
    EXPECT_EQ(record.faceName[0], '\0');
}

TEST(FontRecord, RoundTripThroughTheFontDialogsChoice) {
    QFont chosen = SystemFixedFont();
    chosen.setPixelSize(15);
    chosen.setWeight(QFont::Bold);
    const LogFontRecord record = RecordFromFont(chosen);
    // Records made from a font carry the pixel size as a negative height, so 15 becomes -15 and
    // comes back as 15.
    EXPECT_EQ(record.height, -15);
    EXPECT_EQ(record.weight, 700);
    const QFont again = FontFromRecord(record);
    EXPECT_EQ(again.family(), chosen.family());
    EXPECT_EQ(again.pixelSize(), 15);
    EXPECT_EQ(again.weight(), QFont::Bold);
}

TEST(FontRecord, ForcedFixedPitch) {
    LogFontRecord record = DefaultLogFont();
    SetFaceName(record, "System");
    record.pitchAndFamily = kVariablePitch;
    const QFont font = FontFromRecord(record, true);
    EXPECT_TRUE(font.fixedPitch());
    // font.fixedPitch() tells only what was asked for; QFontInfo tells what the font system really
    // chose. Both are needed, because the record itself asks for a variable pitch.
    EXPECT_TRUE(QFontInfo(font).fixedPitch());
    EXPECT_EQ(RecordFromFont(font).pitchAndFamily, kDefaultPitchAndFamily);
}

}  // namespace
