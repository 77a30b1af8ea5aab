// The clipboard and the primary selection as other X programs see them: the
// built program runs on its own Xvfb server and is driven with real X input
// (xdotool); xclip stands for every other program. Skipped with a message
// where Xvfb, xclip, xdotool or xprop is missing.
#include <gtest/gtest.h>

#include "ui/app/XDisplay.h"

namespace {

constexpr int kCopyAttempts = 4;
constexpr int kCopyWaitMs = 8000;
constexpr int kSaveAttempts = 6;
constexpr int kSaveWaitMs = 3000;

class XClipboardTest : public XDisplayTest {
protected:
    XClipboardTest() : XDisplayTest("the X clipboard", {"xclip"}) {}

    // xclip serving text as another program's selection until the test ends.
    void Offer(const char* selection, const QByteArray& text) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env_);
        process->start(QStringLiteral("xclip"),
                       {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                        QString::fromLatin1(selection), QStringLiteral("-i")});
        process->waitForStarted(kXRunMs);
        process->write(text);
        process->waitForBytesWritten(kXRunMs);
        process->closeWriteChannel();
        helpers_.push_back(std::move(process));
        // xclip owns the selection once it has read all of its input.
        WaitFor([&] { return Read(selection) == text; });
    }

    QByteArray Read(const char* selection) {
        return Tool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QString::fromLatin1(selection), QStringLiteral("-t"),
                                              QStringLiteral("UTF8_STRING")});
    }

    // Sends keys that select and copy until the clipboard holds expected: a
    // window that has just shown may not take keys yet on a loaded machine,
    // and selecting and copying again changes nothing.
    void CopyUntil(const QStringList& keys, const QByteArray& expected) {
        for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
            Keys(keys);
            if (WaitFor([&] { return Read("clipboard") == expected; }, kCopyWaitMs))
                return;
            Focus();
        }
    }

    // Pastes with Ctrl+V, then saves until the file holds expected: under load
    // a save typed right behind the paste can run before the other program's
    // text has arrived, and saving again is harmless.
    void PasteAndSave(const std::string& path, const std::string& expected,
                      const QStringList& before = {}, const QStringList& after = {}) {
        Keys(before + QStringList{QStringLiteral("ctrl+v")} + after);
        for (int attempt = 0; attempt < kSaveAttempts && ReadAll(path) != expected; ++attempt) {
            Keys({QStringLiteral("ctrl+s")});
            WaitFor([&] { return ReadAll(path) == expected; }, kSaveWaitMs);
        }
    }
};

TEST_F(XClipboardTest, OtherProgramsGetUtf8WithLfAndTheirTextIsPasted) {
    // The UTF-8 view: copy and the primary selection as the bytes are, LF.
    const std::string utf8 = WriteFile("u.txt",
                                       "Gr\xC3\xBC\xC3\x9F"
                                       "e\nzwei \xE6\x97\xA5\n");
    ASSERT_NO_FATAL_FAILURE(Edit(utf8));
    const QByteArray copied =
        "Gr\xC3\xBC\xC3\x9F"
        "e\nzwei \xE6\x97\xA5\n";
    CopyUntil(
        {QStringLiteral("ctrl+Home"), QStringLiteral("shift+ctrl+End"), QStringLiteral("ctrl+c")},
        copied);
    EXPECT_EQ(Read("clipboard").toStdString(), copied.toStdString());
    WaitFor([&] { return Read("primary") == copied; });
    EXPECT_EQ(Read("primary").toStdString(), copied.toStdString());
    // Another program's text with CR LF goes in as it is.
    Offer("clipboard", "\xCE\xA9\xE2\x82\xAC ok\r\nnext");
    const std::string pasted =
        "Gr\xC3\xBC\xC3\x9F"
        "e\nzwei \xE6\x97\xA5\n\xCE\xA9\xE2\x82\xAC ok\nnext";
    PasteAndSave(utf8, pasted, {QStringLiteral("ctrl+End")});
    EXPECT_EQ(ReadAll(utf8), pasted);

    // A code page file: its characters reach other programs as UTF-8, text
    // the code page holds is converted on the way in, the rest is refused.
    const std::string ansi = WriteFile("a.txt", "caf\xE9\r\nx\r\n");
    ASSERT_NO_FATAL_FAILURE(Edit(ansi));
    CopyUntil({QStringLiteral("shift+End"), QStringLiteral("ctrl+c")}, "caf\xC3\xA9");
    EXPECT_EQ(Read("clipboard").toStdString(), "caf\xC3\xA9");
    Offer("clipboard", "\xC3\xBC\xE2\x82\xAC");  // u-umlaut and the euro sign
    PasteAndSave(ansi, "caf\xE9\r\nx\r\n\xFC\x80", {QStringLiteral("ctrl+End")});
    EXPECT_EQ(ReadAll(ansi), "caf\xE9\r\nx\r\n\xFC\x80");
    // Refused: a beep and nothing pasted; the "!" typed after it marks the save.
    Offer("clipboard", "\xE6\x97\xA5");  // no byte of code page 1252
    PasteAndSave(ansi, "caf\xE9\r\nx\r\n\xFC\x80!", {}, {QStringLiteral("exclam")});
    EXPECT_EQ(ReadAll(ansi), "caf\xE9\r\nx\r\n\xFC\x80!");
}

}  // namespace
