// The character sets of text mode in the main window: the View menu's
// "Character set", what a document just loaded takes (the set remembered for
// its file, the undo levels), the set on the status line, and the set the
// recent-file list keeps for the file. The items are grayed for a UTF-16
// file (the command table's CharsetChoice).
#include "app/CharsetCommands.h"
#include "app/MainWin.h"
#include "app/StatusLine.h"
#include "editor/ui/Resources.h"
#include "search/SearchOpts.h"
#include "textview/ui/TxtEdit.h"

namespace {

// The name the recent-file list keeps for the way a document is read.
std::string CharsetName(const TextTraits& traits) {
    return traits.utf8 ? std::string(kUtf8CharsetName) : std::string(CodePageName(traits.codePage));
}

int CharsetCommand(const TextTraits& traits) {
    return traits.utf8 ? kCmdCharsetUtf8 : kCmdCharsetFirst + static_cast<int>(traits.codePage);
}

CodePageId SearchCodePage(const TxtEdit* text) {
    // The search texts are typed in the set of the code page view; DOS mode
    // types them in code page 1252 and converts them, as hex mode does.
    if (text == nullptr || text->Editor().DosMode()) {
        return CodePageId::Windows1252;
    }
    return text->Editor().ViewCodePage();
}

}  // namespace

void MainWin::CmCharset(int command) {
    TextDocument* doc = session_->Document();
    if (TextView() == nullptr || doc == nullptr) {
        return;
    }
    if (command == kCmdCharsetUtf8) {
        doc->SetUtf8View(true);
    } else {
        doc->SetUtf8View(false);
        doc->SetCodePage(static_cast<CodePageId>(command - kCmdCharsetFirst));
    }
    ShowDocumentTraits();
}

void MainWin::ShowCharset() {
    TextDocument* doc = session_->Document();
    if (doc != nullptr && doc->Serial() != seenDocument_) {
        // A document seen for the first time: a reload or another file, in
        // text mode (hex mode holds no text document).
        seenDocument_ = doc->Serial();
        ApplyDocumentLimits();
        const auto remembered = settings_.fileCharsets.find(CurrentFileName());
        if (!doc->Traits().utf16 && CurrentFileName() != kNoNameText &&
            remembered != settings_.fileCharsets.end()) {
            const bool utf8 = remembered->second == kUtf8CharsetName;
            doc->SetUtf8View(utf8);
            if (!utf8) {
                doc->SetCodePage(
                    CodePageByName(remembered->second).value_or(doc->Traits().codePage));
            }
        } else if (doc->Traits().guessed && !doc->Traits().utf8 &&
                   StatusGeometry::HintPaneShown(client_->width(), false)) {
            status_.hint = ResString(kStrCharsetGuessed)
                               .replace(QStringLiteral("%s"),
                                        QLatin1String(CodePageName(doc->Traits().codePage)))
                               .left(StatusGeometry::kMaxHintLength);
            status_.hintIsError = false;
            client_->UpdateHint();
        }
    }
    const TextTraits& traits = session_->Traits();
    if (TextView() != nullptr) {
        TextView()->SetUtf8View(traits.utf8);
        TextView()->SetCodePage(traits.codePage);
    }
    for (int command = kCmdCharsetUtf8; command <= kCmdCharsetLast; ++command) {
        menus_->Check(command, TextView() != nullptr && command == CharsetCommand(traits));
    }
    // The choice holds for a reload of the file as well.
    RememberCharset(doc, CurrentFileName(), settings_.fileCharsets);
}

QString CharsetInfo(const TextTraits& traits) {
    if (traits.utf16) {
        return QLatin1String(*traits.utf16 == Utf16Order::Le ? "UTF-16 LE" : "UTF-16 BE");
    }
    if (traits.utf8) {
        return QStringLiteral("UTF-8");
    }
    // The default view keeps the name it always had.
    return traits.codePage == CodePageId::Windows1252
               ? QStringLiteral("ANSI")
               : QLatin1String(CodePageName(traits.codePage));
}

void RememberCharset(const TextDocument* doc, const std::string& file, FileCharsets& charsets) {
    if (doc == nullptr || file == kNoNameText) {
        return;
    }
    // Only a choice is kept: a file read as its bytes say reads so again,
    // even when they say something else next time.
    const std::string chosen = CharsetName(doc->Traits());
    if (doc->Traits().utf16 || chosen == CharsetName(doc->LoadedTraits())) {
        charsets.erase(file);
    } else {
        charsets[file] = chosen;
    }
}

std::optional<TextCharset> CharsetOfFile(const TxtEdit* text, const std::string& shownFile,
                                         const std::string& path) {
    if (text == nullptr || path != shownFile) {
        return std::nullopt;
    }
    return text->Editor().Utf8() ? TextCharset::Utf8
                                 : TextCharset::Of(text->Editor().ViewCodePage());
}

void SyncSearchTexts(SearchOpts* opts, const TxtEdit* text) {
    if (opts != nullptr) {
        opts->Utf8 = text != nullptr && text->Editor().Utf8();
        opts->CodePage = SearchCodePage(text);
    }
}
