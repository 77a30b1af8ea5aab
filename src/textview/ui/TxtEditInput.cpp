// TxtEdit input: the key and character map, and the mouse.
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

#include "platform/Charset.h"
#include "platform/ui/Beep.h"
#include "text/EditCommands.h"
#include "text/Utf8Text.h"
#include "textview/CancelRequest.h"
#include "textview/ui/TxtEdit.h"

namespace {

constexpr unsigned char kCharBackspace = 8;
constexpr unsigned char kCharTab = 9;
constexpr unsigned char kCharEnter = 13;
constexpr unsigned char kCharEscape = 27;
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;
constexpr int kWheelStep = 120;     // one notch of a mouse wheel
constexpr int64_t kWheelLines = 3;  // lines scrolled per notch
constexpr size_t kUtf8MaxBytes = 4;

// The byte of code page 1252 that stands for a typed character; none when
// the code page has no such character (and for NUL, which a line cannot hold).
std::optional<unsigned char> ToCp1252(char32_t code) {
    if (code == 0)
        return std::nullopt;
    return UnicodeToCp1252(code);
}

}  // namespace

// ---------------------------------------------------------------- keys

void TxtEdit::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(event))
        event->accept();
    else
        event->ignore();
}

bool TxtEdit::HandleKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    // Alt without Ctrl makes system keys: the menus and the main window's
    // accelerators take them, never the text.
    if (alt && !ctrl)
        return false;
    const int32_t page = static_cast<int32_t>(std::max<int64_t>(1, scroller_.YPage()));
    switch (event->key()) {
        case Qt::Key_PageUp:
            MoveCaret(0, -page, shift);
            return true;
        case Qt::Key_PageDown:
            MoveCaret(0, page, shift);
            return true;
        case Qt::Key_Up:
            MoveCaret(0, -1, shift);
            return true;
        case Qt::Key_Down:
            MoveCaret(0, 1, shift);
            return true;
        case Qt::Key_Left:
            if (ctrl)
                MoveCaret(WordLeftStart(GetLine(caretLine_), LineLength(caretLine_), caretCol_) -
                              caretCol_,
                          0, shift);
            else
                MoveCaret(-1, 0, shift);
            return true;
        case Qt::Key_Right:
            if (ctrl)
                MoveCaret(WordRightEnd(GetLine(caretLine_), LineLength(caretLine_), caretCol_) -
                              caretCol_,
                          0, shift);
            else
                MoveCaret(1, 0, shift);
            return true;
        case Qt::Key_Home:
            if (ctrl)
                GoToStart(shift);
            else
                SetCaret(0, caretLine_, shift);
            return true;
        case Qt::Key_End:
            if (ctrl)
                GoToEnd(shift);
            else
                SetCaret(LineLength(caretLine_), caretLine_, shift);
            return true;
        case Qt::Key_Insert:
            if (shift)
                InsertStore(nullptr, false);
            else
                SetInsertMode(!insertMode_);
            return true;
        case Qt::Key_Delete:
            DeleteForward(ctrl);
            return true;
        case Qt::Key_Backspace:
            if (ctrl)
                DeleteWordLeft();
            else
                HandleChar(kCharBackspace);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Ctrl+Enter types a line feed with Ctrl held, which does nothing.
            if (!ctrl)
                HandleChar(kCharEnter);
            return true;
        case Qt::Key_Escape:
            if (ctrl || alt)
                return false;
            HandleChar(kCharEscape);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (ctrl || alt)
                return false;
            HandleChar(kCharTab);
            return true;
        default:
            break;
    }
    if (ctrl && !alt) {
        switch (event->key()) {
            case Qt::Key_N:
            case Qt::Key_Y:
            case Qt::Key_T:
            case Qt::Key_I:
            case Qt::Key_U:
                HandleCtrlChar(event->key(), shift);
                return true;
            default:
                return false;
        }
    }
    // Ctrl and Alt together (AltGr) type an ordinary character.
    return TypeText(event->text());
}

bool TxtEdit::TypeText(const QString& text) {
    bool handled = false;
    for (const char32_t code : text.toUcs4()) {
        if (code < kFirstPrintable || code == kDelete)
            continue;
        handled = true;
        if (Utf8Active()) {
            char bytes[kUtf8MaxBytes + 1] = {};
            if (EncodeUtf8(code, bytes) == 0) {
                StandardBeep();
                continue;
            }
            TypeUtf8(bytes);
            continue;
        }
        const std::optional<unsigned char> byte = ToCp1252(code);
        if (!byte) {
            StandardBeep();
            continue;
        }
        HandleChar(*byte);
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
            return QVariant(drawnCaret_);
        case Qt::ImEnabled:
            return QVariant(true);
        default:
            return QWidget::inputMethodQuery(query);
    }
}

void TxtEdit::HandleCtrlChar(int key, bool shift) {
    switch (key) {
        case Qt::Key_N: {
            // A line break after the caret; the caret stays where it was.
            DeleteSelection();
            const TextPos keep{caretLine_, caretCol_};
            if (SplitLine())
                SetCaret(keep.Col, keep.Line, false);
            break;
        }
        case Qt::Key_Y:
            DeleteCaretLine();
            break;
        case Qt::Key_T:
            DeleteWordRight();
            break;
        case Qt::Key_I:
            if (shift)
                IndentBlock(false);
            break;
        case Qt::Key_U:
            if (shift)
                IndentBlock(true);
            break;
        default:
            break;
    }
}

void TxtEdit::HandleChar(unsigned char ch) {
    if (document_ == nullptr)
        return;
    switch (ch) {
        case kCharEscape:
            CancelRequested = true;
            return;
        case kCharEnter:
            if (insertMode_) {
                DeleteSelection();
                SplitLine();
            } else {
                EnterOverwrite();
            }
            return;
        case kCharBackspace:
            Backspace();
            return;
        default:
            break;
    }
    if (Utf8Active()) {
        const char bytes[] = {static_cast<char>(ch), '\0'};
        TypeUtf8(bytes);
        return;
    }
    DeleteSelection();
    if (dosMode_)
        ch = AnsiToOem(ch);
    if (insertMode_)
        TypeChar(ch);
    else
        OverwriteChar(ch);
}

// ---------------------------------------------------------------- mouse

TextPos TxtEdit::PositionAt(int x, int y) const {
    const int64_t line64 = (lineHeight_ > 0 ? y / lineHeight_ : 0) + scroller_.YPos();
    const int32_t count = LineCount();
    const int32_t line =
        count == 0 ? 0 : static_cast<int32_t>(std::clamp<int64_t>(line64, 0, count - 1));
    const int64_t px =
        static_cast<int64_t>(layout_.CharWidth()) * scroller_.XPos() + std::max(x, 0);
    const size_t col =
        layout_.CharsFitting(GetLine(line), static_cast<size_t>(LineLength(line)), px);
    return TextPos{line, static_cast<int32_t>(col)};
}

void TxtEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && document_ != nullptr) {
        // The primary selection is read before the click moves the caret,
        // which may end this view's own selection.
        bool refused = false;
        const std::optional<std::string> bytes =
            ReadClipboardBytes(ViewCharset(), ClipboardMode::Primary, &refused);
        const QPoint pos = event->position().toPoint();
        if (!ClientRect().contains(pos))
            return;
        const TextPos target = PositionAt(pos.x(), pos.y());
        SetCaret(target.Col, target.Line, false);
        if (refused)
            StandardBeep();
        else if (bytes && !bytes->empty())
            InsertBytes(*bytes, false);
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
    selecting_ = true;
    mouseX_ = pos.x();
    mouseY_ = pos.y();
    // The click goes to the nearer character boundary.
    const int half = layout_.CharWidth() / 2;
    int x = mouseX_;
    if (layout_.CharWidth() > 0 && x % layout_.CharWidth() <= half)
        x -= half;
    x = std::max(x, 0);
    const TextPos target = PositionAt(x, mouseY_);
    SetCaret(target.Col, target.Line, event->modifiers().testFlag(Qt::ShiftModifier));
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
    SetCaret(target.Col, target.Line, true);
}

void TxtEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    selecting_ = false;
    autoScrollTimer_->stop();
}

void TxtEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || document_ == nullptr) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The first click placed the caret: word left, then to the word's end.
    const char* text = GetLine(caretLine_);
    const int32_t len = LineLength(caretLine_);
    MoveCaret(WordLeftStart(text, len, caretCol_) - caretCol_, 0, false);
    MoveCaret(WordEnd(text, len, caretCol_) - caretCol_, 0, true);
}

void TxtEdit::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / kWheelStep;
    if (notches == 0) {
        event->ignore();
        return;
    }
    ScrollBy(0, -notches * kWheelLines);
    event->accept();
}
