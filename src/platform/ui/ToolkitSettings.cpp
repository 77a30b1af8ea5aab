// The toolkit's settings kept away from the user's directories.
#include "platform/ui/ToolkitSettings.h"

#include <QSettings>

namespace {

// A directory that can never exist or be created: a path below a device
// file. Every read there finds nothing and every write fails at once,
// before any file or directory is made.
constexpr char kNowhere[] = "/dev/null";

}  // namespace

void KeepToolkitSettingsInMemory() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // The toolkit's dialogs keep what they remember (last directory, custom
    // colours) in their own memory for the run; only their settings file is
    // taken away from them. The editor itself never uses these settings.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings::setPath(format, scope, QString::fromLatin1(kNowhere));
        }
    }
}
