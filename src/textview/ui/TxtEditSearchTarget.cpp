// TxtEditSearchTarget: the flows' view of the text control, call for call.
#include "textview/ui/TxtEditSearchTarget.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include "platform/ui/PumpOneMessage.h"
#include "textview/CancelRequest.h"
#include "textview/ui/TxtEdit.h"

namespace {

// Swallows the user's input for the whole application; Esc sets the cancel
// flag the loop polls.
class BulkInputFilter : public QObject {
public:
    // Installed on the application object, this sees an event before its receiver does, and
    // returning true ends delivery there. Types not listed, such as paint and timer events, return
    // false and go on, so the window can still redraw during the loop.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                    CancelRequested = true;
                }
                // Esc is swallowed like any other key: its only effect is the flag.
                return true;
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::InputMethod:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
            case QEvent::Close:
                return true;
            default:
                return false;
        }
    }
};

}  // namespace

TxtEditSearchTarget::TxtEditSearchTarget(TxtEdit& edit) : edit_(edit) {}

// Ends a bulk replace that is still open, so the filter does not go on blocking input. This calls
// into the control, which must therefore still exist.
TxtEditSearchTarget::~TxtEditSearchTarget() {
    EndBulkReplace();
}

// Null while the control has no document, so callers must check before use.
const LineStore* TxtEditSearchTarget::Lines() const {
    return edit_.Document() != nullptr ? &edit_.Document()->Lines() : nullptr;
}

bool TxtEditSearchTarget::DosMode() const {
    return edit_.Editor().DosMode();
}

int32_t TxtEditSearchTarget::CaretLine() const {
    return edit_.Caret().Line();
}

int32_t TxtEditSearchTarget::CaretCol() const {
    return edit_.Caret().Col();
}

void TxtEditSearchTarget::SetCaret(int32_t col, int32_t line, bool extend) {
    edit_.Editor().SetCaret(col, line, extend);
}

void TxtEditSearchTarget::MoveCaret(int32_t dCol, int32_t dLine, bool extend) {
    edit_.Editor().MoveCaret(dCol, dLine, extend);
}

size_t TxtEditSearchTarget::WordAtCaret(char* buffer) {
    return edit_.Editor().WordAtCaret(buffer);
}

bool TxtEditSearchTarget::FindMatch(SearchOpts& opts) {
    return edit_.Editor().FindMatch(opts);
}

bool TxtEditSearchTarget::FindNextMatch() {
    return edit_.Editor().FindNextMatch();
}

uint16_t TxtEditSearchTarget::SearchFailure() const {
    return edit_.Editor().SearchFailure();
}

LineFinder* TxtEditSearchTarget::Searcher() const {
    return edit_.Editor().Searcher();
}

bool TxtEditSearchTarget::ReplaceTextAt(int32_t line, int32_t col, const char* oldText,
                                        const char* newText) {
    return edit_.Editor().ReplaceTextAt(line, col, oldText, newText);
}

bool TxtEditSearchTarget::ReplaceSpan(const TextRange& span, LineStore& text) {
    return edit_.Editor().ReplaceSpan(span, text);
}

QWidget* TxtEditSearchTarget::ViewWidget() {
    return &edit_;
}

QRect TxtEditSearchTarget::ClientRect() const {
    return edit_.ClientRect();
}

QPoint TxtEditSearchTarget::CaretPoint() const {
    return edit_.CaretPoint();
}

void TxtEditSearchTarget::PumpMessages() {
    if (bulk_) {
        const auto now = std::chrono::steady_clock::now();
        // The flag is tested first because lastPump_ may be unset or left from an earlier bulk
        // replace. With pumps due every 15 ms, a call at 0 ms pumps, one at 10 ms returns, and one
        // at 15 ms pumps again. Skipped calls leave lastPump_ alone, so frequent calls cannot put
        // off the next round.
        if (pumpedInBulk_ && now - lastPump_ < kBulkPumpInterval)
            return;
        pumpedInBulk_ = true;
        // Taken before the painting, so the time that takes counts towards the interval.
        lastPump_ = now;
        // What gets painted now must be the text as it is.
        edit_.ShowBatchState();
    }
    PumpOneMessage();
}

void TxtEditSearchTarget::BeginBulkReplace() {
    bulk_ = true;
    pumpedInBulk_ = false;
    edit_.BeginBatch();
    inputFilter_ = std::make_unique<BulkInputFilter>();
    // Qt does not take ownership of a filter, so inputFilter_ must hold it for as long as it is
    // installed.
    qApp->installEventFilter(inputFilter_.get());
}

void TxtEditSearchTarget::EndBulkReplace() {
    // Makes a second call harmless, which the destructor relies on after a normal end.
    if (!bulk_)
        return;
    bulk_ = false;
    qApp->removeEventFilter(inputFilter_.get());
    inputFilter_.reset();
    edit_.EndBatch();
}

// During a bulk replace Esc reaches the flag only through handled messages, so the loop must call
// PumpMessages as well as poll here.
bool TxtEditSearchTarget::IsCancelRequested() const {
    return CancelRequested;
}

// Neither BeginBulkReplace nor EndBulkReplace resets the flag; a request stays set until it is
// cleared.
void TxtEditSearchTarget::ClearCancelRequest() {
    CancelRequested = false;
}
