// The installer: checks the Qt library it runs on, then shows the backdrop
// that runs the install dialog.
#include "setup/ui/SetupStart.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return setup::RunSetup(app);
}
