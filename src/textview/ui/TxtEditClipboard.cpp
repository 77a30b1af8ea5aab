// TxtEdit and the clipboard: Copy, Paste, the primary selection and the
// middle-button paste, each in the view's charset for other programs.
#include <QClipboard>
#include <QGuiApplication>

#include <utility>

#include "platform/ui/Beep.h"
#include "platform/ui/ViewNotify.h"
#include "text/ClipText.h"
#include "textview/ui/TxtEdit.h"

namespace {

// The primary selection's content, made from the view's selection only when
// another program (or this one) asks for it, so that selecting costs nothing.
class SelectionData : public QMimeData {
public:
    explicit SelectionData(const TxtEdit* view) : view_(view) {}

    QStringList formats() const override {
        if (view_ == nullptr || !view_->HasSelection())
            return {};
        return {QString::fromLatin1(kPrivateBytesMime), QStringLiteral("text/plain"),
                QStringLiteral("text/plain;charset=utf-8")};
    }
    bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override {
        if (!hasFormat(mime))
            return {};
        const std::string bytes = view_->SelectionBytes();
        if (mime == QLatin1String(kPrivateBytesMime))
            return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        const std::string utf8 = ClipBytesToUtf8(bytes, view_->ViewCharset());
        if (type.id() == QMetaType::QString)
            return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        return QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }

private:
    QPointer<const TxtEdit> view_;
};

}  // namespace

TextCharset TxtEdit::ViewCharset() const {
    if (Utf8Active())
        return TextCharset::Utf8;
    return dosMode_ ? TextCharset::Dos : TextCharset::Ansi;
}

std::string TxtEdit::SelectionBytes() const {
    std::string text;
    if (HasSelection())
        ClipTextFromStore(&document_->Lines(), &selection_, text);
    return text;
}

bool TxtEdit::CopySelection() {
    if (!HasSelection())
        return false;
    const bool hadText = ClipboardHasText();
    std::string text;
    if (!ClipTextFromStore(&document_->Lines(), &selection_, text) ||
        !PutClipboardBytes(std::move(text), ViewCharset())) {
        StandardBeep();
        return false;
    }
    if (!hadText)
        Notify(kNotifyClipboardText, 0);
    return true;
}

bool TxtEdit::PasteFrom(ClipboardMode mode, bool extend) {
    if (!CanEdit() || !ClipboardHasText(mode))
        return false;
    bool refused = false;
    const std::optional<std::string> bytes = ReadClipboardBytes(ViewCharset(), mode, &refused);
    if (refused) {
        StandardBeep();
        return false;
    }
    if (!bytes || bytes->empty())
        return false;
    return InsertBytes(*bytes, extend);
}

bool TxtEdit::InsertBytes(const std::string& bytes, bool extend) {
    std::unique_ptr<LineStore> store = StoreFromClipText(bytes.data(), bytes.size());
    if (!store) {
        StandardBeep();
        Notify(kNotifyError, kErrorCannotInsert);
        return false;
    }
    return InsertStore(store.get(), extend);
}

void TxtEdit::OfferPrimarySelection() {
    QClipboard* clipboard =
        QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
    if (clipboard == nullptr || !clipboard->supportsSelection())
        return;
    if (primaryData_ != nullptr && clipboard->mimeData(QClipboard::Selection) == primaryData_)
        return;
    primaryData_ = new SelectionData(this);
    clipboard->setMimeData(primaryData_, QClipboard::Selection);
}
