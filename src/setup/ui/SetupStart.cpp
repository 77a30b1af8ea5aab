/*
 * Brings the installer up: an unsuitable Qt library ends the run before any other window appears,
 * otherwise the application gets its look and the backdrop runs in the event loop. RunSetup needs
 * a constructed QApplication and returns the exit code for the process.
 */
#include "setup/ui/SetupStart.h"

#include "platform/ui/Dialogs.h"
#include "setup/SetupPlaces.h"
#include "setup/SetupStrings.h"
#include "setup/ui/SetupBackdrop.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPalette>
#include <QStyleFactory>

namespace setup {

namespace {

const QColor kFace(192, 192, 192);
constexpr int kVersionFailed = 1;

}  // namespace

std::optional<QString> VersionProblem(const QVersionNumber& runtime, const QVersionNumber& built) {
    // Only major and minor numbers count on both sides, so a runtime with a lower patch number
    // than the build still passes, while a lower minor number of the same major fails.
    const QVersionNumber need(built.majorVersion(), built.minorVersion());
    if (QVersionNumber(runtime.majorVersion(), runtime.minorVersion()) >= need) {
        return std::nullopt;
    }
    return QString::fromStdString(FormatSetupString(kStrVersion, need.toString().toStdString()));
}

int RunSetup(QApplication& app) {
    if (const auto problem = VersionProblem(QLibraryInfo::version(),
                                            QVersionNumber(QT_VERSION_MAJOR, QT_VERSION_MINOR))) {
        MessageBoxFor(nullptr, *problem, QString::fromStdString(SetupString(kStrSetupCaption)),
                      kMbOk | kMbIconStop);
        return kVersionFailed;
    }
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The quill of the logo is the installer's icon.
    QApplication::setWindowIcon(QIcon(SetupLogo().copy(0, 0, kLogoHeight, kLogoHeight)));
    // Read after the style is set, so that the grey and black are laid over the current palette
    // and its other colours remain.
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, kFace);
    palette.setColor(QPalette::Button, kFace);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    app.setPalette(palette);
    // A local object, so it is destroyed after exec returns and while app still exists.
    SetupBackdrop backdrop(InstallsForEveryone());
    backdrop.show();
    return app.exec();
}

}  // namespace setup
