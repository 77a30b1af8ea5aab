// GrepWin: the results window of a global search. It lists a MatchList,
// copies entries to the clipboard, opens a found file at its match and shows
// the files' information on request.
#pragma once

#include <QFont>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "grep/MatchList.h"
#include "text/ClipConvert.h"

class GrepOpenTarget;
class QListWidget;
class QPushButton;
struct GrepOptions;

class GrepWin : public QWidget {
    Q_OBJECT

public:
    // What the window tells the main window (UM_GREPNOTIFY codes): it is
    // being destroyed (sent), the list was too long to show (posted).
    using Notify = std::function<void(int code)>;
    // The help request of "&Help": the context.
    using HelpRequester = std::function<void(int context)>;

    // A window of its own above owner, placed by the stored rectangle of opts
    // (or beside the owner's left edge ownerLeft). The list is drawn in
    // listFont; dosChars shows its bytes in the DOS character set. opts and
    // target must outlive the window.
    GrepWin(QWidget* owner, int ownerLeft, GrepOptions& opts, const QFont& listFont, bool dosChars,
            GrepOpenTarget* target, Notify notify, HelpRequester help);
    // Stores the window's rectangle in opts and tells the main window.
    ~GrepWin() override;

    // The character set a file's lines show in: the set of the document
    // that shows the file, when one does (asked once per file listed).
    // Without one a line shows as UTF-8 when it is valid UTF-8, else in code
    // page 1252; the DOS character set wins over both.
    using CharsetOf = std::function<std::optional<TextCharset>(const std::string& path)>;
    void SetCharsetOf(CharsetOf charsetOf) { charsetOf_ = std::move(charsetOf); }

    // Shows list (kept by the caller, which keeps it alive while shown);
    // matchLength is the length of the text the run searched for. A leftOut
    // text, when given, is shown as the last line.
    void Fill(const MatchList* list, int32_t matchLength, const std::string& leftOut = {});

    // The actions of the four buttons and of Alt+I.
    void Copy();
    void OpenFile();
    void ToggleFileInfo();

    // The status field's text ("" while no list is shown).
    QString StatusText() const;
    QListWidget* List() const { return list_; }
    QPushButton* Button(int id) const;
    bool InfoShown() const { return infoShown_; }
    bool Incomplete() const { return incomplete_; }

    // Forgets the main window's callbacks and the open target, for a window
    // that goes with the main window.
    void Detach() {
        notify_ = {};
        help_ = {};
        target_ = nullptr;
    }

    // The most entries the list shows; a longer MatchList is cut there.
    static void SetListCapacityForTesting(int capacity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place(int ownerLeft);
    // An entry's text as shown: tabs expanded by the columns of its
    // characters (of its clusters, in UTF-8), in the set of its file.
    QString ShowText(const std::string& entry, const std::optional<TextCharset>& set) const;
    // How bytes read that no document's set is known for (or in DOS mode).
    TextCharset DefaultCharset(const std::string& bytes) const;
    // The bytes row shows, and those "&Copy" takes from it.
    std::string RowText(int row) const;
    std::string RowCopyText(int row) const;
    void UpdateButtons();

    GrepOptions& opts_;
    bool dosChars_;
    GrepOpenTarget* target_;
    Notify notify_;
    HelpRequester help_;
    QListWidget* list_ = nullptr;
    QPushButton* buttons_[4] = {};
    const MatchList* shown_ = nullptr;
    // The entries the list box shows (fewer than the list's when it ran out
    // of room), then the left-out line when there is one.
    size_t rows_ = 0;
    std::string leftOut_;
    // Per row the file information shown after a header ("" when none).
    std::vector<std::string> info_;
    // Per row the set of its file's document, when one shows it.
    std::vector<std::optional<TextCharset>> rowSets_;
    CharsetOf charsetOf_;
    int32_t matchLength_ = 0;
    uint16_t fileCount_ = 0;
    uint16_t matchCount_ = 0;
    bool infoShown_ = false;
    bool incomplete_ = false;
    size_t longestIndex_ = 0;
};
