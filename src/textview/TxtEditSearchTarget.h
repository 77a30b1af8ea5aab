// TxtEditSearchTarget: the text editor control as the search, replace and
// go-to flows see it.
#pragma once

#include "search/ui/SearchTargets.h"

class TxtEdit;

// Forwards every call to the control it was made for; the control must
// outlive the target. The target owns nothing.
class TxtEditSearchTarget : public TextSearchTarget {
public:
    explicit TxtEditSearchTarget(TxtEdit& edit) : edit_(edit) {}

    const LineStore* Lines() const override;
    bool DosMode() const override;
    int32_t CaretLine() const override;
    int32_t CaretCol() const override;
    void SetCaret(int32_t col, int32_t line, bool extend) override;
    void MoveCaret(int32_t dCol, int32_t dLine, bool extend) override;
    size_t WordAtCaret(char* buffer) override;
    bool FindMatch(SearchOpts& opts) override;
    bool FindNextMatch() override;
    LineSearcher* Searcher() const override;
    bool ReplaceTextAt(int32_t line, int32_t col, const char* oldText,
                       const char* newText) override;
    QWidget* ViewWidget() override;
    QRect ClientRect() const override;
    QPoint CaretPoint() const override;
    void PumpMessages() override;
    bool IsCancelRequested() const override;
    void ClearCancelRequest() override;

private:
    TxtEdit& edit_;
};
