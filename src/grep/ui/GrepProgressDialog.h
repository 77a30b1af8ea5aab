// The progress dialog of a global search (411): the files selected so far,
// the matches, the percent bar of the files scanned, and Cancel.
#pragma once

#include <QDialog>

#include <functional>

class PercentBar;
class QLabel;
struct GrepRunState;

class GrepProgressDialog : public QDialog {
    Q_OBJECT

public:
    // textSearched false: no text is looked for, so the bar is hidden and
    // "Matched text strings:" greyed. cancel is called when Cancel is
    // pressed; the dialog then closes at once.
    GrepProgressDialog(QWidget* parent, bool textSearched, std::function<void()> cancel);

    // Shows the counters of state: files selected, matches, and the bar at
    // files done x 100 / files selected.
    void Show(const GrepRunState& state);

    PercentBar* Bar() const { return bar_; }
    QLabel* SelectedLabel() const { return selected_; }
    QLabel* MatchesLabel() const { return matches_; }

protected:
    void reject() override;

private:
    std::function<void()> cancel_;
    PercentBar* bar_ = nullptr;
    QLabel* selected_ = nullptr;
    QLabel* matches_ = nullptr;
};
