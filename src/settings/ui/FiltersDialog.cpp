// The file filters dialog (406) and its entry dialog (407).
#include "settings/ui/FiltersDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <utility>

#include "editor/ui/Resources.h"
#include "platform/Charset.h"
#include "platform/ui/Dialogs.h"
#include "settings/ui/FilterCheck.h"

namespace {

// Edits a list of file filters in a modal window and hands it back only when the window ends with
// OK after a change. The window keeps its working state in the list items: each holds name and
// pattern as separate data beside the text it displays. Add runs a second dialog, checks the entry
// and inserts it at the current line; Delete asks and then removes the line. Both mark the list as
// changed, and FiltersDialog then rebuilds the caller's vector from the rows.
constexpr int kNameRole = Qt::UserRole;
constexpr int kPatternRole = Qt::UserRole + 1;
// The list holds the filters and one empty line that always stays last.
constexpr int kMaxListLines = kMaxFilters + 1;
constexpr int kDeleteTabSpaces = 5;
// A character the file specification check never accepts, for characters
// the ANSI set does not have.
constexpr unsigned char kUnmappable = 0x7F;

QString Caption() {
    return LoadResString(kStrProgramTitle) + QStringLiteral(": ") + ResString(kStrCapFileFilters);
}

QString FilterNotCorrectText() {
    return ResString(kStrFilterNotCorrect);
}

// The text as the ANSI character set has it, for the file specification
// check.
std::string AnsiBytes(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    // Gives one byte for each UTF-16 unit, so the result is as long as text.size(); a character
    // stored as a surrogate pair counts twice.
    for (const QChar ch : text) {
        bytes.push_back(static_cast<char>(UnicodeToCp1252(ch.unicode()).value_or(kUnmappable)));
    }
    return bytes;
}

// The settings file keeps a filter as name "@" pattern, and the list box a
// line as name, tab, pattern: a filter holding either character could not
// be read back as it was entered.
bool StorableFilter(const QString& name, const QString& pattern) {
    const auto storable = [](const QString& text) {
        return !text.contains(QLatin1Char('@')) && !text.contains(QLatin1Char('\t'));
    };
    return storable(name) && storable(pattern);
}

// The two data roles keep the parts apart, so reading a filter back does not depend on splitting
// the line at its tab. The item has no owner until the caller puts it in a list.
QListWidgetItem* MakeItem(const QString& name, const QString& pattern) {
    auto* item = new QListWidgetItem(name + QLatin1Char('\t') + pattern);
    item->setData(kNameRole, name);
    item->setData(kPatternRole, pattern);
    return item;
}

// Dialog 407: the new filter's text and name, or nothing when cancelled.
std::optional<std::pair<QString, QString>> AskNewFilter(QWidget* owner) {
    QDialog entry(owner);
    entry.setObjectName(DialogName(kDlgFilterEntry));
    entry.setWindowTitle(QStringLiteral("Enter new file filter ..."));
    auto* filterEdit = new QLineEdit;
    filterEdit->setObjectName(ControlName(kCtlEntryFilter));
    filterEdit->setMaxLength(kEntryFilterMax);
    auto* nameEdit = new QLineEdit;
    nameEdit->setObjectName(ControlName(kCtlEntryName));
    nameEdit->setMaxLength(kEntryNameMax);
    auto* filterLabel = new QLabel(QStringLiteral("&Filter: (e.g.: *.txt)"));
    filterLabel->setBuddy(filterEdit);
    auto* nameLabel = new QLabel(QStringLiteral("&Name: (e.g.: text files)"));
    nameLabel->setBuddy(nameEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(ControlName(kCtlOk));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(ControlName(kCtlCancel));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &entry, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &entry, &QDialog::reject);
    // The layout makes entry the parent of the widgets added to it, so they are destroyed with it
    // on return.
    auto* layout = new QVBoxLayout(&entry);
    layout->addWidget(filterLabel);
    layout->addWidget(filterEdit);
    layout->addWidget(nameLabel);
    layout->addWidget(nameEdit);
    layout->addWidget(buttons);
    ApplyDialogLook(entry);
    filterEdit->setFocus();
    if (RunModal(entry) != QDialog::Accepted)
        return std::nullopt;
    // The pair is filter text first and name second, the reverse of FileFilter and of MakeItem's
    // arguments. The text is returned as typed; Add() does the checking.
    return std::make_pair(filterEdit->text(), nameEdit->text());
}

// Rows before the last are filters and the last is the empty line, which stands for the position
// after the final filter. Add() inserts in front of it, Delete() refuses to remove it and
// Filters() leaves it out.
class FiltersWindow : public QDialog {
public:
    FiltersWindow(QWidget* owner, const std::vector<FileFilter>& filters,
                  const HelpCallback& onHelp)
        : QDialog(owner) {
        setObjectName(DialogName(kDlgFilters));
        setWindowTitle(Caption());
        list_ = new QListWidget;
        list_->setObjectName(ControlName(kCtlFilterList));
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        auto* label = new QLabel(QStringLiteral(" &Name:                  Filter:"));
        label->setBuddy(list_);
        add_ = new QPushButton(QStringLiteral("&Add ..."));
        add_->setObjectName(ControlName(kCtlFilterAdd));
        delete_ = new QPushButton(QStringLiteral("&Delete"));
        delete_->setObjectName(ControlName(kCtlFilterDelete));
        // Even without a Cancel button, Escape still rejects the dialog, and FiltersDialog then
        // discards the edits.
        const DialogButtons standard =
            MakeOkCancelHelp(*this, onHelp, kHelpContextFilters, CancelButton::Without);
        // Keeps Enter from triggering Add or Delete in place of the default button.
        for (QPushButton* button : {add_, delete_})
            button->setAutoDefault(false);

        auto* frame = new QFrame;
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Raised);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->addWidget(label);
        frameLayout->addWidget(list_);
        auto* column = new QVBoxLayout;
        for (QPushButton* button : {add_, delete_, standard.ok, standard.help})
            column->addWidget(button);
        column->addStretch();
        auto* layout = new QHBoxLayout(this);
        layout->addWidget(frame, 1);
        layout->addLayout(column);

        for (const FileFilter& filter : filters) {
            list_->addItem(MakeItem(QString::fromLocal8Bit(filter.first),
                                    QString::fromLocal8Bit(filter.second)));
        }
        list_->addItem(new QListWidgetItem(QString()));
        // The signal is not connected yet, so UpdateButtons() is called by hand. With no filters
        // row 0 is the empty line, and Delete starts disabled.
        list_->setCurrentRow(0);
        UpdateButtons();

        connect(list_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
        connect(add_, &QPushButton::clicked, this, [this] { Add(); });
        connect(delete_, &QPushButton::clicked, this, [this] { Delete(); });
        ApplyDialogLook(*this);
        list_->setFocus();
    }

    bool Changed() const { return changed_; }

    // Every line but the last, as filters.
    std::vector<FileFilter> Filters() const {
        std::vector<FileFilter> filters;
        // With two filters the count is 3, so rows 0 and 1 are read and row 2, the empty line, is
        // skipped.
        for (int row = 0; row + 1 < list_->count(); ++row) {
            const QListWidgetItem* item = list_->item(row);
            filters.emplace_back(item->data(kNameRole).toString().toLocal8Bit().toStdString(),
                                 item->data(kPatternRole).toString().toLocal8Bit().toStdString());
        }
        return filters;
    }

private:
    // No current row counts as the empty line, so Delete() never works with a row of -1.
    bool OnEmptyLine() const {
        const int row = list_->currentRow();
        return row < 0 || row == list_->count() - 1;
    }

    void UpdateButtons() {
        delete_->setEnabled(!OnEmptyLine());
        add_->setEnabled(list_->count() < kMaxListLines);
    }

    void Add() {
        if (list_->count() >= kMaxListLines)
            return;
        const auto entry = AskNewFilter(this);
        if (!entry) {
            list_->setFocus();
            return;
        }
        const auto& [text, name] = *entry;
        // Both tests see the text as typed, before commas are replaced. A refusal drops the entry,
        // so the user has to start again with Add.
        if (!ValidPattern(AnsiBytes(text)) || !StorableFilter(name, text)) {
            MessageBoxFor(this, FilterNotCorrectText(), Caption(), kMbOk | kMbIconExclamation);
            return;
        }
        QString pattern = text;
        // Stored patterns use one separator. Typing "*.c,*.h" without a name gives the pattern
        // "*.c;*.h", while the name keeps the comma as typed.
        pattern.replace(QLatin1Char(','), QLatin1Char(';'));
        const int row = list_->currentRow();
        const int at = row < 0 ? list_->count() : row;
        // The new filter goes in front of the current line. With two filters and the empty line
        // current at row 2, it takes row 2 and the empty line moves to 3, still last.
        list_->insertItem(at, MakeItem(name.isEmpty() ? text : name, pattern));
        list_->setCurrentRow(at);
        changed_ = true;
        UpdateButtons();
        list_->setFocus();
    }

    void Delete() {
        if (OnEmptyLine())
            return;
        const int row = list_->currentRow();
        QString line = list_->item(row)->text();
        // The message shows spaces in place of the tab, so name and pattern stay visibly apart;
        // the item itself is not altered.
        line.replace(QLatin1Char('\t'), QString(kDeleteTabSpaces, QLatin1Char(' ')));
        const QString text =
            QStringLiteral("\r\n") + line + QStringLiteral("\r\n\r\n") + ResString(kStrDeleteEntry);
        if (MessageBoxFor(this, text, Caption(), kMbYesNo | kMbIconQuestion) == kIdYes) {
            // takeItem() gives up the list's ownership of the item, so the pointer deletes it at
            // the end of this block.
            const std::unique_ptr<QListWidgetItem> gone(list_->takeItem(row));
            list_->setCurrentRow(0);
            changed_ = true;
        }
        // One line fewer can enable Add again after a full list, and Delete goes off when only the
        // empty line is left.
        UpdateButtons();
        list_->setFocus();
    }

    QListWidget* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    // Set by a completed Add or Delete and not cleared again: adding a filter and deleting it
    // still counts as a change.
    bool changed_ = false;
};

}  // namespace

bool FiltersDialog(QWidget* owner, std::vector<FileFilter>& filters, const HelpCallback& onHelp) {
    FiltersWindow window(owner, filters, onHelp);
    if (RunModal(window) != QDialog::Accepted || !window.Changed())
        return false;
    filters = window.Filters();
    return true;
}
