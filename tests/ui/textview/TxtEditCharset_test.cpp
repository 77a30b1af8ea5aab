// The code page view in every set of CodePage.h against the iconv program:
// each byte from 0x20 shows as the character iconv names, typing and pasting
// that character stores the byte, letter case follows the set, and the word
// at the caret and a search without case take the set's letters.
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>

#include <utf8proc.h>

#include <map>

#include "platform/CodePage.h"
#include "search/SearchOpts.h"
#include "support/IconvTool.h"
#include "text/EditOps.h"
#include "ui/textview/TxtEditFixture.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kDelete = 0x7F;

bool IsControl(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

class TxtEditCharsetTest : public TxtEditTest {
protected:
    // Opens one line and shows it in set.
    void OpenIn(CodePageId set, const std::string& line) {
        Open({line});
        edit_->SetCodePage(set);
        notices_.clear();
    }
    std::string Line0() const { return Doc().front(); }
    void Commit(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(edit_.get(), &event);
    }
};

TEST_F(TxtEditCharsetTest, EveryByteShowsTypesPastesAndChangesCaseInItsSet) {
    if (!HaveIconvTool())
        GTEST_SKIP() << "the iconv program is not installed: the sets are not checked";
    for (const CodePageId id : AllCodePages()) {
        const std::string name = CodePageName(id);
        SCOPED_TRACE(name);
        const std::optional<std::vector<char32_t>> reading = IconvByteReading(name);
        ASSERT_TRUE(reading);
        std::map<char32_t, unsigned char> byteOf;
        std::string bytes;   // every byte with a character, DEL left out
        QString characters;  // their characters
        std::string upper;
        std::string lower;
        for (int b = kFirstReadByte; b <= 0xFF; ++b) {
            const char32_t code = (*reading)[static_cast<size_t>(b - kFirstReadByte)];
            if (code != kNoCharacter && byteOf.count(code) == 0)
                byteOf[code] = static_cast<unsigned char>(b);
        }
        for (int b = kFirstReadByte; b <= 0xFF; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            const char32_t code = (*reading)[static_cast<size_t>(b - kFirstReadByte)];
            OpenIn(id, "");
            if (b == kDelete || IsControl(code) || code == kNoCharacter) {
                // Code page 437 draws DEL as DOS mode does, as a house.
                const char32_t shown = edit_->Editor().ShownChar(byte);
                EXPECT_TRUE(shown == kReplacement || (shown >= 0x2400 && shown < 0x2440) ||
                            (id == CodePageId::Ibm437 && shown == 0x2302))
                    << b << ": a placeholder, never skipped";
                continue;
            }
            EXPECT_EQ(edit_->Editor().ShownChar(byte), code) << b;
            if (byteOf[code] != byte)
                continue;  // a character two bytes stand for types as the first
            bytes.push_back(static_cast<char>(byte));
            characters += QString::fromUcs4(&code, 1);
            const auto caseOf = [&](utf8proc_int32_t other) {
                const auto found = byteOf.find(static_cast<char32_t>(other));
                return static_cast<char>(found != byteOf.end() ? found->second : byte);
            };
            upper.push_back(caseOf(utf8proc_toupper(static_cast<utf8proc_int32_t>(code))));
            lower.push_back(caseOf(utf8proc_tolower(static_cast<utf8proc_int32_t>(code))));
        }
        ASSERT_GT(bytes.size(), 120u);

        OpenIn(id, "");
        Commit(characters);
        EXPECT_EQ(Line0(), bytes) << "typed";

        OpenIn(id, "");
        QGuiApplication::clipboard()->setText(characters);
        ASSERT_TRUE(edit_->PasteFrom(ClipboardMode::Clipboard, false));
        EXPECT_EQ(Line0(), bytes) << "pasted from another program";

        // The letters of code page 1252 keep the case pairs they always had.
        if (id == CodePageId::Windows1252)
            continue;
        for (const bool toUpper : {true, false}) {
            OpenIn(id, bytes);
            edit_->Editor().SelectAll();
            ASSERT_TRUE(edit_->Editor().ConvertText(toUpper ? kConvertUpper : kConvertLower, true));
            EXPECT_EQ(Line0(), toUpper ? upper : lower) << (toUpper ? "upper" : "lower");
        }
    }
}

TEST_F(TxtEditCharsetTest, WordsAndSearchWithoutCaseTakeTheLettersOfTheSet) {
    // "Привет мир" and "ПРИВЕТ" in windows-1251 and in KOI8-R.
    struct Case {
        CodePageId set;
        std::string lower;
        std::string upper;
    } cases[] = {
        {CodePageId::Windows1251, "\xEF\xF0\xE8\xE2\xE5\xF2", "\xCF\xD0\xC8\xC2\xC5\xD2"},
        {CodePageId::Koi8R, "\xD0\xD2\xC9\xD7\xC5\xD4", "\xF0\xF2\xE9\xF7\xE5\xF4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CodePageName(c.set));
        OpenIn(c.set, "(" + c.upper + ")");
        edit_->Editor().SetCaret(3, 0, false);
        char word[kSearchTextSize] = {};
        EXPECT_EQ(edit_->Editor().WordAtCaret(word), c.upper.size());
        EXPECT_EQ(std::string(word), c.upper);

        OpenIn(c.set, c.upper + " x " + c.lower);
        SearchOpts opts;
        opts.SetFindText(c.lower.c_str());
        ASSERT_TRUE(edit_->Editor().FindMatch(opts));
        EXPECT_EQ(edit_->Caret().Selection(), Range(0, 0, 0, 6)) << "the other case first";
        ASSERT_TRUE(edit_->Editor().FindNextMatch());
        EXPECT_EQ(edit_->Caret().Selection(), Range(0, 9, 0, 15));
        opts.UnpackFlags(kOptCaseSensitive | kOptWholeWords);
        ASSERT_TRUE(edit_->Editor().FindMatch(opts));
        EXPECT_EQ(edit_->Caret().Selection(), Range(0, 9, 0, 15));
        // In code page 1252 the same bytes are other letters, which no fold joins.
        edit_->SetCodePage(CodePageId::Windows1252);
        opts.UnpackFlags(0);
        ASSERT_TRUE(edit_->Editor().FindMatch(opts));
        EXPECT_FALSE(edit_->Editor().FindNextMatch());
    }
}

}  // namespace
