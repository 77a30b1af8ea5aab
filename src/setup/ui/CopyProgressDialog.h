// The copy progress dialog: the file being copied, the percent bar of the
// bytes done, and Cancel, which the copy looks at between blocks.
#pragma once

#include "setup/CopyOneFile.h"

#include <QDialog>

#include <cstdint>

class PercentBar;
class QLabel;

namespace setup {

class CopyProgressDialog : public QDialog, public CopyHooks {
    Q_OBJECT

public:
    CopyProgressDialog(QWidget* owner, int64_t totalBytes);

    void ShowPaths(const std::string& source, const std::string& destination) override;
    bool AskOverwrite(const std::string& destination, const std::string& linkTarget) override;
    void Progress(int64_t bytes) override;
    bool PollCancelled() override;

    bool Cancelled() const { return cancelled_; }
    // Escape and closing the window cancel as the button does.
    void reject() override { OnCancel(); }
    PercentBar* Bar() const { return bar_; }

private:
    void OnCancel();

    PercentBar* bar_;
    QLabel* from_;
    QLabel* to_;
    int64_t totalBytes_;
    int64_t doneBytes_ = 0;
    bool cancelled_ = false;
};

}  // namespace setup
