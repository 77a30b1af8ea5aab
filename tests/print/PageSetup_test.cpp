// The template codes of the page setup's check boxes and the margin fields.
#include "print/PageSetup.h"

#include <gtest/gtest.h>

namespace {

// Covers the editing of heading templates by check boxes, and the conversion of margins between
// stored numbers and typed text. Adding puts two spaces before the code, and removing takes them
// away again with it.
TEST(TemplateCodes, CheckBoxesAddAndRemoveCodes) {
    EXPECT_EQ(AddTemplateCode("", 'N'), "  &N");
    EXPECT_EQ(AddTemplateCode("Page &P", 'd'), "Page &P  &D");
    // Only the first of the four characters to add fits after 59.
    EXPECT_EQ(AddTemplateCode(std::string(59, 'x'), 'T'), std::string(59, 'x') + " ");  // within 60
    EXPECT_EQ(RemoveTemplateCode("x &P  &D", 'D'), "x &P");
    EXPECT_EQ(RemoveTemplateCode("&t at &T", 'T'), "&t at");  // upper case first
    EXPECT_EQ(RemoveTemplateCode("&t at", 'T'), " at");
    EXPECT_EQ(RemoveTemplateCode("no code", 'N'), "no code");
    EXPECT_TRUE(TemplateHasCode("a &p", 'P'));
    EXPECT_FALSE(TemplateHasCode("a &", 'P'));
    EXPECT_FALSE(TemplateHasCode("a & P", 'P'));
}

TEST(MarginFields, ShownWithACommaAndReadWithEitherSeparator) {
    EXPECT_EQ(FormatMargin(250), "2,50");
    EXPECT_EQ(FormatMargin(0), "0,00");
    EXPECT_EQ(FormatMargin(5000), "50,00");
    struct Case {
        const char* text;
        std::optional<uint16_t> value;
    };
    // Values are hundredths of the typed unit. "0,005" is half a hundredth and rounds up to 1,
    // while "50,01" would be 5001, above the limit of 5000.
    const Case cases[] = {
        {"1,5", 150},
        {"1.5", 150},
        {"50", 5000},
        {"0", 0},
        {" 2,25 ", 225},
        {"0,005", 1},
        {"50,01", {}},
        {"-1", {}},
        {"", {}},
        {"1x", {}},
        {"abc", {}},
        {"1,2,3", {}},
        {"0.0000000000001", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseMargin(c.text), c.value) << c.text;
    }
}

}  // namespace
