// A HexEdit over a temporary file, with the notifications it sends recorded
// and helpers that send real key and mouse events.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "hex/ui/HexEdit.h"
#include "support/TempDir.h"

// Drives a real HexEdit with Qt events and keeps what it reports, so tests can check state,
// drawing and notifications. Opening writes doc.bin into a temporary directory and builds a fresh
// document and control on it; the control's callback appends a HexNote to notes_ for each
// notification. Key and mouse helpers deliver events through sendEvent, which returns after
// handling, so a test can check results on the next line. Opening and entering edit mode both end
// by emptying notes_, so later checks see what the test itself caused.
struct HexNote {
    int Code;
    int64_t Value;
    // Lets a test compare the whole of notes_ with an expected vector, which checks order and
    // absence of extra notes too.
    bool operator==(const HexNote&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in HexNote's namespace for
// failures to print the pair.
inline void PrintTo(const HexNote& note, std::ostream* os) {
    *os << "{" << note.Code << ", " << note.Value << "}";
}

class HexEditTest : public ::testing::Test {
protected:
    // 40 lines by 80 columns of the fixed font, so every column shows.
    static constexpr int kWidthColumns = 90;
    static constexpr int kHeightLines = 40;

    void SetUp() override {
        dir_ = MakeTempDir("hexedit");
        ASSERT_FALSE(dir_.empty());
    }

    void TearDown() override {
        // The callback writes to notes_, which is declared after edit_ and so would be destroyed
        // before it. Ending the control here keeps notes_ alive for anything sent during its
        // destruction.
        edit_.reset();
        const std::string command = "rm -rf '" + dir_ + "'";
        [[maybe_unused]] int rc = std::system(command.c_str());
    }

    std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }

    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        const int fd = ::open(PathOf(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ASSERT_EQ(::close(fd), 0);
    }

    // Makes the control on a file of the given bytes (or size, sparse).
    void Open(const std::vector<uint8_t>& bytes, const QBrush& background = QBrush(Qt::white)) {
        WriteFile("doc.bin", bytes);
        Make(background);
    }
    void OpenSparse(int64_t size) {
        WriteFile("doc.bin", {});
        // Growing an empty file by truncate leaves a hole that reads as zeros, so sizes of several
        // GiB need hardly any disk space.
        ASSERT_EQ(::truncate(PathOf("doc.bin").c_str(), static_cast<off_t>(size)), 0);
        Make(QBrush(Qt::white));
    }
    void Make(const QBrush& background) {
        const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The old control goes before the document it shows is replaced; otherwise it would
        // briefly outlive that document.
        edit_.reset();
        doc_ = std::make_unique<HexDoc>();
        edit_ = std::make_unique<HexEdit>(nullptr, QRect(0, 0, 100, 100), *doc_, font,
                                          QColor(Qt::black), QColor(Qt::darkBlue), background,
                                          [this](int code, int64_t value) {
                                              notes_.push_back({code, value});
                                          });
        edit_->resize(edit_->CharWidth() * kWidthColumns, edit_->LineHeight() * kHeightLines);
        edit_->show();  // a shown widget gets its resize events at once
        ASSERT_EQ(edit_->OpenFile(PathOf("doc.bin").c_str()), HexOpenResult::Ok);
        // Drops whatever showing, resizing and opening reported, so counts start at zero for the
        // test.
        notes_.clear();
    }

    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(edit_.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(edit_.get(), &release);
    }
    void Keys(int key, int times, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        for (int i = 0; i < times; ++i) {
            Key(key, mods);
        }
    }
    // Types each character as the key that produces it.
    void Type(const QString& chars) {
        for (QChar ch : chars) {
            // Qt key codes for Latin letters and digits equal their upper-case character codes:
            // 'a' gives 0x41, Qt::Key_A, while the text keeps the lower case.
            const int key = ch.isLetterOrNumber() ? static_cast<int>(ch.toUpper().unicode())
                                                  : static_cast<int>(Qt::Key_unknown);
            Key(key, Qt::NoModifier, QString(ch));
        }
    }
    // The column and line count from the top left of the window, not of the file, so subtract the
    // scroll position first. The extra pixel puts the point inside the cell, off its border.
    QPoint CellPoint(int column, int line) const {
        return QPoint(column * edit_->CharWidth() + 1, line * edit_->LineHeight() + 1);
    }
    void Mouse(QEvent::Type type, const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Qt's buttons() is the state after the event, so a release reports no button held.
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(edit_->mapToGlobal(at)), Qt::LeftButton,
                          buttons, mods);
        QApplication::sendEvent(edit_.get(), &event);
    }
    void EnterEditMode() {
        edit_->ToggleEditMode(false);
        notes_.clear();
    }
    bool Sent(int code, int64_t value) const {
        for (const HexNote& note : notes_) {
            if (note.Code == code && note.Value == value) {
                return true;
            }
        }
        return false;
    }
    int CountOf(int code) const {
        int n = 0;
        for (const HexNote& note : notes_) {
            n += note.Code == code ? 1 : 0;
        }
        return n;
    }

    std::string dir_;
    std::unique_ptr<HexDoc> doc_;  // shown by edit_, which goes first
    std::unique_ptr<HexEdit> edit_;
    std::vector<HexNote> notes_;
};
