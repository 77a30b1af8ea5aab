// The UTF-8 view of the text control with real key and mouse events: the
// caret, Backspace and Delete move over whole characters, typing stores
// UTF-8 bytes, the mouse selects whole characters, case conversion keeps the
// bytes valid, and a long line of 3-byte characters is usable to its end.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "search/SearchOpts.h"
#include "text/EditOps.h"
#include "ui/textview/TxtEditFixture.h"

namespace {

const std::string kEAcute = "\xC3\xA9";
const std::string kEuro = "\xE2\x82\xAC";
const std::string kSun = "\xE6\x97\xA5";  // a wide character
const std::string kSmile = "\xF0\x9F\x99\x82";
const std::string kCombined = "e\xCC\x81";  // e with a combining acute

class TxtEditUtf8Test : public TxtEditTest {
protected:
    void OpenUtf8(const std::vector<std::string>& lines) {
        Open(lines);
        edit_->SetUtf8View(true);
        notices_.clear();
    }
};

TEST_F(TxtEditUtf8Test, CaretBackspaceAndDeleteTakeWholeCharacters) {
    const std::string line = "a" + kEAcute + kEuro + kSmile + kSun + kCombined + "\x80" + "z";
    const std::vector<int32_t> stops = {0, 1, 3, 6, 10, 13, 16, 17, 18};
    OpenUtf8({line});
    for (size_t i = 1; i < stops.size(); ++i) {
        Key(Qt::Key_Right);
        EXPECT_EQ(edit_->Caret().Col(), stops[i]);
        EXPECT_EQ(CaretNotifyColumn(LastValue(kNotifyCaret)), static_cast<int32_t>(i) + 1);
    }
    for (size_t i = stops.size() - 1; i > 0; --i) {
        Key(Qt::Key_Left);
        EXPECT_EQ(edit_->Caret().Col(), stops[i - 1]);
    }
    // Delete from the start and Backspace from the end each take one
    // character, whatever its length; nothing is ever cut in two.
    for (size_t i = 1; i + 1 < stops.size(); i += 2) {
        edit_->Editor().SetCaret(stops[i], 0, false);
        Key(Qt::Key_Delete);
        EXPECT_EQ(Doc()[0], line.substr(0, stops[i]) + line.substr(stops[i + 1])) << i;
        ASSERT_TRUE(edit_->Editor().Undo());
        EXPECT_EQ(Doc()[0], line);
        edit_->Editor().SetCaret(stops[i + 1], 0, false);
        Key(Qt::Key_Backspace);
        EXPECT_EQ(Doc()[0], line.substr(0, stops[i]) + line.substr(stops[i + 1])) << i;
        ASSERT_TRUE(edit_->Editor().Undo());
        EXPECT_EQ(Doc()[0], line);
    }
    // A column inside a character is put at its start.
    edit_->Editor().SetCaret(8, 0, false);
    EXPECT_EQ(edit_->Caret().Col(), 6);
}

// Grapheme clusters through the keys of the real control: one Right or Left
// steps over the whole cluster, Shift+Right selects it whole, Backspace and
// Delete take it whole, and the caret stands its cells further on.
TEST_F(TxtEditUtf8Test, EveryClusterIsOneStepOfTheKeys) {
    struct Cluster {
        const char* name;
        std::string text;
        int cells;
    } clusters[] = {
        {"family emoji", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 2},
        {"flag", "\U0001F1E9\U0001F1EA", 2},
        {"Devanagari syllable with nukta and vowel sign", "\u0915\u093C\u093F", 1},
        {"Hangul jamo", "\u1100\u1161\u11A8", 2},
        {"combining sequence", "e\u0301\u0323", 1},
    };
    for (const Cluster& c : clusters) {
        SCOPED_TRACE(c.name);
        const auto after = static_cast<int32_t>(1 + c.text.size());
        OpenUtf8({"a" + c.text + "b"});
        edit_->Editor().SetCaret(1, 0, false);
        const int x = edit_->CaretPoint().x();
        Key(Qt::Key_Right);
        EXPECT_EQ(Caret(), (TextPos{0, after}));
        EXPECT_EQ(edit_->CaretPoint().x() - x, c.cells * edit_->Layout().CharWidth());
        Key(Qt::Key_Left);
        EXPECT_EQ(Caret(), (TextPos{0, 1}));
        Key(Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(edit_->Caret().Selection(), Range(0, 1, 0, after));
        edit_->Editor().SetCaret(after, 0, false);
        Key(Qt::Key_Backspace);
        EXPECT_EQ(Doc()[0], "ab");
        OpenUtf8({"a" + c.text + "b"});
        edit_->Editor().SetCaret(1, 0, false);
        Key(Qt::Key_Delete);
        EXPECT_EQ(Doc()[0], "ab");
    }
}

TEST_F(TxtEditUtf8Test, TypingStoresUtf8BytesInBothModes) {
    OpenUtf8({"ab"});
    edit_->Editor().SetCaret(1, 0, false);
    Type(QString::fromUtf8("é€日"));
    Key(0, Qt::NoModifier, QString::fromUtf8("🙂"));  // one key, two UTF-16 units
    EXPECT_EQ(Doc()[0], "a" + kEAcute + kEuro + kSun + kSmile + "b");
    EXPECT_EQ(Caret(), (TextPos{0, 13}));
    ASSERT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc()[0], "ab");
    // Overwrite puts the new character in place of the whole old one.
    OpenUtf8({kSun + kEAcute + "x"});
    Key(Qt::Key_Insert);
    Type(QString::fromUtf8("ü"));
    Type(QStringLiteral("q"));
    EXPECT_EQ(Doc()[0],
              "\xC3\xBC"
              "qx");
    Key(Qt::Key_End);
    Type(QString::fromUtf8("€"));
    EXPECT_EQ(Doc()[0],
              "\xC3\xBC"
              "qx" +
                  kEuro);
    // The code page view still types code page 1252 and refuses the rest.
    Open({""});
    const int beeps = BeepCount();
    Type(QString::fromUtf8("é日"));
    EXPECT_EQ(Doc()[0], "\xE9");
    EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(TxtEditUtf8Test, WideCharactersTakeTwoCellsAndTheMouseSelectsWholeOnes) {
    OpenUtf8({kSun + kSun + "ab", "x"});
    const int cell = edit_->Layout().CharWidth();
    EXPECT_EQ(edit_->Layout().TextWidth(edit_->Editor().LineText(0), 8, 6), 4 * cell);
    EXPECT_EQ(edit_->Scroller().XRange(), 6);
    // A click on either half of the second wide character goes to a boundary.
    Click(Cell(0, 3, cell - 1));
    EXPECT_EQ(edit_->Caret().Col(), 6);
    Click(Cell(0, 2, 1));
    EXPECT_EQ(edit_->Caret().Col(), 3);
    Mouse(QEvent::MouseButtonPress, Cell(0, 0, 0));
    Mouse(QEvent::MouseMove, Cell(0, 3, 1));
    Mouse(QEvent::MouseButtonRelease, Cell(0, 3, 1));
    const TextRange sel = edit_->Caret().Selection();
    EXPECT_EQ(sel.FromCol, 0);
    EXPECT_TRUE(sel.ToCol == 3 || sel.ToCol == 6) << sel.ToCol;
}

TEST_F(TxtEditUtf8Test, CaseConversionKeepsEveryCharacterValid) {
    const std::string text =
        "stra\xC3\x9F"
        "e \xC3\x89T\xC3\x89";  // straße ÉTÉ
    OpenUtf8({text});
    Key(Qt::Key_End, Qt::ShiftModifier);
    ASSERT_TRUE(edit_->Editor().ConvertText(kConvertUpper, true));
    EXPECT_EQ(Doc()[0],
              "STRA\xC3\x9F"
              "E \xC3\x89T\xC3\x89");
    ASSERT_TRUE(edit_->Editor().ConvertText(kConvertLower, true));
    EXPECT_EQ(Doc()[0],
              "stra\xC3\x9F"
              "e \xC3\xA9t\xC3\xA9");
    ASSERT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc()[0],
              "STRA\xC3\x9F"
              "E \xC3\x89T\xC3\x89");
}

TEST_F(TxtEditUtf8Test, ConvertGoesBetweenTheDosSetAndUtf8) {
    // DOS bytes (u-umlaut 0x81, box corner 0xDA) become their UTF-8 characters.
    OpenUtf8({"a\x81",
              "\xDA"
              "b"});
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(edit_->Editor().ConvertText(kConvertOemToAnsi, true));
    EXPECT_EQ(Doc(), (std::vector<std::string>{"a\xC3\xBC",
                                               "\xE2\x94\x8C"
                                               "b"}));
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, 0, 1, 4));
    // And back: what code page 437 has not becomes '?'.
    OpenUtf8({"\xC3\xBC" + kSun + "z"});
    Key(Qt::Key_End, Qt::ShiftModifier);
    ASSERT_TRUE(edit_->Editor().ConvertText(kConvertAnsiToOem, true));
    EXPECT_EQ(Doc()[0], "\x81?z");
    ASSERT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc()[0], "\xC3\xBC" + kSun + "z");
}

TEST_F(TxtEditUtf8Test, SwitchingTheViewKeepsTheBytesAndMovesTheCaretToABoundary) {
    Open({"x" + kEuro});
    edit_->Editor().SetCaret(2, 0, false);  // inside the euro sign, a byte in code page 1252
    edit_->SetUtf8View(true);
    EXPECT_EQ(edit_->Caret().Col(), 1);
    EXPECT_EQ(Doc()[0], "x" + kEuro);
    // DOS mode wins over the UTF-8 view.
    edit_->SetDosMode(true);
    EXPECT_FALSE(edit_->Editor().Utf8());
    Key(Qt::Key_Right);
    EXPECT_EQ(edit_->Caret().Col(), 2);
    edit_->SetDosMode(false);
    EXPECT_TRUE(edit_->Editor().Utf8());
    EXPECT_EQ(edit_->Caret().Col(), 1);
}

TEST_F(TxtEditUtf8Test, ALongLineOfThreeByteCharactersIsUsableToItsEnd) {
    std::string line;
    constexpr int kRepeats = 4570;  // 31,990 bytes of euro, 'a' and a wide character
    for (int i = 0; i < kRepeats; ++i)
        line += kEuro + "a" + kSun;
    OpenUtf8({line});
    Key(Qt::Key_End);
    EXPECT_EQ(edit_->Caret().Col(), static_cast<int32_t>(line.size()));
    Type(QString::fromUtf8("é€"));
    const std::string typed = line + kEAcute + kEuro;
    EXPECT_TRUE(Doc()[0] == typed);  // (not printed: too long)
    Key(Qt::Key_Home, Qt::ShiftModifier);
    ASSERT_TRUE(edit_->CopySelection());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->text().toUtf8().toStdString() == typed);
    Key(Qt::Key_End);
    Key(Qt::Key_Left);
    EXPECT_EQ(edit_->Caret().Col(), static_cast<int32_t>(typed.size() - kEuro.size()));
}

TEST_F(TxtEditUtf8Test, SearchFoldsWholeCharactersAndWordsAreLettersOfAnyScript) {
    // straße ÉTÉ / été straßen / e + combining acute
    const std::vector<std::string> doc = {
        "stra\xC3\x9F"
        "e \xC3\x89T\xC3\x89",
        "\xC3\xA9t\xC3\xA9 stra\xC3\x9F"
        "en",
        "caf" + kCombined + " cafe"};
    struct Case {
        const char* name;
        const char* find;
        uint16_t flags;
        std::vector<TextRange> matches;  // in order, forward from the start
    } cases[] = {
        {"with case", "\xC3\xA9t\xC3\xA9", kOptCaseSensitive, {Range(1, 0, 1, 5)}},
        {"without case", "\xC3\xA9t\xC3\xA9", 0, {Range(0, 8, 0, 13), Range(1, 0, 1, 5)}},
        {"upper pattern",
         "STRA\xC3\x9F"
         "E",
         0,
         {Range(0, 0, 0, 7), Range(1, 6, 1, 13)}},
        {"whole words",
         "stra\xC3\x9F"
         "e",
         kOptWholeWords,
         {Range(0, 0, 0, 7)}},
        {"not half a letter", "t\xC3", 0, {}},
        // "cafe" without its mark is no match inside "cafe" + combining acute.
        {"marks stay with their letter", "cafe", kOptCaseSensitive, {Range(2, 7, 2, 11)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenUtf8(doc);
        SearchOpts opts;
        opts.UnpackFlags(c.flags);
        opts.SetFindText(c.find);
        std::vector<TextRange> found;
        for (bool more = edit_->Editor().FindMatch(opts); more;
             more = edit_->Editor().FindNextMatch())
            found.push_back(edit_->Caret().Selection());
        EXPECT_EQ(found.size(), c.matches.size());
        for (size_t i = 0; i < found.size() && i < c.matches.size(); ++i)
            EXPECT_EQ(found[i], c.matches[i]) << i;
    }
    // Backward, then a replacement and its undo.
    OpenUtf8(doc);
    SearchOpts back;
    back.UnpackFlags(kOptBackward);
    back.SetFindText("\xC3\xA9T\xC3\xA9");
    ASSERT_TRUE(edit_->Editor().FindMatch(back));
    EXPECT_EQ(edit_->Caret().Selection(), Range(1, 0, 1, 5));
    EXPECT_EQ(Caret(), (TextPos{1, 0}));
    ASSERT_TRUE(edit_->Editor().ReplaceTextAt(1, 0, "\xC3\xA9t\xC3\xA9", "\xE6\x97\xA5"));
    EXPECT_EQ(Doc()[1],
              "\xE6\x97\xA5 stra\xC3\x9F"
              "en");
    ASSERT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc()[1], doc[1]);
}

TEST_F(TxtEditUtf8Test, TheWordAtTheCaretTakesLettersOfAnyScript) {
    OpenUtf8(
        {"(stra\xC3\x9F"
         "e\xE6\x97\xA5) x"});
    edit_->Editor().SetCaret(6, 0, false);  // on the sharp s
    char word[kSearchTextSize] = {};
    EXPECT_EQ(edit_->Editor().WordAtCaret(word), 10u);
    EXPECT_EQ(std::string(word),
              "stra\xC3\x9F"
              "e\xE6\x97\xA5");
}

}  // namespace
