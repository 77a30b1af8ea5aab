// The page setup dialog (404): header and footer templates with their code
// check boxes, and the three margins in centimetres.
#pragma once

#include <QDialog>

#include <array>

#include "platform/ui/DialogLook.h"
#include "print/PageSetup.h"

class QCheckBox;
class QLineEdit;

class PageSetupDialog : public QDialog {
public:
    PageSetupDialog(QWidget* owner, PageSetup& page, HelpCallback onHelp);

    // OK: the margins are checked left, top, bottom; a bad one beeps, gets
    // the focus and keeps the dialog open. Otherwise everything is stored.
    void accept() override;

private:
    struct Heading {
        QLineEdit* text = nullptr;
        std::array<QCheckBox*, kTemplateCodeCount> boxes{};
    };

    void MakeHeading(Heading& heading, int textId, int firstBoxId, const std::string& tmpl);
    static void SetBoxes(Heading& heading);
    static void BoxClicked(Heading& heading, int index);

    PageSetup& page_;
    Heading header_;
    Heading footer_;
    std::array<QLineEdit*, 3> margins_{};
};
