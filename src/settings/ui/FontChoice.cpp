// The font dialog on the toolkit's non-native font dialog, with size limits.
#include "settings/ui/FontChoice.h"

#include <QAbstractItemModel>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>

#include "editor/ui/Resources.h"
#include "platform/ui/Dialogs.h"

namespace {

// The toolkit's sample text, replaced by the program's.
constexpr char kToolkitSample[] = "AaBbYyZz";
constexpr char kSample[] = "AaBbCc XxYyZz";

// Keeps the point size within limits in two steps: LimitSizeList() hides sizes from the list, and
// done() checks the result, since a size can also be typed. Both limits are inclusive.
class LimitedFontDialog : public QFontDialog {
public:
    LimitedFontDialog(QWidget* owner, int minPoints, int maxPoints)
        : QFontDialog(owner), minPoints_(minPoints), maxPoints_(maxPoints) {}

    // Hides the sizes outside the limits each time the toolkit fills the
    // size list (a hidden row keeps its index, so the list's own selection
    // logic is undisturbed).
    void LimitSizeList() {
        for (QListView* view : findChildren<QListView*>()) {
            QAbstractItemModel* model = view->model();
            if (!model)
                continue;
            // The view is the connection's context object, so the handler is dropped when the view
            // is destroyed.
            const auto hideOutside = [this, view, model] {
                for (int row = 0; row < model->rowCount(); ++row) {
                    bool isNumber = false;
                    const int points = model->index(row, 0).data().toInt(&isNumber);
                    // Every list view of the dialog passes through here. With limits 8 to 24 a row
                    // "6" is hidden and "12" shown, while a row such as "Bold" is not a number and
                    // is left alone.
                    if (isNumber)
                        view->setRowHidden(row, points < minPoints_ || points > maxPoints_);
                }
            };
            connect(model, &QAbstractItemModel::modelReset, view, hideOutside);
            // The connection covers later refills only, so the rows already present are handled at
            // once.
            hideOutside();
        }
    }

    bool InLimits() const {
        // The fractional size is compared, so 24.5 fails a limit of 24. A font set in pixels
        // reports -1 and fails too.
        const qreal points = currentFont().pointSizeF();
        return points >= minPoints_ && points <= maxPoints_;
    }

    // Accepting and rejecting both end here. Returning without the base call keeps the dialog
    // open, and a cancel is not checked.
    void done(int result) override {
        if (result == QDialog::Accepted && !InLimits()) {
            MessageBoxFor(this,
                          QStringLiteral("Size must be between %1 and %2 points.")
                              .arg(minPoints_)
                              .arg(maxPoints_),
                          windowTitle(), kMbOk | kMbIconExclamation);
            return;
        }
        QFontDialog::done(result);
    }

private:
    int minPoints_;
    int maxPoints_;
};

}  // namespace

bool FontDialog(const FontRequest& request, LogFontRecord& font) {
    const int minPoints = request.fixedOnly ? kFixedMinPoints : kAnyMinPoints;
    const int maxPoints = request.fixedOnly ? kFixedMaxPoints : kAnyMaxPoints;
    LimitedFontDialog dialog(request.owner, minPoints, maxPoints);
    dialog.setObjectName(DialogName(kDlgFont));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setOption(QFontDialog::MonospacedFonts, request.fixedOnly);
    dialog.setWindowTitle(LoadResString(kStrProgramTitle) + QStringLiteral(": Choose Font ..."));
    dialog.setCurrentFont(FontFromRecord(font, request.fixedOnly));
    dialog.LimitSizeList();
    // The sample field is recognised by its text, so the size and family fields keep theirs.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (edit->text() == QLatin1String(kToolkitSample))
            edit->setText(QString::fromLatin1(kSample));
    }
    AddHelpButton(dialog, request.onHelp, kHelpContextFont);
    ApplyDialogLook(dialog);
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    LogFontRecord chosen = RecordFromFont(dialog.selectedFont());
    if (request.fixedOnly)
        chosen.pitchAndFamily =
            static_cast<uint8_t>((chosen.pitchAndFamily & ~kVariablePitch) | kFixedPitch);
    font = chosen;
    return true;
}
