// --help and --version: which arguments ask for them.
#include "platform/ProgramInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(InfoOptionText, HelpAndVersionAnywhereBeforeAnEmptyArgument) {
    struct Case {
        std::vector<const char*> args;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {{"scrivo", "--help"}, UsageText()},
        {{"scrivo", "--version"}, VersionText()},
        {{"scrivo", "notes.txt", "--version", "--help"}, VersionText()},
        {{"scrivo"}, std::nullopt},
        {{"scrivo", "notes.txt", "-L3", "-P"}, std::nullopt},
        {{"scrivo", "-help"}, std::nullopt},  // -h... is an ignored option letter
        {{"scrivo", "--helpful"}, std::nullopt},
        {{"scrivo", "a.txt", "", "--help"}, std::nullopt},  // the empty one ends the scan
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InfoOptionText(static_cast<int>(c.args.size()), c.args.data()), c.text)
            << c.args.back();
    }
    EXPECT_EQ(UsageText().rfind("Usage: scrivo ", 0), 0u);
    EXPECT_EQ(VersionText().rfind("Tarn Quillet (scrivo) ", 0), 0u);
}

}  // namespace
