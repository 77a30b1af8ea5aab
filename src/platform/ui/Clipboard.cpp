// Clipboard: the program's exact bytes beside UTF-8 text for other programs.
#include "platform/ui/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const QString kPrivateMime = QString::fromLatin1(kPrivateBytesMime);
const QString kTextMime = QStringLiteral("text/plain");
const QString kUtf8TextMime = QStringLiteral("text/plain;charset=utf-8");

QClipboard* SystemClipboard() {
    if (QGuiApplication::instance() == nullptr)
        return nullptr;
    return QGuiApplication::clipboard();
}

QClipboard::Mode ModeOf(ClipboardMode mode) {
    return mode == ClipboardMode::Primary ? QClipboard::Selection : QClipboard::Clipboard;
}

const QMimeData* DataOf(ClipboardMode mode) {
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr)
        return nullptr;
    if (mode == ClipboardMode::Primary && !clipboard->supportsSelection())
        return nullptr;
    return clipboard->mimeData(ModeOf(mode));
}

QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool ClipboardHasText(ClipboardMode mode) {
    const QMimeData* data = DataOf(mode);
    return data != nullptr && (data->hasFormat(kPrivateMime) || data->hasText());
}

QMimeData* MakeClipboardData(const std::string& bytes, TextCharset charset) {
    auto* data = new QMimeData;
    data->setData(kPrivateMime, Bytes(bytes));
    // setText offers text/plain, which the X clipboard also hands out as
    // UTF8_STRING; the explicit charset form is for programs that ask for it.
    const std::string utf8 = ClipBytesToUtf8(bytes, charset);
    data->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    data->setData(kUtf8TextMime, Bytes(utf8));
    return data;
}

bool PutClipboardBytes(const std::string& bytes, TextCharset charset, ClipboardMode mode) {
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr)
        return false;
    if (mode == ClipboardMode::Primary && !clipboard->supportsSelection())
        return false;
    clipboard->setMimeData(MakeClipboardData(bytes, charset),
                           ModeOf(mode));  // the clipboard owns it
    return true;
}

std::optional<std::string> ReadClipboardBytes(TextCharset charset, ClipboardMode mode,
                                              bool* refused) {
    if (refused != nullptr)
        *refused = false;
    const QMimeData* data = DataOf(mode);
    if (data == nullptr)
        return std::nullopt;
    if (data->hasFormat(kPrivateMime)) {
        const QByteArray bytes = data->data(kPrivateMime);
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    if (!data->hasText())
        return std::nullopt;
    const QByteArray utf8 = data->text().toUtf8();
    std::optional<std::string> bytes = Utf8ToClipBytes(
        std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), charset);
    if (!bytes && refused != nullptr)
        *refused = true;
    return bytes;
}
