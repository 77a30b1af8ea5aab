// Start-up of the installer: the version check, the look, the backdrop.
#pragma once

#include <QString>
#include <QVersionNumber>

#include <optional>

class QApplication;

namespace setup {

// The message when the Qt library found at run time is older than the one
// the installer was built with (compared by major and minor version).
std::optional<QString> VersionProblem(const QVersionNumber& runtime, const QVersionNumber& built);

// Checks the version (the message, titled "Setup ...", ends the program
// with 1), gives the application the Fusion style with the light-grey
// face, shows the backdrop and runs until the install dialog has ended.
int RunSetup(QApplication& app);

}  // namespace setup
