// HexEditSearchTarget: the flows' view of the hex control, call for call.
#include "hex/ui/HexEditSearchTarget.h"

#include <memory>
#include <string>

#include "hex/ui/HexEdit.h"
#include "search/FileScanner.h"

// Hands each question and command of the search and go-to flows straight to the hex control or its
// document and stores no result, so an answer is as fresh as the call; only the path changes form,
// an empty one becoming null.
const char* HexEditSearchTarget::FilePath() const {
    // No file is open until the control has opened one.
    const std::string& path = edit_.Doc().Path();
    // Points into the string that Path() gave, with no copy made here, so a caller should not hold
    // it across a change of file.
    return path.empty() ? nullptr : path.c_str();
}

int64_t HexEditSearchTarget::Size() const {
    return edit_.Doc().Size();
}

bool HexEditSearchTarget::DosMode() const {
    return edit_.DosMode();
}

bool HexEditSearchTarget::EditMode() const {
    return edit_.EditMode();
}

bool HexEditSearchTarget::CharPane() const {
    return edit_.CharPane();
}

int64_t HexEditSearchTarget::CursorOffset() const {
    return edit_.CursorOffset();
}

void HexEditSearchTarget::RemoveSelection() {
    edit_.RemoveSelection();
}

void HexEditSearchTarget::ShowMatch(int64_t offset, int32_t length, bool backward, bool charPane) {
    edit_.ShowMatch(offset, length, backward, charPane);
}

bool HexEditSearchTarget::GoToAddress(int64_t address) {
    return edit_.GoToAddress(address);
}

// The raw pointer is only lent: callers must not delete it.
FileScanner* HexEditSearchTarget::HexSearch() const {
    return edit_.HexSearch();
}

void HexEditSearchTarget::SetHexSearch(std::unique_ptr<FileScanner> scanner) {
    // A unique_ptr cannot be copied, so ownership has to be moved on.
    edit_.SetHexSearch(std::move(scanner));
}
