// The installer's main window: a full-screen backdrop of blue bands with
// the logo, which runs the install dialog and ends the program after it.
#pragma once

#include "setup/ui/InstallDialog.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace setup {

// The logo drawn at the top left of the backdrop, 358 x 42 pixels.
inline constexpr int kLogoWidth = 358;
inline constexpr int kLogoHeight = 42;
QPixmap SetupLogo();

// The blue intensity of band number index from the top: 255, 232, 209, ...
// (23 less for each band, modulo 256).
int BandBlue(int index);

class SetupBackdrop : public QWidget {
    Q_OBJECT

public:
    // forEveryone: see InstallDialog.
    explicit SetupBackdrop(bool forEveryone);
    ~SetupBackdrop() override;

    // The install dialog once it has been made (it is made the first time
    // the backdrop is shown).
    InstallDialog* Dialog() const { return dialog_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void StartDialog();

    QPixmap logo_;
    bool forEveryone_;
    QPointer<InstallDialog> dialog_;
    bool dialogShown_ = false;
};

}  // namespace setup
