// The grep dialog: browsing, the lists and "&Run".
#include "grep/ui/GrepDialog.h"

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "editor/ui/ResourceIds.h"
#include "grep/FileList.h"
#include "grep/GrepMatcher.h"
#include "grep/GrepOptions.h"
#include "grep/ui/GrepIds.h"
#include "platform/Paths.h"
#include "platform/ui/DialogLook.h"
#include "search/RegexPattern.h"
#include "search/ui/AnsiText.h"
#include "search/ui/PatternCheck.h"

namespace {

// Runs the dialog in which a user browses to a directory, picks files and subdirectories and sets
// the options of a search. The process's working directory is the browsing state: each move is a
// chdir, after which Refresh reads the directory back and fills the lists and the path field. Run
// then stores the choices in opts_ and accepts, and done returns the process to the directory it
// started in. Names are shown decoded, while the items keep the original bytes that chdir and the
// search need.
constexpr int kPathMaxChars = PATH_MAX - 1;
constexpr int kPictureWidth = 16;
constexpr int kPictureHeight = 9;
constexpr int kListMinWidth = 150;
constexpr int kListMinHeight = 120;
// Refresh shows directory names in brackets, so this is the shown form of "..". Run compares it
// with an item's text, not with its bytes.
const QString kParentEntry = QStringLiteral("[..]");

// Names are bytes; the widgets show them decoded and keep the bytes.
constexpr int kBytesRole = Qt::UserRole;

QString ShowName(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// Meant for typed text. The bytes of a listed name come from ItemBytes instead, because a name
// that is not valid in the file system encoding may not survive decoding and encoding again.
std::string BytesOf(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

std::string ItemBytes(const QListWidgetItem* item) {
    return item->data(kBytesRole).toByteArray().toStdString();
}

// A relative HOME is refused, since its meaning would change with the working directory; the root
// directory serves instead.
std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    return home != nullptr && *home == '/' ? std::string(home) : std::string("/");
}

// The entries of a list in list order: the selected ones, or all when none is.
std::vector<QListWidgetItem*> ChosenItems(const QListWidget* list) {
    std::vector<QListWidgetItem*> all;
    std::vector<QListWidgetItem*> selected;
    for (int i = 0; i < list->count(); ++i) {
        all.push_back(list->item(i));
        if (list->item(i)->isSelected()) {
            selected.push_back(list->item(i));
        }
    }
    return selected.empty() ? all : selected;
}

// Places the caption in column 0 and the box across columns 1 to 3. The caption is the box's
// buddy, so the letter after & in the label moves the focus to the box. maxChars counts only for
// an editable box, as only that has an edit field.
QComboBox* AddCombo(QWidget* parent, QGridLayout* grid, int row, int id, const char* label,
                    bool editable, int maxChars) {
    auto* caption = new QLabel(QString::fromLatin1(label), parent);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(ControlName(id));
    combo->setEditable(editable);
    if (editable) {
        // Without these two settings Enter would add the typed text to the list, and the built-in
        // completer would put in characters the user did not type.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        combo->lineEdit()->setMaxLength(maxChars);
    }
    caption->setBuddy(combo);
    grid->addWidget(caption, row, 0);
    grid->addWidget(combo, row, 1, 1, 3);
    return combo;
}

// The four combo boxes take rows 0 to 3, so the caption goes to row 4 and the list to row 5. Each
// list spans two columns, which lets lists at columns 0 and 2 stand side by side.
QListWidget* AddList(QWidget* parent, QGridLayout* grid, int column, int id, int labelId,
                     const char* label) {
    auto* caption = new QLabel(QString::fromLatin1(label), parent);
    caption->setObjectName(ControlName(labelId));
    auto* list = new QListWidget(parent);
    list->setObjectName(ControlName(id));
    // In this mode a click toggles one item and leaves the others as they are, with no modifier
    // key needed.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setMinimumSize(kListMinWidth, kListMinHeight);
    caption->setBuddy(list);
    grid->addWidget(caption, 4, column, 1, 2);
    grid->addWidget(list, 5, column, 1, 2);
    return list;
}

QPushButton* AddButton(QWidget* parent, QLayout* layout, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(ControlName(id));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one. keyPressEvent keeps Enter for the directory list.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

}  // namespace

QPixmap DrivePicture(DriveKind kind) {
    QPixmap picture(kPictureWidth, kPictureHeight);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QColor dark(64, 64, 64);
    const QColor grey(160, 160, 160);
    switch (kind) {
        case DriveKind::Removable:  // a diskette: body, shutter and label
            p.fillRect(3, 0, 10, 9, dark);
            p.fillRect(6, 0, 4, 3, grey);
            p.fillRect(5, 5, 6, 4, Qt::white);
            break;
        case DriveKind::Fixed:  // a drive box with its lamp
            p.fillRect(0, 2, 16, 6, grey);
            p.setPen(dark);
            // A one-pixel pen draws an outline one pixel wider and higher than the size given, so
            // 15 by 5 frames the 16 by 6 box filled above. The other filled boxes follow the same
            // rule.
            p.drawRect(0, 2, 15, 5);
            p.fillRect(12, 4, 2, 2, QColor(0, 170, 0));
            break;
        case DriveKind::Optical:  // a disc with its hole
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(190, 190, 230));
            p.setPen(dark);
            p.drawEllipse(QRectF(3.5, 0.5, 8, 8));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(6.5, 3.5, 2, 2));
            break;
        case DriveKind::Network:  // a drive box on a cable
            p.fillRect(2, 0, 12, 5, grey);
            p.setPen(dark);
            p.drawRect(2, 0, 11, 4);
            p.drawLine(8, 5, 8, 7);
            p.drawLine(1, 8, 15, 8);
            break;
        case DriveKind::OtherLocal:  // a plain grey box
            p.fillRect(1, 1, 14, 7, QColor(200, 200, 200));
            p.setPen(dark);
            p.drawRect(1, 1, 13, 6);
            break;
        case DriveKind::Other:  // an outlined box with a mark
            p.setPen(dark);
            p.drawRect(1, 1, 13, 6);
            p.drawLine(6, 4, 9, 4);
            break;
    }
    return picture;
}

// Builds the widgets, sets them from opts_, lists the directory and connects the browsing signals
// last. opts_ is changed here already, before any Run: the chosen names are cleared, and a
// directory that cannot be entered is replaced by the home directory.
GrepDialog::GrepDialog(QWidget* parent, GrepOptions& opts, std::vector<Drive> drives,
                       HelpRequester help)
    : QDialog(parent), opts_(opts), drives_(std::move(drives)), help_(std::move(help)) {
    setObjectName(DialogName(kDlgGrep));
    setWindowTitle(GrepCaption());
    // Has to be read before the first ChangeDirectory below. An empty value means the directory is
    // unknown, and then nothing is restored later.
    startDirectory_ = CurrentWorkingDirectory().value_or(std::string());
    // Run appends to these two lists, so names from an earlier search would otherwise be searched
    // again.
    opts_.chosenFiles.clear();
    opts_.chosenDirs.clear();

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    text_ = AddCombo(this, grid, 0, kCtlGrepText, "&Text to find:", true,
                     static_cast<int>(kGrepTextMax));
    specBox_ = AddCombo(this, grid, 1, kCtlGrepSpec, "File sp&ecification: (*.xxx;...)", true,
                        static_cast<int>(kGrepSpecMax));
    path_ = AddCombo(this, grid, 2, kCtlGrepPath, "&Path:", true, kPathMaxChars);
    drivesBox_ = AddCombo(this, grid, 3, kCtlGrepDrives, "Dri&ves:", false, 0);
    drivesBox_->setIconSize(QSize(kPictureWidth, kPictureHeight));
    files_ = AddList(this, grid, 0, kCtlGrepFiles, kCtlGrepFilesLabel, " &Files:");
    dirs_ = AddList(this, grid, 2, kCtlGrepDirs, kCtlGrepDirsLabel, " &Directories:");

    auto* options = new QHBoxLayout;
    auto* searchBox = new QGroupBox(QStringLiteral(" Search options:"), this);
    auto* searchLayout = new QVBoxLayout(searchBox);
    case_ = new QCheckBox(QStringLiteral("&Case sensitive"), searchBox);
    words_ = new QCheckBox(QStringLiteral("&Whole words only"), searchBox);
    ascii_ = new QCheckBox(QStringLiteral("&ASCII chars"), searchBox);
    subdirs_ = new QCheckBox(QStringLiteral("Su&bdirectories"), searchBox);
    regex_ = new QCheckBox(QStringLiteral("Re&gular expression"), searchBox);
    const std::pair<QCheckBox*, int> boxes[] = {{case_, kCtlGrepCase},
                                                {words_, kCtlGrepWords},
                                                {ascii_, kCtlGrepAscii},
                                                {subdirs_, kCtlGrepSubdirs},
                                                {regex_, kCtlGrepRegex}};
    for (const auto& [box, id] : boxes) {
        box->setObjectName(ControlName(id));
        searchLayout->addWidget(box);
    }
    auto* listBox = new QGroupBox(QStringLiteral(" List options:"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    filesOnly_ = new QRadioButton(QStringLiteral("Files &only"), listBox);
    filesAndText_ = new QRadioButton(QStringLiteral("Files && te&xt strings"), listBox);
    filesOnly_->setObjectName(ControlName(kCtlGrepFilesOnly));
    filesAndText_->setObjectName(ControlName(kCtlGrepFilesAndText));
    listLayout->addWidget(filesOnly_);
    listLayout->addWidget(filesAndText_);
    listLayout->addStretch();
    options->addWidget(searchBox);
    options->addWidget(listBox);
    layout->addLayout(options);

    auto* buttons = new QHBoxLayout;
    run_ = AddButton(this, buttons, kCtlGrepRun, QStringLiteral("&Run"));
    QPushButton* cancel = AddButton(this, buttons, kCtlCancel, QStringLiteral("Cancel"));
    QPushButton* helpButton = AddButton(this, buttons, kCtlHelp, QStringLiteral("&Help"));
    layout->addLayout(buttons);
    connect(run_, &QPushButton::clicked, this, &GrepDialog::Run);
    connect(cancel, &QPushButton::clicked, this, &GrepDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, [this] {
        if (help_) {
            help_(kGrepHelpDialog);
        }
    });

    case_->setChecked(opts_.caseSensitive);
    words_->setChecked(opts_.wholeWords);
    ascii_->setChecked(opts_.asciiChars);
    subdirs_->setChecked(opts_.subdirectories);
    regex_->setChecked(opts_.regex);
    (opts_.filesOnly ? filesOnly_ : filesAndText_)->setChecked(true);

    // An empty stored path fails here too. If the home directory cannot be entered either, the
    // process stays where it is and that directory is listed.
    if (!ChangeDirectory(opts_.directory)) {
        opts_.directory = HomeDirectory();
        ChangeDirectory(opts_.directory);
    }

    for (const std::string& t : opts_.textHistory) {
        text_->addItem(AnsiToQString(t.c_str()));
    }
    if (!opts_.textHistory.empty()) {
        text_->setCurrentIndex(0);
    }
    for (const std::string& s : opts_.specHistory) {
        specBox_->addItem(ShowName(s), QByteArray::fromStdString(s));
    }
    if (opts_.specHistory.empty()) {
        spec_ = "*.*";
        // The bytes go along as item data because SpecChosen reads the data and not the shown
        // text.
        specBox_->addItem(ShowName(spec_), QByteArray::fromStdString(spec_));
    } else {
        spec_ = opts_.specHistory.front();
    }
    specBox_->setCurrentIndex(0);
    for (const std::string& p : opts_.pathHistory) {
        path_->addItem(ShowName(p), QByteArray::fromStdString(p));
    }
    // A combo box makes the first item added to it current. Clearing that leaves the field to
    // Refresh, which writes the directory really being listed instead of a path from the history.
    path_->setCurrentIndex(-1);
    Refresh(spec_);
    for (const Drive& d : drives_) {
        drivesBox_->addItem(QIcon(DrivePicture(d.kind)), ShowName(d.mountPoint),
                            QByteArray::fromStdString(d.mountPoint));
    }
    // Needs both steps before it: Refresh sets shownPath_, and the loop fills the box in which an
    // entry is selected.
    SelectDriveOfPath();

    connect(specBox_, &QComboBox::activated, this, &GrepDialog::SpecChosen);
    connect(drivesBox_, &QComboBox::activated, this, &GrepDialog::DriveChosen);
    connect(path_->lineEdit(), &QLineEdit::textEdited, this, &GrepDialog::PathEdited);
    connect(path_, &QComboBox::activated, this, &GrepDialog::PathChosen);
    connect(dirs_, &QListWidget::itemDoubleClicked, this, [this] { EnterDirectory(); });
    // An editable combo box takes the focus events of its edit field.
    specBox_->installEventFilter(this);
    drivesBox_->installEventFilter(this);
    ApplyDialogLook(*this);
    text_->setFocus();
    // With the previous text selected, typing replaces it at once.
    text_->lineEdit()->selectAll();
}

// Covers a dialog destroyed without having gone through done, which sets restored_ once it has
// dealt with the directory.
GrepDialog::~GrepDialog() {
    if (!restored_ && !startDirectory_.empty()) {
        ChangeDirectory(startDirectory_);
    }
}

void GrepDialog::done(int result) {
    // The rest of the program never sees the browsing.
    const std::optional<std::string> now = CurrentWorkingDirectory();
    // If the current directory cannot be read, for instance because it was removed meanwhile, the
    // change back is tried all the same.
    if (!startDirectory_.empty() && (!now || *now != startDirectory_)) {
        ChangeDirectory(startDirectory_);
    }
    restored_ = true;
    QDialog::done(result);
}

// Affects the whole process, not just this dialog. A relative path is taken from the directory now
// listed, and a failed call leaves that directory in place.
bool GrepDialog::ChangeDirectory(const std::string& path) {
    return !path.empty() && ::chdir(path.c_str()) == 0;
}

// Lists the working directory anew, so a ChangeDirectory that should be visible has to be followed
// by this call. Any selection in the two lists is lost, because their items are deleted and made
// again.
void GrepDialog::Refresh(const std::string& spec) {
    const std::string dir = CurrentWorkingDirectory().value_or(std::string("/"));
    std::vector<std::string> names;
    ListSpecFiles(dir, spec, names);
    files_->clear();
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(ShowName(name), files_);
        item->setData(kBytesRole, QByteArray::fromStdString(name));
    }
    dirs_->clear();
    for (const std::string& name : ListSubdirectories(dir)) {
        auto* item =
            new QListWidgetItem(QLatin1Char('[') + ShowName(name) + QLatin1Char(']'), dirs_);
        // The bare name without brackets, which EnterDirectory can hand to chdir as it is.
        item->setData(kBytesRole, QByteArray::fromStdString(name));
    }
    shownPath_ = dir;
    // Setting the text from code does not emit textEdited, so this does not call PathEdited in
    // turn.
    path_->setEditText(ShowName(dir));
}

void GrepDialog::SpecChosen(int index) {
    if (index < 0) {
        return;
    }
    spec_ = specBox_->itemData(index).toByteArray().toStdString();
    Refresh(spec_);
}

// Takes over a spec typed by hand, called when the box loses the focus. Empty text leaves the
// current spec alone. The comparison ignores case, so changing *.CPP to *.cpp does not list the
// files again.
void GrepDialog::SpecEdited() {
    const std::string typed = BytesOf(specBox_->currentText());
    if (typed.empty()) {
        return;
    }
    const std::string spec = StripSpecDirectories(typed);
    // The sizes must be compared first: std::equal reads as many characters from spec_ as spec
    // has.
    const bool same = spec.size() == spec_.size() &&
                      std::equal(spec.begin(), spec.end(), spec_.begin(), [](char a, char b) {
                          // std::tolower is undefined for negative values other than EOF, and a
                          // byte above 127 is negative where char is signed.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
    if (!same || spec.empty()) {
        spec_ = spec;
        Refresh(spec_);
    }
}

void GrepDialog::DriveChosen(int index) {
    if (index < 0) {
        return;
    }
    const std::string entry = drivesBox_->itemData(index).toByteArray().toStdString();
    // Choosing the same drive twice in a row does nothing, so the user stays in the subdirectory
    // reached meanwhile. eventFilter clears lastDrive_ when the box loses the focus, after which
    // the same choice leads back to the mount point.
    if (entry == lastDrive_) {
        return;
    }
    if (!ChangeDirectory(entry)) {
        ChangeDirectory("/");
        for (int i = 0; i < drivesBox_->count(); ++i) {
            if (drivesBox_->itemData(i).toByteArray() == "/") {
                // Selecting from code does not emit activated, so DriveChosen is not entered
                // again.
                drivesBox_->setCurrentIndex(i);
                break;
            }
        }
    }
    // Read back from the box instead of taken from entry, since a drive that could not be entered
    // may have been replaced by the root entry above.
    lastDrive_ = drivesBox_->currentData().toByteArray().toStdString();
    Refresh(spec_);
}

// Runs at every change the user makes to the field. While /usr is typed, "/" lists the root, "/u"
// and "/us" normally name nothing and leave that list standing, and "/usr" lists the new
// directory.
void GrepDialog::PathEdited(const QString& text) {
    if (!ChangeDirectory(BytesOf(text))) {
        return;
    }
    // The typed text stays as it is while it names the directory, so typing
    // on goes on from it.
    Refresh(spec_);
    // Refresh has just written the directory's own form of the path. For a typed "/usr/" that is
    // "/usr", and the next letter would be joined to it without the slash.
    path_->setEditText(text);
    path_->lineEdit()->setCursorPosition(static_cast<int>(text.size()));
}

void GrepDialog::PathChosen(int index) {
    if (index >= 0 && ChangeDirectory(path_->itemData(index).toByteArray().toStdString())) {
        Refresh(spec_);
    }
}

void GrepDialog::EnterDirectory() {
    // The current item is the one the keyboard or the last click is on, which need not be a
    // selected one.
    const QListWidgetItem* item = dirs_->currentItem();
    if (item != nullptr && ChangeDirectory(ItemBytes(item))) {
        Refresh(spec_);
    }
}

void GrepDialog::EnterKey() {
    if (dirs_->hasFocus()) {
        EnterDirectory();
    }
}

void GrepDialog::SelectDriveOfPath() {
    // The index into drives_ also serves for the box, because the constructor adds the drives in
    // the same order. A negative result falls back to the third entry, or to the last when there
    // are fewer than three; an empty box gets -1, which selects nothing.
    const int drive = DriveOfPath(drives_, shownPath_);
    const int fallback = drivesBox_->count() > 2 ? 2 : drivesBox_->count() - 1;
    drivesBox_->setCurrentIndex(drive >= 0 ? drive : fallback);
}

// Only watches: the event is passed on to QDialog in every case.
bool GrepDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == specBox_) {
            SpecEdited();
        } else if (watched == drivesBox_) {
            lastDrive_.clear();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GrepDialog::keyPressEvent(QKeyEvent* event) {
    // Enter never closes the dialog: in the directory list it enters the
    // directory, elsewhere it does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        EnterKey();
        event->accept();
        return;
    }
    // Escape still gets through to QDialog, which rejects the dialog and so passes through done.
    QDialog::keyPressEvent(event);
}

bool GrepDialog::RefusedPattern(const std::string& text) {
    if (!regex_->isChecked() || text.empty()) {
        return false;
    }
    // The pattern is built from a separate set of options, so a refused one leaves opts_
    // untouched. If MakeGrepRegex returns null, nothing is refused here and the run goes ahead.
    GrepOptions probe;
    probe.searchText = text;
    probe.regex = true;
    probe.caseSensitive = case_->isChecked();
    probe.wholeWords = words_->isChecked();
    probe.asciiChars = ascii_->isChecked();
    const std::unique_ptr<RegexPattern> pattern = MakeGrepRegex(probe);
    return pattern && RefuseBadPattern(this, GrepCaption(), text_->lineEdit(), *pattern, false);
}

void GrepDialog::Run() {
    char text[kGrepTextMax + 1];
    QStringToAnsi(text_->currentText(), text, sizeof text);
    if (RefusedPattern(text)) {
        return;
    }
    // Takes the focus from the specification box if it is still there, which calls SpecEdited
    // through the event filter. The file list then fits the typed spec before ChosenItems reads
    // it. Pressing the button by its Alt key does not move the focus by itself.
    run_->setFocus();
    if (text[0] == '\0') {
        // With no text there are no strings to show. The button has to be switched before
        // filesOnly is read from it below.
        filesOnly_->setChecked(true);
    }
    GrepRunTexts texts;
    texts.text = text;
    texts.spec = BytesOf(specBox_->currentText());
    // Must be read before accept, because done changes back to the starting directory.
    texts.directory = CurrentWorkingDirectory().value_or(std::string());
    ApplyRunTexts(opts_, texts);
    opts_.caseSensitive = case_->isChecked();
    opts_.wholeWords = words_->isChecked();
    opts_.asciiChars = ascii_->isChecked();
    opts_.subdirectories = subdirs_->isChecked();
    opts_.regex = regex_->isChecked();
    opts_.filesOnly = filesOnly_->isChecked();
    // With three files listed and one selected only that one is added; with none selected all
    // three are.
    for (const QListWidgetItem* item : ChosenItems(files_)) {
        opts_.chosenFiles.push_back(ItemBytes(item));
    }
    if (opts_.subdirectories) {
        for (const QListWidgetItem* item : ChosenItems(dirs_)) {
            // When no directory is selected all entries are chosen, and the parent among them
            // would lead the search out of the directory being listed.
            if (item->text() != kParentEntry) {
                opts_.chosenDirs.push_back(ItemBytes(item));
            }
        }
    }
    ran_ = true;
    accept();
}
