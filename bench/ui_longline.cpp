// scrivo-uibench long-line: the time of a keystroke, with its paint, at the
// end of a line of 31,995 bytes (3-byte characters and an ASCII one between
// them) in the UTF-8 view, and of Shift+Home and the copy of the whole line.
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "UiLongLineBench.h"
#include "text/LineStore.h"
#include "text/TextDocument.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr int kFailure = 1;
constexpr int kKeystrokes = 200;
constexpr int kRepeats = 4570;  // of euro sign, 'a' and a CJK character: 31,990 bytes
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;
const char* const kPiece =
    "\xE2\x82\xAC"
    "a"
    "\xE6\x97\xA5";

using bench::Clock;
using bench::MsSince;

void Key(TxtEdit& edit, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&edit, &press);
    edit.repaint();  // the paint each keystroke costs, done now
}

}  // namespace

int LongLineCommand(int /*argc*/, char** /*argv*/) {
    std::string line;
    for (int i = 0; i < kRepeats; ++i)
        line += kPiece;
    auto store = LineStore::Create(4, 4);
    Line copy = nullptr;
    if (!store || !MakeLine(line.data(), line.size(), &copy))
        return kFailure;
    store->Append(copy);
    const std::unique_ptr<TextDocument> doc =
        TextDocument::Create(std::move(store), static_cast<int32_t>(line.size()), TextTraits{});
    if (!doc)
        return kFailure;

    TxtEdit edit(nullptr, QRect(0, 0, kViewWidth, kViewHeight), nullptr,
                 QFontDatabase::systemFont(QFontDatabase::FixedFont), QColor(Qt::black),
                 QBrush(Qt::white), EditNotifier{});
    edit.show();
    edit.SetDocument(doc.get());
    edit.SetUtf8View(true);
    QApplication::processEvents();
    Key(edit, Qt::Key_End, Qt::NoModifier, {});

    // Each keystroke types a 2-byte character and takes it back, so the line
    // stays at its length; the worst single keystroke counts.
    std::vector<double> times;
    for (int i = 0; i < kKeystrokes; ++i) {
        const auto start = Clock::now();
        if (i % 2 == 0)
            Key(edit, 0, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
        else
            Key(edit, Qt::Key_Backspace, Qt::NoModifier, {});
        times.push_back(MsSince(start));
    }
    std::sort(times.begin(), times.end());
    const bool typed = edit.Editor().LineLength(0) == static_cast<int32_t>(line.size());

    auto start = Clock::now();
    Key(edit, Qt::Key_Home, Qt::ShiftModifier, {});
    const bool copied = edit.CopySelection();
    const double selectCopyMs = MsSince(start);
    const bool whole = edit.Editor().SelectionBytes() == line;

    std::printf("line %zu bytes typed %s copy %s\n", line.size(), typed ? "ok" : "WRONG",
                copied && whole ? "ok" : "WRONG");
    std::fprintf(stderr,
                 "%d keystrokes at the end of the line: median %.2f ms, worst %.2f ms; "
                 "Shift+Home and copy %.2f ms\n",
                 kKeystrokes, times[times.size() / 2], times.back(), selectCopyMs);
    edit.SetDocument(nullptr);
    return typed && copied && whole ? 0 : kFailure;
}
