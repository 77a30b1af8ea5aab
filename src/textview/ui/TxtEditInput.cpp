// TxtEdit input: keys to the key map's commands, typed text, the input
// method and the mouse.
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

#include "platform/ui/Beep.h"
#include "text/Utf8Text.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;
constexpr int kWheelStep = 120;     // one notch of a mouse wheel
constexpr int64_t kWheelLines = 3;  // lines scrolled per notch
constexpr size_t kUtf8MaxBytes = 4;

// ---------------------------------------------------------------- keys

EditKey EditKeyOf(int key) {
    // Qt reports Shift+Tab as Key_Backtab. Both become Tab here, and the Shift state reaches
    // MapKey separately through the modifiers. A key without an entry becomes Other.
    switch (key) {
        case Qt::Key_PageUp:
            return EditKey::PageUp;
        case Qt::Key_PageDown:
            return EditKey::PageDown;
        case Qt::Key_Up:
            return EditKey::Up;
        case Qt::Key_Down:
            return EditKey::Down;
        case Qt::Key_Left:
            return EditKey::Left;
        case Qt::Key_Right:
            return EditKey::Right;
        case Qt::Key_Home:
            return EditKey::Home;
        case Qt::Key_End:
            return EditKey::End;
        case Qt::Key_Insert:
            return EditKey::Insert;
        case Qt::Key_Delete:
            return EditKey::Delete;
        case Qt::Key_Backspace:
            return EditKey::Backspace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return EditKey::Enter;
        case Qt::Key_Escape:
            return EditKey::Escape;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return EditKey::Tab;
        case Qt::Key_N:
            return EditKey::N;
        case Qt::Key_Y:
            return EditKey::Y;
        case Qt::Key_T:
            return EditKey::T;
        case Qt::Key_I:
            return EditKey::I;
        case Qt::Key_U:
            return EditKey::U;
        default:
            return EditKey::Other;
    }
}

}  // namespace

void TxtEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const KeyAction action =
        MapKey(EditKeyOf(event->key()),
               KeyModifiers{mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::ControlModifier),
                            mods.testFlag(Qt::AltModifier)});
    bool handled = true;
    // An ignored key event goes on to the parent widget, so a key the map passes, or one that
    // types nothing printable, can still be used there.
    if (action.command == KeyCommand::Pass) {
        handled = false;
    } else if (action.command == KeyCommand::TypeText) {
        handled = TypeText(event->text());
    } else if (action.command == KeyCommand::Paste) {
        PasteFrom(ClipboardMode::Clipboard, false);
    } else {
        // The page height is at least 1 row, even when YPage gives 0 for a very low window.
        editor_.Run(action, static_cast<int32_t>(std::max<int64_t>(1, scroller_.YPage())));
    }
    if (handled)
        event->accept();
    else
        event->ignore();
}

// Returns true as soon as the text holds one printable character, even if that character is then
// refused with a beep. Empty text or control characters alone return false, which makes
// keyPressEvent ignore the key.
bool TxtEdit::TypeText(const QString& text) {
    bool handled = false;
    // Going through UCS-4 joins surrogate pairs, so a character such as U+1F600 is handled once
    // and not as two halves.
    for (const char32_t code : text.toUcs4()) {
        if (code < kFirstPrintable || code == kDelete)
            continue;
        handled = true;
        if (editor_.Utf8()) {
            // The zeroed buffer has one byte more than the longest encoding, so even a four-byte
            // character stays zero-terminated for TypeUtf8.
            char bytes[kUtf8MaxBytes + 1] = {};
            if (EncodeUtf8(code, bytes) == 0) {
                StandardBeep();
                continue;
            }
            editor_.TypeUtf8(bytes);
            continue;
        }
        // Outside UTF-8 a character needs a byte in the current code page. One without it beeps
        // and is skipped, and the rest of the text is still typed.
        const std::optional<unsigned char> byte = editor_.TypedByte(code);
        if (!byte) {
            StandardBeep();
            continue;
        }
        editor_.TypeByte(*byte);
    }
    return handled;
}

void TxtEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text changes the document; a preedit string is the
    // input method's own display.
    TypeText(event->commitString());
    event->accept();
}

QVariant TxtEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImCursorRectangle:
            // The input method uses this rectangle to place its own window next to the caret.
            return QVariant(drawnCaret_);
        case Qt::ImEnabled:
            return QVariant(true);
        default:
            return QWidget::inputMethodQuery(query);
    }
}

// ---------------------------------------------------------------- mouse

TextPos TxtEdit::PositionAt(int x, int y) const {
    const int64_t line64 = (lineHeight_ > 0 ? y / lineHeight_ : 0) + scroller_.YPos();
    const int32_t count = editor_.LineCount();
    const int32_t line =
        count == 0 ? 0 : static_cast<int32_t>(std::clamp<int64_t>(line64, 0, count - 1));
    // Pixels from the start of the line, including the part scrolled out on the left: with
    // CharWidth 8, XPos 10 and x = 20 this is 100. A negative x counts as 0.
    const int64_t px =
        static_cast<int64_t>(layout_.CharWidth()) * scroller_.XPos() + std::max(x, 0);
    const size_t col = layout_.CharsFitting(editor_.LineText(line),
                                            static_cast<size_t>(editor_.LineLength(line)), px);
    return TextPos{line, static_cast<int32_t>(col)};
}

void TxtEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && Document() != nullptr) {
        // The primary selection is read before the click moves the caret,
        // which may end this view's own selection.
        bool refused = false;
        const std::optional<std::string> bytes =
            ReadClipboardBytes(editor_.Charset(), ClipboardMode::Primary, &refused);
        const QPoint pos = event->position().toPoint();
        if (!ClientRect().contains(pos))
            return;
        const TextPos target = PositionAt(pos.x(), pos.y());
        // The caret moves first because InsertBytes puts the text at the caret. An empty primary
        // selection therefore still moves the caret, without a beep.
        editor_.SetCaret(target.Col, target.Line, false);
        if (refused)
            StandardBeep();
        else if (bytes && !bytes->empty())
            editor_.InsertBytes(*bytes, false);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (!ClientRect().contains(pos))
        return;
    // Set only for a left press inside the text area; mouseMoveEvent does nothing until then.
    selecting_ = true;
    mouseX_ = pos.x();
    mouseY_ = pos.y();
    // The click goes to the nearer character boundary.
    const int half = layout_.CharWidth() / 2;
    // With CharWidth 8, half is 4: x = 18 has remainder 2 and becomes 14, while x = 21 has
    // remainder 5 and stays. Near the left edge x = 2 would become -2, hence the clamp to 0. The
    // stored mouseX_ keeps the real position.
    int x = mouseX_;
    if (layout_.CharWidth() > 0 && x % layout_.CharWidth() <= half)
        x -= half;
    x = std::max(x, 0);
    const TextPos target = PositionAt(x, mouseY_);
    editor_.SetCaret(target.Col, target.Line, event->modifiers().testFlag(Qt::ShiftModifier));
    autoScrollTimer_->start();
}

void TxtEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_)
        return;
    const QPoint pos = event->position().toPoint();
    mouseX_ = pos.x();
    mouseY_ = pos.y();
    int x = mouseX_;
    int y = mouseY_;
    // Left of the window the view scrolls by whole characters: with CharWidth 8, x = -20 scrolls
    // by -2 and x = -5 not at all. The scrolling comes before PositionAt, which reads the new
    // scroll position, and x = 0 then picks the leftmost visible column. The block for y works the
    // same way with lines.
    if (x < 0) {
        if (layout_.CharWidth() > 0)
            ScrollBy(x / layout_.CharWidth(), 0);
        x = 0;
    }
    if (y < 0) {
        if (lineHeight_ > 0)
            ScrollBy(0, y / lineHeight_);
        y = 0;
    }
    const TextPos target = PositionAt(x, y);
    // A drag always extends, so the selection keeps the end set by the press.
    editor_.SetCaret(target.Col, target.Line, true);
}

void TxtEdit::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button during a drag leaves the selection and its timer running.
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    selecting_ = false;
    autoScrollTimer_->stop();
}

void TxtEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || Document() == nullptr) {
        // Qt's default handler calls mousePressEvent, so the second press of a quick middle double
        // click still acts as a normal press.
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The first click placed the caret: word left, then to the word's end.
    editor_.SelectWord();
}

void TxtEdit::wheelEvent(QWheelEvent* event) {
    // The division drops part notches: a delta of 240 gives 2, while 60 gives 0 and leaves the
    // event to the parent.
    const int notches = event->angleDelta().y() / kWheelStep;
    if (notches == 0) {
        event->ignore();
        return;
    }
    // Qt's delta is positive when the wheel turns away from the user, which must move towards the
    // start of the text. Two such notches give -6 lines.
    ScrollBy(0, -notches * kWheelLines);
    event->accept();
}
