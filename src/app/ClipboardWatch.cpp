// The beep when the hex dump leaves the clipboard.
#include "app/ClipboardWatch.h"

#include <QClipboard>
#include <QGuiApplication>

#include <optional>
#include <string>

#include "platform/ui/Beep.h"
#include "platform/ui/Clipboard.h"

namespace {

struct Watch {
    bool armed = false;
    std::string dump;  // what the hex dump put on the clipboard
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}

void ClipboardChanged() {
    Watch& watch = TheWatch();
    if (!watch.armed) {
        return;
    }
    const std::optional<std::string> now = ReadClipboardBytes();
    if (now && *now == watch.dump) {
        return;  // still the dump (the change was its own)
    }
    watch.armed = false;
    StandardBeep();
}

}  // namespace

void BeepOnceWhenClipboardTaken() {
    static const bool connected = [] {
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                         QGuiApplication::clipboard(), &ClipboardChanged);
        return true;
    }();
    (void)connected;
    Watch& watch = TheWatch();
    watch.dump = ReadClipboardBytes().value_or(std::string());
    watch.armed = true;
}
