// The results window: filling, painting, placement and the four actions.
#include "grep/ui/GrepWin.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <memory>
#include <utility>

#include "editor/ui/ResourceIds.h"
#include "editor/ui/Resources.h"
#include "grep/GrepOptions.h"
#include "grep/ui/GrepIds.h"
#include "grep/ui/GrepOpenTarget.h"
#include "platform/CodePage.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogLook.h"
#include "text/ClipText.h"
#include "text/LineStore.h"
#include "text/StrList.h"
#include "text/TextTraits.h"
#include "text/Utf8Text.h"

namespace {

// The window's layout: a button bar on top, the list inset below it.
constexpr int kButtonWidth = 80;
// In UTF-8 text, bytes from this value up belong to multi-byte characters; ShowText sends them to
// the cluster path.
constexpr unsigned char kAsciiEnd = 0x80;
constexpr int kButtonHeight = 24;
constexpr int kBarHeight = 24;
// Must agree with paintEvent: below the 24 pixel bar the frame is 2 + 1 + 1 + 2 = 6 pixels thick,
// which puts the list at x 6 and y 24 + 6 = 30.
constexpr int kListLeft = 6;
constexpr int kListTop = 30;
constexpr int kListWidthLess = 12;
constexpr int kListHeightLess = 35;
// The status field starts right of the four buttons, which end at 4 x 80 = 320. A wider or
// additional button needs this moved too.
constexpr int kStatusLeft = 340;
constexpr int kStatusTop = 2;
constexpr int kStatusBottom = 21;
constexpr int kStatusRight = 520;
constexpr int kStatusRightMargin = 10;
constexpr int kStatusMinRoom = 30;
constexpr int kStatusCentreWidth = 140;
constexpr int kStatusTextDown = 4;
constexpr int kStatusTextRight = 2;
constexpr int kCaptionChars = 50;
// Placement: the stored rectangle when it is sensible, else beside the
// main window, else a fixed place.
constexpr int kMinStoredWidth = 80;
constexpr int kMinStoredHeight = 72;
constexpr int kScreenMarginX = 80;
constexpr int kScreenMarginY = 50;
constexpr int kBesideOffset = 30;
constexpr int kDefaultWidth = 540;
constexpr int kFallbackPos = 100;
constexpr int kFallbackHeight = 250;
constexpr int kTabColumns = 8;
// The copy of the selected entries grows as the match-copy store does.
constexpr int32_t kCopyCapacity = 10;
constexpr int32_t kCopyGrowBy = 4;
// The old list box held this many entries; the MatchList stays below it.
int listCapacity = 32767;

const QColor kFace(192, 192, 192);
const QColor kShadow(129, 129, 129);

// Maps a control id to its place in buttons_. This relies on the four ids being consecutive with
// Copy first: 101 gives 0, 104 gives 3.
int ButtonIndex(int id) {
    return id - kCtlResultsCopy;
}

// Draws width nested one-pixel frames, each a pixel further in. Light over dark looks raised, dark
// over light sunken. The bottom and right lines come second, so the two corners shared by both
// colours end up in bottomRight.
void Bevel(QPainter& p, const QRect& r, int width, const QColor& topLeft,
           const QColor& bottomRight) {
    for (int i = 0; i < width; ++i) {
        const QRect q = r.adjusted(i, i, -i - 1, -i - 1);
        p.setPen(topLeft);
        p.drawLine(q.topLeft(), q.topRight());
        p.drawLine(q.topLeft(), q.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(q.bottomLeft(), q.bottomRight());
        p.drawLine(q.topRight(), q.bottomRight());
    }
}

}  // namespace

// The capacity is one variable for all results windows; Fill reads it, so a change takes effect at
// the next Fill and leaves rows already listed alone.
void GrepWin::SetListCapacityForTesting(int capacity) {
    listCapacity = capacity;
}

// Builds the list before the buttons, and calls UpdateButtons only once all of buttons_ is set,
// because it dereferences them. opts is kept by reference and written in the destructor, so it
// must outlive the window.
GrepWin::GrepWin(QWidget* owner, int ownerLeft, GrepOptions& opts, const QFont& listFont,
                 bool dosChars, GrepOpenTarget* target, Notify notify, HelpRequester help)
    : QWidget(owner, Qt::Window),
      opts_(opts),
      dosChars_(dosChars),
      target_(target),
      notify_(std::move(notify)),
      help_(std::move(help)) {
    setObjectName(QStringLiteral("GrepWin"));
    // Closing destroys the window, which is what stores its rectangle and sends the notification.
    // Holders need a guarded pointer, as GrepFlow has with its QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LoadResString(kStrGrepFoundCaption, kCaptionChars + 1));
    setFocusPolicy(Qt::StrongFocus);

    list_ = new QListWidget(this);
    list_->setObjectName(ControlName(kCtlResultsList));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setUniformItemSizes(true);
    list_->setFont(listFont);
    // The list and each button share this filter, so the Alt keys work whichever of them has the
    // focus.
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemSelectionChanged, this, &GrepWin::UpdateButtons);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (list_->currentRow() >= 0) {
            OpenFile();
        }
    });

    // Both arrays run in the order of the control ids: entry i must be the button for which
    // ButtonIndex gives i, or the lookups by id below reach the wrong button.
    const int ids[] = {kCtlResultsCopy, kCtlResultsOpen, kCtlResultsHelp, kCtlResultsClose};
    const int texts[] = {kStrGrepCopy, kStrGrepOpenFile, kStrGrepHelp, kStrGrepClose};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(ResString(texts[i]), this);
        button->setObjectName(ControlName(ids[i]));
        button->setGeometry(kButtonWidth * i, 0, kButtonWidth, kButtonHeight);
        button->installEventFilter(this);
        buttons_[i] = button;
    }
    connect(buttons_[ButtonIndex(kCtlResultsCopy)], &QPushButton::clicked, this, &GrepWin::Copy);
    connect(buttons_[ButtonIndex(kCtlResultsOpen)], &QPushButton::clicked, this,
            &GrepWin::OpenFile);
    connect(buttons_[ButtonIndex(kCtlResultsHelp)], &QPushButton::clicked, this, [this] {
        if (help_) {
            help_(kGrepHelpResults);
        }
    });
    connect(buttons_[ButtonIndex(kCtlResultsClose)], &QPushButton::clicked, this, &QWidget::close);
    auto* info = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_I), this);
    connect(info, &QShortcut::activated, this, &GrepWin::ToggleFileInfo);
    UpdateButtons();
    Place(ownerLeft);
}

// Saves the rectangle for Place of the next window, then reports that this one is gone. An owner
// that is itself being destroyed calls Detach first, as GrepFlow does.
GrepWin::~GrepWin() {
    const QRect r = geometry();
    opts_.resultsX = static_cast<int16_t>(r.x());
    opts_.resultsY = static_cast<int16_t>(r.y());
    opts_.resultsWidth = static_cast<int16_t>(r.width());
    opts_.resultsHeight = static_cast<int16_t>(r.height());
    if (notify_) {
        notify_(kGrepNotifyWindowGone);
    }
}

// Example on a 1024 x 768 screen: a stored rectangle is used when it is wider than 80, higher than
// 72, and starts left of 944 and above 718; a width of 1023 or more becomes 1022. Otherwise an
// owner at x 200 gives x 230, y 384, 540 x 384. An owner at 454 or further right leaves no room
// beside it, so the fixed place 100, 100 with 540 x 250 is taken.
void GrepWin::Place(int ownerLeft) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect s = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int sw = s.width();
    const int sh = s.height();
    int x = opts_.resultsX;
    int y = opts_.resultsY;
    int w = opts_.resultsWidth;
    int h = opts_.resultsHeight;
    if (w > kMinStoredWidth && h > kMinStoredHeight && x < sw - kScreenMarginX &&
        y < sh - kScreenMarginY) {
        if (w >= sw - 1) {
            w = sw - 2;
        }
        if (h >= sh - 1) {
            h = sh - 2;
        }
    } else if (ownerLeft + kBesideOffset + kDefaultWidth < sw) {
        x = ownerLeft + kBesideOffset;
        y = sh / 2;
        w = kDefaultWidth;
        h = sh / 2;
    } else {
        x = kFallbackPos;
        y = kFallbackPos;
        w = kDefaultWidth;
        h = kFallbackHeight;
    }
    setGeometry(x, y, w, h);
}

TextCharset GrepWin::DefaultCharset(const std::string& bytes) const {
    // The entries hold lines of many files: one reads as UTF-8 as the text
    // view would read its file, when its bytes are valid UTF-8. The OEM font
    // shows code page 437.
    if (dosChars_)
        return TextCharset::Dos;
    return ScanTextTraits(bytes.data(), bytes.size()).utf8 ? TextCharset::Utf8 : TextCharset::Ansi;
}

// Turns the bytes of one row into display text. A given set is used only outside the DOS font and,
// if it is UTF-8, only when the row scans as UTF-8; a row failing that scan gets Ansi from
// DefaultCharset, which repeats it. Tabs become spaces, so the column is counted in display cells
// and not in bytes.
QString GrepWin::ShowText(const std::string& entry, const std::optional<TextCharset>& set) const {
    QString text;
    text.reserve(static_cast<qsizetype>(entry.size()));
    // A line of a document in the UTF-8 view that is no UTF-8 after all
    // reads as any such line.
    const bool take =
        !dosChars_ && set && (!set->utf8 || ScanTextTraits(entry.data(), entry.size()).utf8);
    const TextCharset shown = take ? *set : DefaultCharset(entry);
    int column = 0;
    for (size_t i = 0; i < entry.size();) {
        const auto byte = static_cast<unsigned char>(entry[i]);
        if (byte == '\t') {
            // Fills up to the next multiple of 8: at column 3 a tab gives 5 spaces, at column 8 it
            // gives 8.
            const int spaces = kTabColumns - column % kTabColumns;
            text.append(QString(spaces, QLatin1Char(' ')));
            column += spaces;
            ++i;
            continue;
        }
        // A cluster (a letter with its marks, a joined emoji, a flag) takes
        // its cells once, as the text view shows it.
        if (shown.utf8) {
            // next is the end of the cluster starting at i. An ASCII letter followed by a
            // combining mark has next > i + 1 and must be taken whole; a lone ASCII byte drops
            // through to the single-byte path below.
            const size_t next = CaretStepFrom(entry.data(), entry.size(), i);
            if (byte >= kAsciiEnd || next > i + 1) {
                text.append(QString::fromUtf8(entry.data() + i, static_cast<qsizetype>(next - i)));
                column += Utf8ClusterCells(entry.data() + i, next - i);
                i = next;
                continue;
            }
        }
        const char32_t code = CodePageShown(shown.page, byte);
        text.append(QString::fromUcs4(&code, 1));
        ++column;
        ++i;
    }
    return text;
}

// Rebuilds all rows from list. The pointer is kept, not the entries: RowText, Copy, OpenFile and
// ToggleFileInfo read them later, so the list must live as long as it is shown. Row i of the
// widget, info_[i], rowSets_[i] and entry i belong together; the left-out line, if there is one,
// is row rows_ and has no entry in any of them. A null or empty list leaves the window as it was.
void GrepWin::Fill(const MatchList* list, int32_t matchLength, const std::string& leftOut) {
    if (list == nullptr || list->empty()) {
        return;
    }
    fileCount_ = 0;
    matchCount_ = 0;
    shown_ = list;
    matchLength_ = matchLength;
    infoShown_ = false;
    incomplete_ = false;
    longestIndex_ = 0;
    size_t longest = 0;
    rows_ = 0;
    leftOut_ = leftOut;
    list_->clear();
    QStringList texts;
    rowSets_.clear();
    std::optional<TextCharset> fileSet;
    for (const MatchEntry& entry : *list) {
        // Tested before the entry is added, so a list of exactly listCapacity entries counts as
        // complete; one more sets incomplete_, which also blocks ToggleFileInfo.
        if (static_cast<int>(rows_) >= listCapacity) {
            // The entries shown so far stay; the main window says the list
            // was cut, once the window is back in the message loop.
            incomplete_ = true;
            QPointer<GrepWin> self(this);
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self && self->notify_) {
                        self->notify_(kGrepNotifyListTooLarge);
                    }
                },
                Qt::QueuedConnection);
            break;
        }
        if (entry.IsHeader()) {
            ++fileCount_;
            // A header decides the set for the matches after it, up to the next header. A header
            // of another kind than TextHeader clears it, so the set of an earlier file does not
            // carry over. charsetOf_ has to be installed before Fill; GrepFlow does so when it
            // creates the window.
            fileSet = entry.kind == EntryKind::TextHeader && charsetOf_ ? charsetOf_(entry.bytes)
                                                                        : std::nullopt;
        } else {
            ++matchCount_;
        }
        const std::string text = EntryText(entry);
        // Measured in bytes before tabs are expanded; of equally long rows the first is kept.
        if (text.size() > longest) {
            longest = text.size();
            longestIndex_ = rows_;
        }
        ++rows_;
        // Only text matches carry their file's set. Headers and other matches store nullopt, and
        // ShowText then chooses from the bytes of the row.
        const std::optional<TextCharset> set =
            entry.kind == EntryKind::TextMatch ? fileSet : std::nullopt;
        texts.push_back(ShowText(text, set));
        rowSets_.push_back(set);
    }
    // Drops the file details of the previous list and gives each entry an empty string, which
    // RowText and RowCopyText index without a further check.
    info_.assign(rows_, std::string());
    if (!leftOut_.empty()) {
        texts.push_back(ShowText(leftOut_, std::nullopt));
    }
    list_->addItems(texts);
    UpdateButtons();
    // The status text is painted by this window and not by a child, so the bar has to be
    // invalidated from the field's left edge on.
    update(kStatusLeft, 0, width() - kStatusLeft, kBarHeight);
}

// Counts cover the rows shown, so a cut list reports fewer than were found. The numbers are padded
// to 5 and 3 places; a list of headers alone gives the "files found" form.
QString GrepWin::StatusText() const {
    if (shown_ == nullptr) {
        return {};
    }
    if (matchCount_ > 0) {
        return QStringLiteral("%1 matches in %2 files").arg(matchCount_, 5).arg(fileCount_, 3);
    }
    return QStringLiteral("%1  files found").arg(fileCount_, 3);
}

// Gives null for an id outside the four buttons.
QPushButton* GrepWin::Button(int id) const {
    const int i = ButtonIndex(id);
    return i >= 0 && i < 4 ? buttons_[i] : nullptr;
}

// A row at or past rows_ yields the left-out line without touching shown_. A negative row does
// too, since the cast turns it into a huge index.
std::string GrepWin::RowText(int row) const {
    const auto i = static_cast<size_t>(row);
    return i < rows_ ? EntryText((*shown_)[i]) + info_[i] : leftOut_;
}

// Like RowText but built on CopyTextOf, the clipboard form of an entry. File details switched on
// by ToggleFileInfo are copied along.
std::string GrepWin::RowCopyText(int row) const {
    const auto i = static_cast<size_t>(row);
    return i < rows_ ? CopyTextOf((*shown_)[i]) + info_[i] : leftOut_;
}

// Follows the current row, not the selection: a row can be current with nothing selected, which is
// why Copy tests for an empty selection itself.
void GrepWin::UpdateButtons() {
    const bool current = list_->currentRow() >= 0;
    buttons_[ButtonIndex(kCtlResultsCopy)]->setEnabled(current);
    buttons_[ButtonIndex(kCtlResultsOpen)]->setEnabled(current);
}

void GrepWin::Copy() {
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    if (rows.empty()) {
        return;
    }
    // The selection model promises no order, so the rows are sorted to copy them as they stand in
    // the list.
    std::sort(rows.begin(), rows.end());
    std::unique_ptr<LineStore> store = LineStore::Create(kCopyCapacity, kCopyGrowBy);
    if (!store) {
        StandardBeep();
        return;
    }
    for (const int row : rows) {
        const std::string text = RowCopyText(row);
        // text dies with this pass of the loop, so the store is given a duplicate; an empty row is
        // passed as a null pointer.
        store->Append(text.empty() ? nullptr : DupString(text.c_str()));
    }
    std::string text;
    if (ClipTextFromStore(store.get(), nullptr, text)) {
        // The program's own paste gets these bytes exactly; other programs
        // get the characters the window shows (the first row's set when the
        // rows' files show in one).
        const auto setOf = [this](int row) {
            const auto r = static_cast<size_t>(row);
            return r < rowSets_.size() ? rowSets_[r] : std::nullopt;
        };
        const std::optional<TextCharset> first = setOf(rows.front());
        const bool oneSet =
            std::all_of(rows.begin(), rows.end(), [&](int row) { return setOf(row) == first; });
        // Headers and the left-out line have no set, so selecting one together with matches that
        // have one makes oneSet false. The set is then chosen by DefaultCharset from the whole
        // joined text.
        const TextCharset charset = !dosChars_ && oneSet && first ? *first : DefaultCharset(text);
        PutClipboardBytes(std::move(text), charset);
    }
    // Clicking the button took the focus; returning it lets the arrow keys go on in the list.
    list_->setFocus();
}

void GrepWin::OpenFile() {
    const int row = list_->currentRow();
    // The rows past the entries shown (the left-out line) open nothing.
    if (shown_ == nullptr || row < 0 || static_cast<size_t>(row) >= rows_) {
        return;
    }
    const std::optional<GrepOpenRequest> request =
        OpenRequestFor(*shown_, static_cast<size_t>(row), matchLength_);
    if (!request || target_ == nullptr) {
        return;
    }
    GrepOpenTarget* target = target_;
    // Queued, so that the click or double click is finished before OpenFound runs, which may ask
    // about unsaved changes. The lambda holds copies of the pointer and the request and not this,
    // so the results window may be closed in between. If the parent is destroyed first, Qt drops
    // the call.
    QMetaObject::invokeMethod(
        parentWidget() != nullptr ? parentWidget()
                                  : static_cast<QObject*>(QCoreApplication::instance()),
        [target, r = *request] { target->OpenFound(r); }, Qt::QueuedConnection);
}

// Switches the details behind all file headers on or off together. A cut list only beeps.
void GrepWin::ToggleFileInfo() {
    if (incomplete_) {
        StandardBeep();
        return;
    }
    if (rows_ == 0 || shown_ == nullptr) {
        return;
    }
    infoShown_ = !infoShown_;
    for (size_t i = 0; i < rows_; ++i) {
        const MatchEntry& entry = (*shown_)[i];
        if (!entry.IsHeader()) {
            continue;
        }
        // The details are fetched anew at each switching on; a file that yields none just shows
        // its plain header. The row is then rebuilt from its entry, so no earlier details remain
        // in it.
        info_[i] = infoShown_ ? FileInfoText(entry.bytes).value_or(std::string()) : std::string();
        list_->item(static_cast<int>(i))
            ->setText(ShowText(RowText(static_cast<int>(i)), rowSets_[i]));
    }
}

void GrepWin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(QRect(r.left(), r.top(), r.width(), kBarHeight), kFace);
    const QRect body(r.left(), r.top() + kBarHeight, r.width(), r.height() - kBarHeight);
    Bevel(p, body, 2, Qt::white, kShadow);
    p.setPen(kFace);
    p.drawRect(body.adjusted(2, 2, -3, -3));
    p.drawRect(body.adjusted(3, 3, -4, -4));
    Bevel(p, body.adjusted(4, 4, -4, -4), 2, kShadow, Qt::white);
    // Up to a window width of 371 there is no room for the status field and it is left out.
    if (r.right() - kStatusMinRoom <= kStatusLeft) {
        return;
    }
    // The right edge stops at 520 or 10 pixels before the window's edge, whichever is less. At
    // width 540 the field runs from 340 to 520, 181 pixels, and its text is centred; at width 450
    // it ends at 439, and with 100 pixels the text is left-aligned.
    const int right = kStatusRight < r.right() - kStatusRightMargin
                          ? kStatusRight
                          : r.right() - kStatusRightMargin;
    const QRect field(QPoint(kStatusLeft, r.top() + kStatusTop),
                      QPoint(right, r.top() + kStatusBottom));
    Bevel(p, field, 1, kShadow, Qt::white);
    const QString status = StatusText();
    if (status.isEmpty()) {
        return;
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    const QRect textRect = field.translated(kStatusTextRight, kStatusTextDown);
    const int align = field.width() > kStatusCentreWidth ? Qt::AlignHCenter : Qt::AlignLeft;
    p.drawText(textRect, align | Qt::AlignTop, status);
}

void GrepWin::resizeEvent(QResizeEvent* event) {
    list_->setGeometry(kListLeft, kListTop, width() - kListWidthLess, height() - kListHeightLess);
    QWidget::resizeEvent(event);
}

// The window takes the focus only to pass it on, so setFocus on the window, as GrepFlow calls it,
// ends in the list.
void GrepWin::focusInEvent(QFocusEvent*) {
    list_->setFocus();
}

bool GrepWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::FocusIn && list_->currentRow() < 0) {
        UpdateButtons();
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // An exact comparison: Alt together with Shift or Ctrl is not handled here.
        if (key->modifiers() == Qt::AltModifier) {
            switch (key->key()) {
                case Qt::Key_C:
                case Qt::Key_O:
                case Qt::Key_H:
                case Qt::Key_S: {
                    const int id = key->key() == Qt::Key_C   ? kCtlResultsCopy
                                   : key->key() == Qt::Key_O ? kCtlResultsOpen
                                   : key->key() == Qt::Key_H ? kCtlResultsHelp
                                                             : kCtlResultsClose;
                    // A disabled button is not clicked, yet the key is still consumed. After Alt+S
                    // the window still exists on return, because close() leaves the deletion to
                    // the event loop.
                    if (Button(id)->isEnabled()) {
                        Button(id)->click();
                    }
                    return true;
                }
                case Qt::Key_I:
                    ToggleFileInfo();
                    return true;
                default:
                    break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GrepWin::keyPressEvent(QKeyEvent* event) {
    // The copy keys reach the window itself only when it, not its list, has
    // the focus: there is nothing to copy then.
    if ((event->modifiers() & Qt::ControlModifier) &&
        (event->key() == Qt::Key_C || event->key() == Qt::Key_Insert ||
         event->key() == Qt::Key_3)) {
        // Only the Ctrl bit is tested, so Ctrl+Shift+C beeps as well, unlike the exact Alt test in
        // eventFilter.
        StandardBeep();
        return;
    }
    QWidget::keyPressEvent(event);
}
