// scrivo-uibench: times flows the user runs through the widgets (on the
// offscreen platform), end to end through the text control, beside the
// core figures of scrivo-bench.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLineEdit>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "UiEditBench.h"
#include "UiLongLineBench.h"
#include "platform/ui/Dialogs.h"
#include "search/SearchOpts.h"
#include "search/ui/SearchDialog.h"
#include "search/ui/SearchDialogIds.h"
#include "search/ui/SearchFlows.h"
#include "search/ui/SearchHistories.h"
#include "text/LineStore.h"
#include "text/TextDocument.h"
#include "textview/ui/TxtEdit.h"
#include "textview/ui/TxtEditSearchTarget.h"

namespace {

// Holds the entry point that picks one of three widget benchmarks, and the replace-all one itself.
// That one generates a document, attaches it to a text control and runs the real replace flow,
// while installed handlers answer its dialogs in place of a user. Afterwards it builds the
// expected text of each line anew and compares it with the store. The number of replacements goes
// to stdout, the time and the check to stderr.
constexpr int kUsageError = 2;
constexpr int kFailure = 1;
constexpr long kMaxLines = 50000000;
constexpr const char* kFind = "Q";
constexpr const char* kRepl = "<>";

using Clock = std::chrono::steady_clock;

// Line i of the generated document: one match of kFind on every line.
std::string LineText(long i) {
    // Depends on i alone, so the check after the replacement can make the line again instead of
    // keeping a second copy of the document.
    return "line " + std::to_string(i) + " of the text, Q once, and some more words";
}

// The expected result, worked out without the editor's search code: "Q once" becomes "<> once".
// The search goes on behind the inserted text, so a replacement is never searched again.
std::string Replaced(std::string text) {
    const size_t findLen = std::strlen(kFind);
    const size_t replLen = std::strlen(kRepl);
    for (size_t at = text.find(kFind); at != std::string::npos; at = text.find(kFind, at + replLen))
        text.replace(at, findLen, kRepl);
    return text;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: scrivo-uibench replaceall-view LINES [--write-input FILE]\n"
                 "  replaces all %s by %s through the replace dialog (no confirmation) and\n"
                 "  the text control; --write-input also saves the generated text for a peer.\n"
                 "       scrivo-uibench edit-view FILE [CUT_LINES]\n"
                 "       scrivo-uibench long-line\n"
                 "  keystrokes with their paint at the end of a 31,990-byte UTF-8 line.\n",
                 kFind, kRepl);
    return kUsageError;
}

int ReplaceAllView(int argc, char** argv) {
    // Here argv still starts with the program name, so LINES is argv[2] and the options begin at
    // 3.
    if (argc < 3)
        return Usage();
    const long lineCount = std::strtol(argv[2], nullptr, 10);
    const char* inputFile = nullptr;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-input") == 0 && i + 1 < argc)
            inputFile = argv[++i];
        else
            return Usage();
    }
    // The upper limit also keeps the line count and the line indexes within int32_t for the casts
    // below.
    if (lineCount <= 0 || lineCount > kMaxLines)
        return Usage();

    auto store = LineStore::Create(static_cast<int32_t>(lineCount), 1024);
    FILE* input = inputFile ? std::fopen(inputFile, "wb") : nullptr;
    // A missing file name is fine, but a file that was asked for and cannot be opened stops the
    // run.
    if (!store || (inputFile && !input)) {
        std::fprintf(stderr, "cannot make the document\n");
        return kFailure;
    }
    for (long i = 0; i < lineCount; ++i) {
        const std::string text = LineText(i);
        Line line = nullptr;
        if (!MakeLine(text.data(), text.size(), &line)) {
            std::fprintf(stderr, "out of memory\n");
            return kFailure;
        }
        store->Append(line);
        if (input)
            std::fprintf(input, "%s\r\n", text.c_str());
    }
    if (input)
        std::fclose(input);

    // Moving the unique_ptr hands over ownership but leaves the store where it is, so this pointer
    // can read the lines after the replacement. It is valid only as long as doc keeps that store.
    const LineStore* lines = store.get();
    const std::unique_ptr<TextDocument> doc =
        TextDocument::Create(std::move(store), 0, TextTraits{});
    if (!doc) {
        std::fprintf(stderr, "out of memory\n");
        return kFailure;
    }
    TxtEdit edit(nullptr, QRect(0, 0, 800, 600), doc.get(),
                 QFontDatabase::systemFont(QFontDatabase::FixedFont), QColor(Qt::black),
                 QBrush(Qt::white), EditNotifier{});
    // What the main window would be told; counted to show how often.
    long notes = 0;
    edit.SetNotifier([&notes](int, int64_t) { ++notes; });
    edit.show();
    // Lets the first show and paint finish before the clock starts.
    QApplication::processEvents();
    TxtEditSearchTarget target(edit);
    SearchOpts opts;
    SearchHistories histories;
    SearchFlows flows(opts, histories, nullptr, {});

    // The user's answer to the replace dialog: the texts, no confirmation, OK.
    ScopedDialogHandlers answers(
        [](const MessageBoxRequest&) { return kIdOk; },
        [](QDialog& dialog) {
            // Any dialog other than the search dialog is turned down. The cast to int gives both
            // returns of the lambda the same type, as dialog.result() is an int.
            auto* search = dynamic_cast<SearchDialog*>(&dialog);
            if (!search)
                return static_cast<int>(QDialog::Rejected);
            search->FindCombo()->setEditText(QString::fromLatin1(kFind));
            search->ReplaceCombo()->setEditText(QString::fromLatin1(kRepl));
            // Found by its object name; if the dialog has no such box, the step is skipped.
            auto* confirm = dialog.findChild<QCheckBox*>(ControlObjectName(kCtlHexOrConfirm));
            if (confirm)
                confirm->setChecked(false);
            // accept() takes the dialog's own path for OK, and result() then passes on what it
            // decided.
            dialog.accept();
            return dialog.result();
        });

    const auto start = Clock::now();
    const FlowResult result = flows.Replace(target);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    long wrong = 0;
    for (long i = 0; i < lineCount; ++i) {
        const char* got = lines->Get(static_cast<int32_t>(i));
        // A null line counts as an empty one, which differs from the expected text and so is
        // reported as wrong.
        if (Replaced(LineText(i)) != (got ? got : ""))
            ++wrong;
    }
    std::printf("%lld\n", static_cast<long long>(flows.Replacements()));
    std::fprintf(stderr,
                 "replace all through the view %.3f s (%s, %ld notifications, %ld wrong lines)\n",
                 seconds, result == FlowResult::Done ? "done" : "not done", notes, wrong);
    // The exit code rests on the line check and the flow's result; the printed number of
    // replacements is not compared.
    return wrong == 0 && result == FlowResult::Done ? 0 : kFailure;
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which chooses its platform when it is made. A variable
    // that is set but empty counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Comes before the argument checks, because Qt takes the options it knows out of argc and
    // argv.
    QApplication app(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "replaceall-view") == 0)
        return ReplaceAllView(argc, argv);
    // Shifted by one, so that the command finds its own name in argv[0].
    if (argc >= 2 && std::strcmp(argv[1], "edit-view") == 0)
        return EditViewCommand(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "long-line") == 0)
        return LongLineCommand(argc - 1, argv + 1);
    return Usage();
}
