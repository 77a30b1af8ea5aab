// The run-time error report box.
#include "app/ErrorReport.h"

#include <QString>

#include <cstdlib>
#include <exception>

#include "editor/ui/Resources.h"
#include "platform/ui/Dialogs.h"

namespace {

// A terminate handler must not return, so the process ends here once the box is closed. _Exit runs
// no destructors and no atexit handlers, so the main window's destructor does not write the
// settings on this path.
void OnTerminate() {
    ShowRunTimeError(kRunErrorUnhandled);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

const char* RunTimeErrorFormat() {
    return "Error-Number: %1\r\rThe program exits now!";
}

void ShowRunTimeError(int number) {
    const QString caption =
        LoadResString(kStrProgramTitle) + QStringLiteral(": ") + ResString(kStrCapError);
    MessageBoxFor(nullptr, QString::fromLatin1(RunTimeErrorFormat()).arg(number), caption,
                  kMbOk | kMbIconStop);
}

void InstallRunTimeErrorReport() {
    std::set_terminate(OnTerminate);
}
