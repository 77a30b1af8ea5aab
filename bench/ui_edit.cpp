// scrivo-uibench edit-view: the editing figures of a large loaded document,
// through the text control on the offscreen platform: attaching it, typing
// with a paint after every key, cutting a block of lines, undoing the cut and
// pasting the block back.
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchClock.h"
#include "UiEditBench.h"
#include "text/LineStore.h"
#include "text/TextDocument.h"
#include "text/TextFile.h"
#include "textview/ui/TxtEdit.h"

namespace {

// Runs one editing session on a loaded file and times its steps: attach, type, cut, undo and
// paste. The steps build on each other: the cut supplies the clipboard for the paste, and the undo
// must bring the lines back before the paste is counted. Event processing inside the timed spans
// makes the pending paints part of the figures. Line counts and the caret are checked along the
// way, and a wrong result makes the command fail although the times are still printed.
constexpr int kUsageError = 2;
constexpr int kFailure = 1;
constexpr int kTypedChars = 1000;
constexpr int32_t kFirstCutLine = 1000000;
constexpr int32_t kDefaultCutLines = 5000000;
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

using bench::Clock;
using bench::MsSince;

int Usage() {
    std::fprintf(stderr,
                 "usage: scrivo-uibench edit-view FILE [CUT_LINES]\n"
                 "  loads FILE, attaches it to an %dx%d text control, types %d characters\n"
                 "  (a paint after each), cuts CUT_LINES lines (default %d) from line %d,\n"
                 "  undoes the cut, and pastes the lines back in; prints the time of each.\n",
                 kViewWidth, kViewHeight, kTypedChars, kDefaultCutLines, kFirstCutLine);
    return kUsageError;
}

}  // namespace

// Expects the command name in argv[0] and FILE in argv[1], and an application object that already
// exists.
int EditViewCommand(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        return Usage();
    }
    const int32_t cutLines =
        argc == 3 ? static_cast<int32_t>(std::strtol(argv[2], nullptr, 10)) : kDefaultCutLines;
    // Also catches text that is not a number, which strtol turns into 0.
    if (cutLines <= 0) {
        return Usage();
    }
    auto start = Clock::now();
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    FileOutcome outcome;
    if (!LoadText(argv[1], store, longest, nullptr, &outcome)) {
        std::fprintf(stderr, "cannot load %s (status %d) %s\n", argv[1], outcome.status,
                     ReasonText(outcome));
        return kFailure;
    }
    const double loadMs = MsSince(start);
    // Taken before the store is moved into the document, after which the local pointer is null.
    const int32_t lines = store->Count();
    const std::unique_ptr<TextDocument> doc =
        TextDocument::Create(std::move(store), longest, TextTraits{});
    if (!doc) {
        std::fprintf(stderr, "no memory for the document of %s\n", argv[1]);
        return kFailure;
    }
    // The selection ends at the start of line kFirstCutLine + cutLines, so that line must exist.
    // With the default cut the file needs at least 6,000,001 lines.
    if (lines <= kFirstCutLine + cutLines) {
        std::fprintf(stderr, "%s has %d lines: too few for a cut of %d lines from line %d\n",
                     argv[1], lines, cutLines, kFirstCutLine);
        return kFailure;
    }

    // Made without a document and shown first, so the time of attaching does not include building
    // and first painting the control.
    TxtEdit edit(nullptr, QRect(0, 0, kViewWidth, kViewHeight), nullptr,
                 QFontDatabase::systemFont(QFontDatabase::FixedFont), QColor(Qt::black),
                 QBrush(Qt::white), EditNotifier{});
    edit.show();
    QApplication::processEvents();

    start = Clock::now();
    edit.SetDocument(doc.get());
    QApplication::processEvents();
    const double attachMs = MsSince(start);

    const int32_t firstLength = doc->LineLength(0);
    start = Clock::now();
    for (int i = 0; i < kTypedChars; ++i) {
        // Goes through a to z again and again; the key code moves along with the letter, as Qt
        // numbers the keys A to Z in a row.
        const QString text(QChar(static_cast<char16_t>('a' + i % 26)));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QApplication::sendEvent(&edit, &press);
        // Run after each key, so that paints are not merged into one at the end.
        QApplication::processEvents();
    }
    const double typeMs = MsSince(start);
    const bool typed = edit.Editor().LineLength(0) == firstLength + kTypedChars &&
                       edit.Caret().Col() == kTypedChars;

    // The first call places the caret and the second extends the selection to it. Both ends are at
    // column 0, so whole lines go with their line ends and the count falls by exactly cutLines.
    edit.Editor().SetCaret(0, kFirstCutLine, false);
    edit.Editor().SetCaret(0, kFirstCutLine + cutLines, true);
    start = Clock::now();
    const bool cut = edit.CutSelection();
    QApplication::processEvents();
    const double cutMs = MsSince(start);
    const bool cutRight = edit.Editor().LineCount() == lines - cutLines;

    start = Clock::now();
    const bool undone = edit.Editor().Undo();
    QApplication::processEvents();
    const double undoMs = MsSince(start);
    const bool undoRight = edit.Editor().LineCount() == lines;

    // Back to where the cut began, with no selection that the paste could replace.
    edit.Editor().SetCaret(0, kFirstCutLine, false);
    start = Clock::now();
    const bool pasted = edit.PasteFrom(ClipboardMode::Clipboard, false);
    QApplication::processEvents();
    const double pasteMs = MsSince(start);
    // Counts on the undo having worked: 7,000,000 lines with the default cut go to 2,000,000, back
    // to 7,000,000 and then to 12,000,000.
    const bool pasteRight = edit.Editor().LineCount() == lines + cutLines;

    std::printf("lines %d typed %s cut %s undo %s paste %s\n", lines, typed ? "ok" : "WRONG",
                cut && cutRight ? "ok" : "WRONG", undone && undoRight ? "ok" : "WRONG",
                pasted && pasteRight ? "ok" : "WRONG");
    std::fprintf(
        stderr,
        "load %.0f ms; attach %.1f ms; %d typed characters %.1f ms; cut of %d lines %.1f ms; "
        "its undo %.1f ms; paste of %d lines %.1f ms\n",
        loadMs, attachMs, kTypedChars, typeMs, cutLines, cutMs, undoMs, cutLines, pasteMs);
    edit.SetDocument(nullptr);
    return typed && cut && cutRight && undone && undoRight && pasted && pasteRight ? 0 : kFailure;
}
