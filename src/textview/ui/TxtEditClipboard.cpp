// TxtEdit and the clipboard: Copy, Cut, Paste and the primary selection,
// each in the view's charset for other programs.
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

    // The list is empty once the view is gone or its selection has been dropped. hasFormat and
    // retrieveData both go through it, so no request is answered from a view that no longer
    // exists.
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
        // The bytes are read at the moment of the request, so the requester gets the selection as
        // it stands now, not as it was when offered.
        const std::string bytes = view_->Editor().SelectionBytes();
        if (mime == QLatin1String(kPrivateBytesMime))
            return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        const std::string utf8 = ClipBytesToUtf8(bytes, view_->Editor().Charset());
        // Qt asks for text as a string or as raw bytes; both answers come from the same UTF-8
        // conversion.
        if (type.id() == QMetaType::QString)
            return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        return QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }

private:
    // Becomes null when the view is destroyed, since the clipboard owns this object and may keep
    // it longer than the view lives.
    QPointer<const TxtEdit> view_;
};

}  // namespace

bool TxtEdit::CopySelection() {
    if (!HasSelection())
        return false;
    // Must be asked before the copy, which itself puts text there. The notice below goes out only
    // when the clipboard turns from holding no text to holding some.
    const bool hadText = ClipboardHasText();
    std::string text = editor_.SelectionBytes();
    if (text.empty() || !PutClipboardBytes(std::move(text), editor_.Charset())) {
        StandardBeep();
        return false;
    }
    if (!hadText)
        Notify(kNotifyClipboardText, 0);
    return true;
}

bool TxtEdit::CutSelection() {
    // The text is deleted only after the copy succeeded, so a failed copy loses nothing.
    return CopySelection() && editor_.DeleteSelection();
}

bool TxtEdit::PasteFrom(ClipboardMode mode, bool extend) {
    if (Document() == nullptr || !ClipboardHasText(mode))
        return false;
    bool refused = false;
    const std::optional<std::string> bytes = ReadClipboardBytes(editor_.Charset(), mode, &refused);
    if (refused) {
        StandardBeep();
        return false;
    }
    if (!bytes || bytes->empty())
        return false;
    return editor_.InsertBytes(*bytes, extend);
}

void TxtEdit::OfferPrimarySelection() {
    QClipboard* clipboard =
        QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
    if (clipboard == nullptr || !clipboard->supportsSelection())
        return;
    // While this view's object is still the one offered, a changed selection needs no new offer,
    // because the object reads the selection on request.
    if (primaryData_ != nullptr && clipboard->mimeData(QClipboard::Selection) == primaryData_)
        return;
    primaryData_ = new SelectionData(this);
    clipboard->setMimeData(primaryData_, QClipboard::Selection);
}
