// Go to a line or an address: reading the number, the dialog and the flow.
#include "search/ui/GoToDialog.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <unistd.h>
#include <cstdlib>
#include <fstream>

#include "DialogDriver.h"
#include "TestTargets.h"
#include "platform/ui/Beep.h"
#include "search/ui/SearchFlows.h"
#include "support/TempDir.h"

namespace {

TEST(GoToNumberTest, LineNumbersAndAddressesAreReadStrictly) {
    struct Case {
        const char* text;
        std::optional<int64_t> line;
        std::optional<int64_t> address;
    };
    // A line number may have leading spaces, a sign or a $ for hexadecimal, so "$1F" gives 31,
    // while the address parser takes bare hexadecimal digits. 2147483647 is the largest 32-bit
    // line number and one more is refused. As an address, its ten digits are too many for the
    // default width.
    const Case cases[] = {
        {"12", 12, 0x12},
        {"   7", 7, std::nullopt},  // "$   7" is no number
        {"+5", 5, std::nullopt},
        {"-3", -3, std::nullopt},
        {"$1F", 31, std::nullopt},  // "$$1F"
        {"1f", std::nullopt, 31},
        {"1F", std::nullopt, 31},
        {"7fffffff", std::nullopt, 0x7FFFFFFF},
        {"2147483647", 2147483647, std::nullopt},
        {"2147483648", std::nullopt, std::nullopt},
        {"12x", std::nullopt, std::nullopt},
        {"12 ", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"$", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"0G", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseNumberText(c.text), c.line) << '"' << c.text << '"';
        EXPECT_EQ(ParseAddressText(c.text), c.address) << '"' << c.text << '"';
    }
}

TEST(GoToDialogTest, TextsRangeAndLimitsOfBothKinds) {
    SearchHistories histories;
    GoToDialog lines(nullptr, GoToKind::LineNumber, 1234, histories);
    EXPECT_EQ(lines.objectName().toStdString(), "dlg402");
    EXPECT_EQ(lines.windowTitle().toStdString(), "Tarn Quillet: Go to ...");
    EXPECT_EQ(Control<QLabel>(lines, kCtlGoToLabel)->text().toStdString(), "&Go to line no:");
    EXPECT_EQ(Control<QLabel>(lines, kCtlGoToRange)->text().toStdString(), "( 1 ... 1234 )");
    EXPECT_TRUE(Control<QLabel>(lines, kCtlGoToRange)->alignment() & Qt::AlignRight);
    QComboBox* combo = Control<QComboBox>(lines, kCtlGoToText);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->lineEdit()->maxLength(), kGoToTextMaxChars);
    // The histories are still empty, so there is no earlier entry to start with.
    EXPECT_EQ(combo->currentText().toStdString(), "");

    // Lines count from 1 and are shown in decimal. Addresses count from 0 and are shown in
    // hexadecimal without a prefix, so the limit 0x1AF reads 1AF.
    GoToDialog addresses(nullptr, GoToKind::Address, 0x1AF, histories);
    EXPECT_EQ(Control<QLabel>(addresses, kCtlGoToLabel)->text().toStdString(), "&Go to address:");
    EXPECT_EQ(Control<QLabel>(addresses, kCtlGoToRange)->text().toStdString(), "( 0 ... 1AF )");
    EXPECT_NE(Control<QPushButton>(addresses, kCtlOk), nullptr);
    EXPECT_NE(Control<QPushButton>(addresses, kCtlCancel), nullptr);
}

// An address box takes as many digits as the document's addresses have:
// eight up to 4 GiB, nine up to 64 GiB, up to sixteen.
TEST(GoToDialogTest, TheAddressBoxWidensWithTheDocument) {
    // Nine digits are one too many without a width argument. With a width of 9 the same text is
    // read as 0x140000000, which is 5 GiB.
    EXPECT_EQ(ParseAddressText("140000000"), std::nullopt);
    EXPECT_EQ(ParseAddressText("140000000", 9), 0x140000000);
    EXPECT_EQ(ParseAddressText("7FFFFFFFFFFFFFFF", 16), INT64_MAX);
    // Sixteen digits fit the width, but the value is one above INT64_MAX, so it is refused instead
    // of turning negative.
    EXPECT_EQ(ParseAddressText("8000000000000000", 16), std::nullopt);
    EXPECT_EQ(ParseAddressText("-1", 16), std::nullopt);

    SearchHistories histories;
    // The order of the two calls matters: the entry added last is the newest, and the dialog
    // starts with it.
    histories.Add(SearchHistories::Kind::Addresses, "1f");
    histories.Add(SearchHistories::Kind::Addresses, "140000000");
    // 0x17FFFFFFF is the last address of a 6 GiB document and has nine digits, hence the length
    // limit of 9 below.
    GoToDialog wide(nullptr, GoToKind::Address, 0x17FFFFFFF, histories);
    QComboBox* combo = Control<QComboBox>(wide, kCtlGoToText);
    EXPECT_EQ(combo->lineEdit()->maxLength(), 9);
    EXPECT_EQ(combo->currentText().toStdString(), "140000000");
    EXPECT_EQ(combo->count(), 2);
    // A small file's box never offers the longer entry cut short.
    GoToDialog small(nullptr, GoToKind::Address, 0xFFFF, histories);
    // 0xFFFF needs four digits, yet the box keeps its usual length. The newest entry is too long
    // for it and is left out of the list, and the box then starts empty instead of falling back to
    // "1f".
    combo = Control<QComboBox>(small, kCtlGoToText);
    EXPECT_EQ(combo->lineEdit()->maxLength(), kGoToTextMaxChars);
    EXPECT_EQ(combo->currentText().toStdString(), "");
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0).toStdString(), "1f");
}

// The flows work on the fixture's own options and histories, which are declared first so that they
// outlive them. The script answers the dialogs for as long as it exists.
class GoToFlowTest : public ::testing::Test {
protected:
    SearchOpts opts;
    SearchHistories histories;
    SearchFlows flows{opts, histories, nullptr, {}};
    DialogScript script;

    // The step keeps the pointer, not a copy of the text, so the text must live until the dialog
    // has run. String literals do.
    static DialogScript::Step Type(const char* text) {
        return [text](QDialog& d) {
            ReplaceComboText(Control<QComboBox>(d, kCtlGoToText), QString::fromLatin1(text));
            return PressEnter(d);
        };
    }
};

TEST_F(GoToFlowTest, LineNumbersMoveTheCaretOrBeep) {
    StoreTextTarget view({"a", "bb", "ccc", "dddd"});
    view.SetCaret(1, 1, false);
    struct Case {
        // The expected line is an index from 0, so typing "3" gives 2. It is compared only when
        // the caret moves; the 0 of a refused case means nothing.
        const char* text;
        bool moves;
        int32_t line;
    };
    const Case cases[] = {{"3", true, 2}, {"0", false, 0}, {"5", false, 0}, {"4", true, 3},
                          {"1", true, 0}, {"x", false, 0}, {"", false, 0},  {"-2", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        view.SetCaret(1, 1, false);
        // BeepCount is a running total, so the test compares it with the count before the step:
        // one more for a refusal, none for a move.
        const int beeps = BeepCount();
        script.Then(Type(c.text));
        const FlowResult result = flows.GoTo(view);
        EXPECT_EQ(result, c.moves ? FlowResult::Done : FlowResult::Refused);
        EXPECT_EQ(BeepCount(), beeps + (c.moves ? 0 : 1));
        if (c.moves) {
            EXPECT_EQ(view.Caret(), (TextPos{c.line, 0}));
            EXPECT_FALSE(view.HasSelection());
        } else {
            EXPECT_EQ(view.Caret(), (TextPos{1, 1}));
        }
    }
    // Valid entries went into the history, newest first; the next dialog starts with the newest.
    ASSERT_EQ(histories.Count(SearchHistories::Kind::LineNumbers), 4);
    EXPECT_STREQ(histories.At(SearchHistories::Kind::LineNumbers, 0), "1");
    std::string shown;
    script.Then([&shown](QDialog& d) {
        shown = Control<QComboBox>(d, kCtlGoToText)->currentText().toStdString();
        return PressEscape(d);
    });
    const int beeps = BeepCount();
    EXPECT_EQ(flows.GoTo(view), FlowResult::Cancelled);
    EXPECT_EQ(BeepCount(), beeps);  // Cancel makes no sound
    EXPECT_EQ(shown, "1");
}

TEST_F(GoToFlowTest, AddressesInBothModesOrBeep) {
    const std::string dir = MakeTempDir("goto");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/f.bin";
    // The file has 0x40 bytes, so 3F is its last address and 40 is just past the end.
    std::ofstream(path, std::ios::binary) << std::string(0x40, 'z');
    {
        DocHexTarget view(path);
        ASSERT_TRUE(view.opened);
        struct Case {
            bool editMode;
            const char* text;
            std::optional<int64_t> cursor;  // nothing: beeps and stays
        };
        // In edit mode the cursor goes to the exact byte. In view mode it goes to the start of the
        // 16-byte row, so 1f gives 0x10.
        const Case cases[] = {{true, "1f", 0x1F},         {false, "1f", 0x10},
                              {true, "3F", 0x3F},         {true, "40", std::nullopt},
                              {true, "-1", std::nullopt}, {false, "zz", std::nullopt}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            view.editMode = c.editMode;
            // 5 is not the goal of any case, so finding it afterwards proves that a refused
            // address left the cursor alone.
            view.cursor = 5;
            const int beeps = BeepCount();
            script.Then(Type(c.text));
            EXPECT_EQ(flows.GoTo(view), c.cursor ? FlowResult::Done : FlowResult::Refused);
            EXPECT_EQ(view.cursor, c.cursor.value_or(5));
            EXPECT_EQ(BeepCount(), beeps + (c.cursor ? 0 : 1));
        }
        // The address history ignores case for repeats: "3F" after "1f", and the
        // out-of-range "40" is recorded too, as it was valid input.
        using K = SearchHistories::Kind;
        // The two "1f" in a row make one entry, "3F" and "40" one each, and "-1" and "zz" none.
        ASSERT_EQ(histories.Count(K::Addresses), 3);
        EXPECT_STREQ(histories.At(K::Addresses, 0), "40");
        script.Then(Type("40"));
        flows.GoTo(view);
        // A repeat is judged against the newest entry alone. "40" came in between, so "1F" is
        // added although "1f" is in the list, and the count becomes four. The "1f" typed next
        // matches the newest entry apart from case and adds nothing.
        script.Then(Type("1F"));
        flows.GoTo(view);
        EXPECT_EQ(histories.Count(K::Addresses), 4);
        script.Then(Type("1f"));
        flows.GoTo(view);
        EXPECT_EQ(histories.Count(K::Addresses), 4);
        EXPECT_EQ(histories.Count(K::LineNumbers), 0);
    }
    // The file must go first, since rmdir removes only an empty folder.
    unlink(path.c_str());
    rmdir(dir.c_str());
}

}  // namespace
