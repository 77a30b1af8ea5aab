// Clipboard: the system clipboard as text/plain bytes.
#include "platform/ui/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const QString kTextMime = QStringLiteral("text/plain");

QClipboard* SystemClipboard() {
    if (QGuiApplication::instance() == nullptr)
        return nullptr;
    return QGuiApplication::clipboard();
}

}  // namespace

bool ClipboardHasText() {
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr)
        return false;
    const QMimeData* data = clipboard->mimeData();
    return data != nullptr && data->hasFormat(kTextMime);
}

bool PutClipboardBytes(const std::string& bytes) {
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr)
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setData(kTextMime, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    clipboard->setMimeData(data.release());  // the clipboard owns the data from here
    return true;
}

std::optional<std::string> ReadClipboardBytes() {
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr)
        return std::nullopt;
    const QMimeData* data = clipboard->mimeData();
    if (data == nullptr || !data->hasFormat(kTextMime))
        return std::nullopt;
    const QByteArray bytes = data->data(kTextMime);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
