// Clipboard: the program's exact bytes beside UTF-8 text for other programs.
#include "platform/ui/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include <utility>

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

// A copy's content. The exact bytes are held once; the UTF-8 text for other
// programs is made the first time one of them asks, so a copy of half a
// gigabyte costs one string, not four, and the program's own pastes never
// wait for a conversion.
class ClipboardData : public QMimeData {
public:
    ClipboardData(std::string bytes, TextCharset charset)
        : bytes_(std::move(bytes)), charset_(charset) {}

    const std::string& ExactBytes() const { return bytes_; }

    QStringList formats() const override { return {kPrivateMime, kTextMime, kUtf8TextMime}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == kPrivateMime || mimeType == kTextMime || mimeType == kUtf8TextMime;
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (mimeType == kPrivateMime)
            return Bytes(bytes_);
        if (mimeType != kTextMime && mimeType != kUtf8TextMime)
            return {};
        if (!utf8Made_) {
            utf8_ = Bytes(ClipBytesToUtf8(bytes_, charset_));
            utf8Made_ = true;
        }
        // text() asks for a string; the X clipboard and others take bytes.
        if (type.id() == QMetaType::QString)
            return QString::fromUtf8(utf8_);
        return utf8_;
    }

private:
    std::string bytes_;
    TextCharset charset_;
    mutable QByteArray utf8_;
    mutable bool utf8Made_ = false;
};

}  // namespace

bool ClipboardHasText(ClipboardMode mode) {
    const QMimeData* data = DataOf(mode);
    return data != nullptr && (data->hasFormat(kPrivateMime) || data->hasText());
}

bool PutClipboardBytes(std::string bytes, TextCharset charset, ClipboardMode mode) {
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr)
        return false;
    if (mode == ClipboardMode::Primary && !clipboard->supportsSelection())
        return false;
    // text/plain is also what the X clipboard hands out as UTF8_STRING; the
    // explicit charset form is for programs that ask for it.
    clipboard->setMimeData(new ClipboardData(std::move(bytes), charset),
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
    if (const auto* own = dynamic_cast<const ClipboardData*>(data))
        return own->ExactBytes();  // a copy of this program, held here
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
