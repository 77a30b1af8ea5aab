// Message boxes, modal dialogs and the wait cursor: the test hooks answer
// them, the real boxes show the buttons their flags ask for, and every
// dialog has the frame of a dialog window.
#include "platform/ui/Dialogs.h"
#include "platform/ui/DialogLook.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A little flow of the kind the editor runs: ask whether to save, then
// report a failure when the answer was yes.
int CloseFlow(QWidget* owner) {
    const int answer = MessageBoxFor(
        owner, QStringLiteral("File A.TXT\n was changed !\nSave now ?"),
        QStringLiteral("Tarn Quillet: Close file ..."), kMbYesNoCancel | kMbIconQuestion);
    // The second box only informs. Its answer is dropped, and the caller gets the answer to the
    // question.
    if (answer == kIdYes) {
        MessageBoxFor(owner, QStringLiteral("A.TXT\ncannot be saved !"),
                      QStringLiteral("Tarn Quillet: Save file ..."), kMbOk | kMbIconStop);
    }
    return answer;
}

TEST(MessageBoxHook, AnswersAFlowAndRecordsEveryRequest) {
    QWidget owner;
    std::vector<MessageBoxRequest> seen;
    // The request is recorded before the size is tested, so the first call sees 1 and answers Yes,
    // and later ones answer OK. The vector holds copies, which can be examined after the flow has
    // ended.
    ScopedDialogHandlers hooks([&seen](const MessageBoxRequest& request) {
        seen.push_back(request);
        return seen.size() == 1 ? kIdYes : kIdOk;
    });
    EXPECT_EQ(CloseFlow(&owner), kIdYes);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].owner, &owner);
    EXPECT_EQ(seen[0].caption, QStringLiteral("Tarn Quillet: Close file ..."));
    // Buttons() and Icon() take apart the flags that CloseFlow joined with |.
    EXPECT_EQ(seen[0].Buttons(), kMbYesNoCancel);
    EXPECT_EQ(seen[0].Icon(), kMbIconQuestion);
    EXPECT_EQ(seen[1].Buttons(), kMbOk);
    EXPECT_EQ(seen[1].Icon(), kMbIconStop);
    EXPECT_TRUE(seen[1].text.startsWith(QStringLiteral("A.TXT\n")));
}

TEST(MessageBoxHook, ScopesNestAndRestore) {
    ScopedDialogHandlers outer([](const MessageBoxRequest&) { return kIdNo; });
    {
        // The inner handlers replace the outer ones while they live, and their destructor puts the
        // outer ones back. The two different answers show which pair was asked.
        ScopedDialogHandlers inner([](const MessageBoxRequest&) { return kIdCancel; });
        EXPECT_EQ(CloseFlow(nullptr), kIdCancel);
    }
    EXPECT_EQ(CloseFlow(nullptr), kIdNo);
}

// Presses the button with the given role in the next message box that opens,
// and records what the box showed.
struct BoxPresser {
    QMessageBox::ButtonRole role;
    QStringList buttonTexts;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool plain = false;
    QString defaultText = {};

    void Arm() {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            icon = box->icon();
            plain = box->textFormat() == Qt::PlainText;
            defaultText =
                box->defaultButton() != nullptr ? box->defaultButton()->text() : QString();
            QAbstractButton* toPress = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                buttonTexts << button->text();
                if (box->buttonRole(button) == role)
                    toPress = button;
            }
            if (toPress != nullptr) {
                toPress->click();
            } else {
                box->reject();
            }
        });
    }
};

struct RealBoxCase {
    unsigned flags;
    QMessageBox::ButtonRole press;
    int expected;
    // Counted from the button texts, so the test does not depend on their wording or language.
    int buttonCount;
    QMessageBox::Icon icon;
};

class RealMessageBox : public ::testing::TestWithParam<RealBoxCase> {};

TEST_P(RealMessageBox, ShowsTheButtonsAndIconOfItsFlags) {
    const RealBoxCase& c = GetParam();
    // Only the role is given; the texts start empty and the other fields take their defaults.
    BoxPresser presser{c.press, {}, {}};
    presser.Arm();
    const int answer =
        MessageBoxFor(nullptr, QStringLiteral("Error-Number: 204\r\rThe program exits now!"),
                      QStringLiteral("Tarn Quillet: Error ..."), c.flags);
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(presser.buttonTexts.size(), c.buttonCount);
    EXPECT_EQ(presser.icon, c.icon);
    EXPECT_TRUE(presser.plain);
    // The old boxes broke lines at carriage returns.
    EXPECT_EQ(presser.text, QStringLiteral("Error-Number: 204\n\nThe program exits now!"));
}

// Each row gives the flags, the role to press, the expected answer, the number of buttons and the
// icon. The rows with InvalidRole fix what a dismissed box answers when it has no Cancel button:
// No for a Yes/No box, OK for one that has only OK.
INSTANTIATE_TEST_SUITE_P(
    Flags, RealMessageBox,
    ::testing::Values(RealBoxCase{kMbOk | kMbIconStop, QMessageBox::AcceptRole, kIdOk, 1,
                                  QMessageBox::Critical},
                      RealBoxCase{kMbOkCancel | kMbIconExclamation, QMessageBox::RejectRole,
                                  kIdCancel, 2, QMessageBox::Warning},
                      RealBoxCase{kMbYesNo | kMbIconQuestion, QMessageBox::NoRole, kIdNo, 2,
                                  QMessageBox::Question},
                      RealBoxCase{kMbYesNo | kMbIconQuestion, QMessageBox::YesRole, kIdYes, 2,
                                  QMessageBox::Question},
                      RealBoxCase{kMbYesNoCancel | kMbIconInformation, QMessageBox::RejectRole,
                                  kIdCancel, 3, QMessageBox::Information},
                      // Closed without a button (Esc, the window's close box).
                      RealBoxCase{kMbYesNo | kMbIconQuestion, QMessageBox::InvalidRole, kIdNo, 2,
                                  QMessageBox::Question},
                      RealBoxCase{kMbOk | kMbIconExclamation, QMessageBox::InvalidRole, kIdOk, 1,
                                  QMessageBox::Warning}));

// Enter answers the first button unless the flags make the second the default.
TEST(RealMessageBoxDefault, IsTheFirstButtonOrTheSecond) {
    const std::pair<unsigned, QString> cases[] = {
        {kMbYesNo, QStringLiteral("&Yes")},
        {kMbYesNo | kMbDefButton2, QStringLiteral("&No")},
        {kMbYesNoCancel | kMbDefButton2, QStringLiteral("&No")},
        {kMbOkCancel | kMbDefButton2, QStringLiteral("Cancel")},
    };
    for (const auto& [flags, expected] : cases) {
        BoxPresser presser{QMessageBox::RejectRole, {}, {}};
        presser.Arm();
        MessageBoxFor(nullptr, QStringLiteral("Reload it ?"), QStringLiteral("c"), flags);
        EXPECT_EQ(presser.defaultText, expected) << flags;
    }
}

TEST(RealMessageBoxText, MarkupIsShownAsText) {
    BoxPresser presser{QMessageBox::AcceptRole, {}, {}};
    presser.Arm();
    // With automatic text detection Qt would take this file name for rich text and show it in bold
    // without the tags.
    MessageBoxFor(nullptr, QStringLiteral("<b>x.txt</b>"), QStringLiteral("c"), kMbOk);
    EXPECT_TRUE(presser.plain);
    EXPECT_EQ(presser.text, QStringLiteral("<b>x.txt</b>"));
}

// A dialog with one field, as the editor's small dialogs are.
class NameDialog : public QDialog {
public:
    // The widgets have the dialog as parent and are deleted with it.
    NameDialog() : edit(new QLineEdit(this)) {
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(buttons);
        // A button box only emits signals. These connections turn a click into accept() or
        // reject(), which set the result and end the dialog.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    QLineEdit* edit;
};

TEST(ModalDialogHook, FillsFieldsAndPressesButtons) {
    NameDialog dialog;
    // The first handler, for message boxes, is left empty because this test opens none.
    ScopedDialogHandlers hooks({}, [](QDialog& shown) {
        // NameDialog has no Q_OBJECT macro, so qobject_cast cannot be used for it.
        auto* named = dynamic_cast<NameDialog*>(&shown);
        // The cast to int below gives both returns the same type, which the lambda's deduced
        // return type requires.
        if (named == nullptr)
            return static_cast<int>(QDialog::Rejected);
        named->edit->setText(QStringLiteral("notes.txt"));
        // The click runs accept() directly, so result() already holds Accepted on the next line.
        shown.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return shown.result();
    });
    EXPECT_EQ(RunModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.edit->text(), QStringLiteral("notes.txt"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ModalDialogHook, RealRunReturnsTheDialogsResult) {
    NameDialog dialog;
    // The timer is tied to the dialog and fires in the loop that RunModal starts, so it has to be
    // set up first.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
    EXPECT_EQ(RunModal(dialog), QDialog::Rejected);
}

// Counts the WindowBlocked events a window gets: a modal window that blocks
// it sends one.
class BlockWatch : public QObject {
public:
    // The filter sees the window's events before the window does.
    explicit BlockWatch(QWidget& window) { window.installEventFilter(this); }
    int blocked = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked)
            ++blocked;
        // Passes the event on after counting, so the window behaves as it would unwatched.
        return QObject::eventFilter(watched, event);
    }
};

// An owner window and a window of its own (as the help window is), both
// shown; a dialog of the owner blocks the owner only.
class OwnedModality : public ::testing::Test {
protected:
    void SetUp() override {
        owner.show();
        helpLike.show();
    }
    // Runs run() with a timer that records what is blocked while it runs,
    // then calls close on the modal widget.
    void RunAndInspect(const std::function<void()>& run, const std::function<void()>& close) {
        // The lambda captures by reference, which works because run() does not return before the
        // modal widget is closed. close() comes last: the counts and the class name have to be
        // taken while the widget is still up.
        QTimer::singleShot(0, [&] {
            modal = QApplication::activeModalWidget();
            if (modal != nullptr)
                modalClass = QString::fromLatin1(modal->metaObject()->className());
            ownerBlocked = ownerWatch.blocked;
            helpBlocked = helpWatch.blocked;
            close();
        });
        run();
    }
    // The windows are declared before their watchers, since members are constructed in this order
    // and each watcher takes a reference to its window.
    QWidget owner;
    QWidget helpLike;
    BlockWatch ownerWatch{owner};
    BlockWatch helpWatch{helpLike};
    // The modal widget while it ran (gone after it, for a message box).
    QWidget* modal = nullptr;
    // Kept as text, because a message box cannot be asked for its class once it is gone.
    QString modalClass;
    // -1 means the timer never ran. It keeps a check for 0 from passing when nothing was
    // inspected.
    int ownerBlocked = -1;
    int helpBlocked = -1;
};

TEST_F(OwnedModality, ARunModalDialogLeavesOtherWindowsUsable) {
    auto* dialog = new NameDialog;
    // setParent() without flags would turn the dialog into a child widget inside the owner;
    // passing its own flags keeps it a window.
    dialog->setParent(&owner, dialog->windowFlags());
    RunAndInspect([dialog] { EXPECT_EQ(RunModal(*dialog), QDialog::Rejected); },
                  [dialog] { dialog->reject(); });
    EXPECT_EQ(modal, dialog);
    EXPECT_GT(ownerBlocked, 0);
    EXPECT_EQ(helpBlocked, 0);
    // Deleted here, before the owner, which would otherwise delete it as its child when the
    // fixture is destroyed.
    delete dialog;
}

TEST_F(OwnedModality, AMessageBoxLeavesOtherWindowsUsable) {
    RunAndInspect(
        [this] {
            EXPECT_EQ(MessageBoxFor(&owner, QStringLiteral("Save now ?"), QStringLiteral("c"),
                                    kMbYesNo | kMbIconQuestion),
                      kIdNo);
        },
        [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    EXPECT_EQ(modalClass, QStringLiteral("QMessageBox"));
    EXPECT_GT(ownerBlocked, 0);
    EXPECT_EQ(helpBlocked, 0);
}

TEST(WaitCursorScope, NestsAndRestores) {
    EXPECT_EQ(WaitCursor::ActiveCount(), 0);
    {
        WaitCursor outer;
        {
            WaitCursor inner;
            // Each scope adds one to the count. The wait cursor has to stay until the outermost
            // scope ends, and only then is there no override cursor left.
            EXPECT_EQ(WaitCursor::ActiveCount(), 2);
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(WaitCursor::ActiveCount(), 1);
    }
    EXPECT_EQ(WaitCursor::ActiveCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace

// Every dialog is a dialog window of its owner with a title and a close
// button only, as large as its contents and its caption ask: no minimise or
// maximise button takes the caption's room.
TEST(DialogFrame, IsADialogWindowOfItsOwnerWithACloseButtonOnly) {
    QWidget owner;
    owner.show();
    const QString caption = QStringLiteral("Tarn Quillet: Go to ...");
    // A window manager's title bar holds an icon and up to three buttons
    // beside the caption.
    constexpr int kButtonRoom = 90;
    enum class Way { Look, Modal, Box };
    for (const Way way : {Way::Look, Way::Modal, Way::Box}) {
        SCOPED_TRACE(static_cast<int>(way));
        NameDialog made;
        made.setParent(&owner, made.windowFlags() | Qt::WindowMinMaxButtonsHint);
        made.setWindowTitle(caption);
        Qt::WindowFlags flags;
        QWindow* transientParent = nullptr;
        QSize size;
        QSize minimum;
        QSize maximum;
        // Looks at the dialog or box while it is shown.
        const auto look = [&](QDialog& shown) {
            flags = shown.windowFlags();
            size = shown.size();
            minimum = shown.minimumSize();
            maximum = shown.maximumSize();
            if (shown.windowHandle() != nullptr) {
                transientParent = shown.windowHandle()->transientParent();
            }
            shown.reject();
        };
        if (way == Way::Look) {
            ApplyDialogLook(made);
            made.show();
            QApplication::processEvents();
            look(made);
        } else if (way == Way::Modal) {
            ScopedDialogHandlers hooks({}, [&](QDialog& shown) {
                shown.show();
                QApplication::processEvents();
                look(shown);
                return static_cast<int>(QDialog::Rejected);
            });
            RunModal(made);
        } else {
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    look(*box);
                }
            });
            MessageBoxFor(&owner, QStringLiteral("?"), caption, kMbOk);
        }
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(transientParent, owner.windowHandle());
        EXPECT_EQ(minimum, maximum);
        EXPECT_GT(size.width(), owner.fontMetrics().horizontalAdvance(caption) + kButtonRoom);
        if (way != Way::Box) {
            EXPECT_GE(size.width(), made.sizeHint().width());
        }
    }
}
