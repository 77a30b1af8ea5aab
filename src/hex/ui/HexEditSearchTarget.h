// HexEditSearchTarget: the hex editor control as the search and go-to flows
// see it.
#pragma once

#include "search/ui/SearchTargets.h"

class HexEdit;

// Forwards every call to the control it was made for; the control must
// outlive the target. The target owns nothing: a scanner handed to
// SetHexSearch goes to the control.
class HexEditSearchTarget : public HexSearchTarget {
public:
    explicit HexEditSearchTarget(HexEdit& edit) : edit_(edit) {}

    const char* FilePath() const override;
    int64_t Size() const override;
    bool DosMode() const override;
    bool EditMode() const override;
    bool CharPane() const override;
    int64_t CursorOffset() const override;
    void RemoveSelection() override;
    void ShowMatch(int64_t offset, int32_t length, bool backward, bool charPane) override;
    bool GoToAddress(int64_t address) override;
    FileScanner* HexSearch() const override;
    void SetHexSearch(std::unique_ptr<FileScanner> scanner) override;

private:
    HexEdit& edit_;
};
