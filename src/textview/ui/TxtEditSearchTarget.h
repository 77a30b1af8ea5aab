// TxtEditSearchTarget: the text editor control as the search, replace and
// go-to flows see it.
#pragma once

#include <chrono>
#include <memory>

#include "search/ui/SearchTargets.h"

class QObject;
class TxtEdit;

// Forwards every call to the control it was made for; the control must
// outlive the target. The target owns nothing but the input filter of a
// bulk replace. During a bulk replace the
// control batches its display work, and PumpMessages shows the current state
// and handles the messages on its first call and then at most once every
// kBulkPumpInterval: painting after every one of a million replacements
// would take minutes, while a few dozen rounds a second keep the window as
// responsive and let Esc through just as well.
class TxtEditSearchTarget : public TextSearchTarget {
public:
    explicit TxtEditSearchTarget(TxtEdit& edit);
    ~TxtEditSearchTarget() override;

    const LineStore* Lines() const override;
    bool DosMode() const override;
    int32_t CaretLine() const override;
    int32_t CaretCol() const override;
    void SetCaret(int32_t col, int32_t line, bool extend) override;
    void MoveCaret(int32_t dCol, int32_t dLine, bool extend) override;
    size_t WordAtCaret(char* buffer) override;
    bool FindMatch(SearchOpts& opts) override;
    bool FindNextMatch() override;
    uint16_t SearchFailure() const override;
    LineFinder* Searcher() const override;
    bool ReplaceTextAt(int32_t line, int32_t col, const char* oldText,
                       const char* newText) override;
    bool ReplaceSpan(const TextRange& span, LineStore& text) override;
    QWidget* ViewWidget() override;
    QRect ClientRect() const override;
    QPoint CaretPoint() const override;
    void PumpMessages() override;
    void BeginBulkReplace() override;
    void EndBulkReplace() override;
    bool IsCancelRequested() const override;
    void ClearCancelRequest() override;

    static constexpr std::chrono::milliseconds kBulkPumpInterval{15};

private:
    TxtEdit& edit_;
    bool bulk_ = false;
    bool pumpedInBulk_ = false;
    std::chrono::steady_clock::time_point lastPump_;
    // While a bulk replace pumps messages, the user's input is held back
    // (Esc only cancels): a key or command handled in the middle of the loop
    // could drop the searcher, move the text under the loop or close the view.
    std::unique_ptr<QObject> inputFilter_;
};
