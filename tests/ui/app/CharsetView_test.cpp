// The character sets in the window: a file in another 8-bit set opens in
// the set the detector names (said on the status line; also one whose lines
// stay in it), "Character set" switches it without changing a byte, typing
// and searching go in the set, the choice is remembered with the recent
// files, and a UTF-16 file opens in the UTF-8 view and saves as it came.
#include <QComboBox>

#include <gtest/gtest.h>
#include <utf8proc.h>

#include "platform/CharsetIconv.h"
#include "search/ui/SearchDialogIds.h"
#include "text/TextDocument.h"
#include "ui/app/AppFixture.h"

namespace {

constexpr int kCaseBox = 247;
constexpr int kRegexBox = 252;
constexpr int kViewPopup = 3;

const char* const kRussian =
    "Вчера вечером мы долго гуляли по набережной и разговаривали о том, как быстро меняется "
    "город. Новые дома растут там, где раньше были пустыри, а старые улицы становятся тише.\n";

std::string InSet(const std::string& utf8, const char* set) {
    IconvConversion conversion(set, "UTF-8");
    std::string bytes;
    size_t consumed = 0;
    EXPECT_EQ(conversion.Convert(utf8.data(), utf8.size(), bytes, consumed),
              IconvConversion::Stop::Done);
    return bytes;
}

std::string Repeated(const char* text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

int CommandOf(CodePageId id) {
    return kCmdCharsetFirst + static_cast<int>(id);
}

class CharsetViewTest : public AppTest {
protected:
    MainWin* Open(MainWin* win, const std::string& path) {
        dialogAnswers = {ChooseFile(path)};
        win->Command(kCmdOpen);
        return win;
    }
    static bool Checked(MainWin* win, int command) { return ActionOf(win, command)->isChecked(); }
    // The file information ends with the set and the line end.
    static bool InfoEndsWith(MainWin* win, const std::string& end) {
        return win->Status().fileInfo.endsWith(QString::fromStdString(end));
    }
};

TEST_F(CharsetViewTest, AGuessedSetShowsTypesSearchesAndSwitchesWithoutChangingAByte) {
    struct Case {
        const char* set;
        CodePageId id;
    } cases[] = {{"CP1251", CodePageId::Windows1251}, {"KOI8-R", CodePageId::Koi8R}};
    MainWin* win = StartOn({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const std::string bytes = InSet(Repeated(kRussian, 20), c.set);
        const std::string path = WriteFile(std::string("ru-") + c.set + ".txt", bytes);
        Open(win, path);
        EXPECT_EQ(win->Session().Traits().codePage, c.id);
        EXPECT_TRUE(win->Status().hint.contains(QLatin1String(CodePageName(c.id))));
        EXPECT_TRUE(InfoEndsWith(win, std::string("   ") + CodePageName(c.id) + "   LF"));
        EXPECT_TRUE(Checked(win, CommandOf(c.id)));
        EXPECT_FALSE(Checked(win, kCmdCharsetUtf8));
        EXPECT_EQ(win->TextView()->Editor().ShownChar(static_cast<unsigned char>(bytes[0])), U'В');

        // The search dialog takes Cyrillic and finds it without case.
        dialogAnswers = {[](QDialog& dialog) {
            dialog.findChild<QComboBox*>(ControlName(kCtlFindText))
                ->setEditText(QStringLiteral("НАБЕРЕЖНОЙ"));
            dialog.findChild<QAbstractButton*>(ControlName(kCtlOk))->click();
            return dialog.result();
        }};
        win->Command(kCmdSearch);
        ASSERT_TRUE(win->TextView()->HasSelection());
        EXPECT_EQ(win->TextView()->Caret().Selection().FromCol, 33);

        // Every set, then back: the bytes never change, and a save writes
        // them as they were.
        for (int command = kCmdCharsetUtf8; command <= kCmdCharsetLast; ++command) {
            win->Command(command);
            EXPECT_TRUE(Checked(win, command));
        }
        EXPECT_TRUE(InfoEndsWith(win, "   KOI8-U   LF"));
        win->Command(CommandOf(c.id));
        win->Command(kCmdSave);
        EXPECT_EQ(ReadAll(path), bytes);

        // A typed letter goes in as the set's byte.
        win->TextView()->Editor().SetCaret(0, 0, false);
        ui::Key(win->TextView(), 0, Qt::NoModifier, QStringLiteral("Ж"));
        EXPECT_EQ(Line(win, 0).substr(0, 1), InSet("Ж", c.set));
        answers = {kIdNo};  // the next open drops the change
    }
}

// The Search dialog gives a regular expression in the view's set too, so
// its Cyrillic letters match the document's bytes.
TEST_F(CharsetViewTest, ARegularExpressionIsSearchedInTheViewsSet) {
    MainWin* win = StartOn({WriteFile("ru.txt", InSet(Repeated(kRussian, 20), "CP1251"))});
    ASSERT_EQ(win->Session().Traits().codePage, CodePageId::Windows1251);
    dialogAnswers = {[](QDialog& dialog) {
        dialog.findChild<QComboBox*>(ControlName(kCtlFindText))
            ->setEditText(QStringLiteral("наб\\S+ой"));
        auto* regex = dialog.findChild<QAbstractButton*>(ControlName(kRegexBox));
        if (!regex->isChecked())
            regex->click();
        dialog.findChild<QAbstractButton*>(ControlName(kCtlOk))->click();
        return dialog.result();
    }};
    win->Command(kCmdSearch);
    ASSERT_TRUE(win->TextView()->HasSelection());
    const TextRange found = win->TextView()->Caret().Selection();
    EXPECT_EQ(found.FromCol, 33);
    EXPECT_EQ(found.ToCol, 43);
    EXPECT_EQ(win->TextView()->Editor().SelectionBytes(), InSet("набережной", "CP1251"));
}

// A file whose lines stay in it gets the set the detector names for its
// first lines, as a loaded one does.
TEST_F(CharsetViewTest, AFileBackedByItsFileOpensInTheDetectorsSetToo) {
    store.prepared.LARGEMB = 1;
    const std::string path = WriteFile("ru.txt", InSet(Repeated(kRussian, 8000), "CP1251"));
    MainWin* win = StartOn({path});
    TextDocument::SetBackedAbove(0);  // for the tests after this one
    ASSERT_NE(win->Session().Document(), nullptr);
    EXPECT_TRUE(win->Session().Document()->IsFileBacked());
    EXPECT_EQ(win->Session().Traits().codePage, CodePageId::Windows1251);
    EXPECT_TRUE(InfoEndsWith(win, "windows-1251   LF"));
}

TEST_F(CharsetViewTest, TheSetChosenForAFileIsRememberedWithTheRecentFiles) {
    const std::string bytes = InSet(Repeated(kRussian, 20), "ISO-8859-5");
    const std::string path = WriteFile("ru.txt", bytes);
    const std::string utf8 = WriteFile("plain.txt", "\xC3\xA9t\xC3\xA9\n");
    MainWin* win = StartOn({path});
    EXPECT_EQ(win->Session().Traits().codePage, CodePageId::Iso8859_5) << "the detector's";
    win->Command(CommandOf(CodePageId::Windows1251));
    Open(win, utf8);
    win->Command(CommandOf(CodePageId::Iso8859_2));  // a UTF-8 file read as Latin-2
    win->Command(kCmdHexMode);
    win->Command(kCmdTextMode);  // a new document of the same file
    EXPECT_EQ(win->Session().Traits().codePage, CodePageId::Iso8859_2) << "kept for a reload";
    Open(win, path);
    EXPECT_EQ(win->Session().Traits().codePage, CodePageId::Windows1251) << "taken again";

    win->close();
    StopLast();
    const FileCharsets written = store.written.fileCharsets;
    EXPECT_EQ(written.at(path), "windows-1251");
    EXPECT_EQ(written.at(utf8), "ISO-8859-2");

    // The next run opens them so; choosing what the file says by itself
    // forgets the choice.
    store.prepared = store.written;
    win = StartOn({utf8});
    EXPECT_FALSE(win->Session().Traits().utf8);
    EXPECT_EQ(win->Session().Traits().codePage, CodePageId::Iso8859_2);
    win->Command(kCmdCharsetUtf8);
    win->close();
    StopLast();
    EXPECT_EQ(store.written.fileCharsets.count(utf8), 0u);
    EXPECT_EQ(store.written.fileCharsets.count(path), 1u);
}

TEST_F(CharsetViewTest, AUtf16FileOpensInTheUtf8ViewAndSavesAsItCame) {
    // "Zoë ✓" and a line break in UTF-16 LE and BE, CR LF, with the mark.
    const std::string le("\xFF\xFEZ\0o\0\xEB\0 \0\x13\x27\r\0\n\0", 16);
    const std::string be("\xFE\xFF\0Z\0o\0\xEB\0 \x27\x13\0\r\0\n", 16);
    MainWin* win = StartOn({});
    for (const auto& [bytes, info] :
         {std::pair{le, "   UTF-16 LE   CR LF"}, std::pair{be, "   UTF-16 BE   CR LF"}}) {
        SCOPED_TRACE(info);
        const std::string path = WriteFile("u16.txt", bytes);
        Open(win, path);
        EXPECT_EQ(Line(win, 0), "Zo\xC3\xAB \xE2\x9C\x93");
        EXPECT_TRUE(win->TextView()->Editor().Utf8());
        EXPECT_TRUE(InfoEndsWith(win, info));
        QMenu* view = ShowPopup(win, kViewPopup);
        view->close();
        EXPECT_FALSE(FindCommandAction(*view, CommandOf(CodePageId::Windows1251))->isEnabled());
        EXPECT_FALSE(FindCommandAction(*view, kCmdUtf8View)->isEnabled());
        ui::Key(win->TextView(), 0, Qt::NoModifier, QStringLiteral("x"));
        ui::Key(win->TextView(), Qt::Key_Backspace);
        win->Command(kCmdSave);
        EXPECT_EQ(ReadAll(path), bytes);
    }
    // A lone surrogate is no text: the file is offered in hex mode.
    const std::string bad = WriteFile("bad.txt", std::string("\xFF\xFE"
                                                             "a\0\x3D\xD8"
                                                             "b\0",
                                                             8));
    answers = {kIdNo};
    boxes.clear();
    Open(win, bad);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("hex"), Qt::CaseInsensitive))
        << boxes[0].text.toStdString();
    EXPECT_FALSE(win->HexMode());
}

// Turkish dotted and dotless i and Georgian capitals through the Search
// dialog in the UTF-8 view, with and without case: a letter folds to the
// folding utf8proc gives when that is one character of the same length.
TEST_F(CharsetViewTest, TurkishAndGeorgianLettersInTheSearchDialogWithAndWithoutCase) {
    // Mtavruli AN folds to Mkhedruli an, Asomtavruli AN to Nuskhuri an.
    ASSERT_EQ(utf8proc_tolower(0x1C90), 0x10D0);
    ASSERT_EQ(utf8proc_tolower(0x10A0), 0x2D00);
    ASSERT_EQ(utf8proc_tolower(0x0130), 'i') << "dotted capital I: one byte shorter";
    ASSERT_EQ(utf8proc_toupper(0x0131), 'I') << "dotless i: likewise";
    // İzmir ırmak Irak iris | ა Ა Ⴀ ⴀ
    const std::string text =
        "\xC4\xB0zmir \xC4\xB1rmak Irak iris\n"
        "\xE1\x83\x90 \xE1\xB2\x90 \xE1\x82\xA0 \xE2\xB4\x80\n";
    struct Case {
        const char* name;
        QString find;
        bool caseSensitive;
        std::vector<std::pair<int32_t, int32_t>> found;  // line and column of each match
    } cases[] = {
        {"dotted capital I without case", QStringLiteral("İ"), false, {{0, 0}}},
        {"dotless i without case", QStringLiteral("ı"), false, {{0, 7}}},
        {"I without case", QStringLiteral("I"), false, {{0, 4}, {0, 14}, {0, 19}, {0, 21}}},
        {"i with case", QStringLiteral("i"), true, {{0, 4}, {0, 19}, {0, 21}}},
        {"Mkhedruli an without case", QStringLiteral("ა"), false, {{1, 0}, {1, 4}}},
        {"Mtavruli AN with case", QStringLiteral("Ა"), true, {{1, 4}}},
        {"Nuskhuri an without case", QStringLiteral("ⴀ"), false, {{1, 8}, {1, 12}}},
    };
    MainWin* win = StartOn({WriteFile("tr-ka.txt", text)});
    ASSERT_TRUE(win->TextView()->Editor().Utf8());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win->TextView()->Editor().SetCaret(0, 0, false);
        dialogAnswers = {[&c](QDialog& dialog) {
            dialog.findChild<QComboBox*>(ControlName(kCtlFindText))->setEditText(c.find);
            auto* box = dialog.findChild<QAbstractButton*>(ControlName(kCaseBox));
            if (box->isChecked() != c.caseSensitive)
                box->click();
            dialog.findChild<QAbstractButton*>(ControlName(kCtlOk))->click();
            return dialog.result();
        }};
        boxes.clear();
        std::vector<std::pair<int32_t, int32_t>> found;
        win->Command(kCmdSearch);
        while (boxes.empty() && win->TextView()->HasSelection() && found.size() < 10) {
            const TextRange sel = win->TextView()->Caret().Selection();
            found.emplace_back(sel.FromLine, sel.FromCol);
            win->Command(kCmdSearchNext);
        }
        EXPECT_EQ(found, c.found);
    }
}

}  // namespace
