// A real TxtEdit over a small document, driven by key and mouse events sent
// through the application, with its notifications recorded.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Memory.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ViewNotify.h"
#include "text/LineStore.h"
#include "text/TextDocument.h"
#include "textview/ui/TxtEdit.h"

// Builds the document and view for the text view tests and records what the view reports. Strings
// become lines in a store, the store moves into a TextDocument, and a TxtEdit works on that
// document through a plain pointer, so the view has to go before the document. Key and mouse
// helpers use sendEvent, which returns after the event is handled, so results can be checked at
// once. Open has to run before the helpers that use the view or document.
inline std::unique_ptr<LineStore> MakeStore(const std::vector<std::string>& lines) {
    auto store = LineStore::Create(static_cast<int32_t>(lines.size()) + 10, 10);
    for (const std::string& text : lines) {
        Line line = nullptr;
        // EXPECT is used because ASSERT cannot leave a function that returns a value; after a
        // failure the loop still appends the line.
        EXPECT_TRUE(MakeLine(text.data(), text.size(), &line));
        store->Append(line);
    }
    return store;
}

inline std::unique_ptr<TextDocument> MakeDocument(const std::vector<std::string>& lines) {
    return TextDocument::Create(MakeStore(lines), 0, TextTraits{});
}

inline std::vector<std::string> StoreLines(const LineStore& store) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < store.Count(); ++i) {
        // A null line reads as an empty one. The text is copied up to its first zero byte, so the
        // result stays valid after later edits.
        const char* text = store.Get(i);
        out.emplace_back(text == nullptr ? "" : text);
    }
    return out;
}

// The font every view test uses: a fixed-pitch face present on the build
// machines, at a fixed pixel size so that the numbers do not depend on the
// desktop's settings.
inline QFont TestFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    // The hint steers font matching to another fixed-pitch face if the named family is not found.
    font.setStyleHint(QFont::Monospace);
    return font;
}

struct Notice {
    int Code;
    int64_t Value;
};

class TxtEditTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void Open(const std::vector<std::string>& lines) {
        // The old view points to the old document, so it is destroyed before doc_ is replaced.
        edit_.reset();
        doc_ = MakeDocument(lines);
        edit_ = std::make_unique<TxtEdit>(nullptr, QRect(0, 0, kWidth, kHeight), doc_.get(),
                                          TestFont(), QColor(Qt::black), QBrush(Qt::white),
                                          [this](int code, int64_t value) {
                                              notices_.push_back({code, value});
                                          });
        edit_->show();
        edit_->SetDocument(doc_.get());
        // Drops what the view reported while it was being set up, so counts start at zero for the
        // test's own actions.
        notices_.clear();
    }

    // The view goes while notices_ still exists. Left to the destructor, notices_ would be
    // destroyed first, and a late notification would write to it.
    void TearDown() override {
        edit_.reset();
        doc_.reset();
    }

    std::vector<std::string> Doc() const { return StoreLines(doc_->Lines()); }
    TextPos Caret() const { return {edit_->Caret().Line(), edit_->Caret().Col()}; }

    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(edit_.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(edit_.get(), &release);
    }
    void Keys(int key, int times, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        for (int i = 0; i < times; ++i)
            Key(key, mods);
    }
    // Types each character as the keyboard would deliver it.
    void Type(const QString& text) {
        for (const QChar ch : text) {
            // Qt key codes for letters are those of the capitals, so 'b' is sent as 0x42. Other
            // characters get key 0 and are carried by the text alone.
            const int key = ch.isLetter() && ch.unicode() < 0x80 ? ch.toUpper().unicode() : 0;
            Key(key, Qt::NoModifier, QString(ch));
        }
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Qt reports the buttons held after the event: none on release, the left one during a
        // move, as in a drag. A move itself names no button.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(edit_->mapToGlobal(at)), button, held, mods);
        QApplication::sendEvent(edit_.get(), &event);
    }
    void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, mods);
        Mouse(QEvent::MouseButtonRelease, at, mods);
    }
    // The pixel point inside the cell of column col on the visible row.
    QPoint Cell(int row, int col, int intoCell = 1) const {
        // With cells 8 wide and 16 high, Cell(2, 3) is x = 3 * 8 + 1 = 25 and y = 2 * 16 + 8 = 40.
        // Scrolling is not counted in.
        return QPoint(col * edit_->Layout().CharWidth() + intoCell,
                      row * edit_->LineHeight() + edit_->LineHeight() / 2);
    }

    static void PutClipboardNothing() { QGuiApplication::clipboard()->clear(); }

    int Count(int code) const {
        int n = 0;
        for (const Notice& notice : notices_)
            n += notice.Code == code ? 1 : 0;
        return n;
    }
    // The value of the last notification with code; kNoNotice when none came.
    static constexpr int64_t kNoNotice = -999;
    int64_t LastValue(int code) const {
        const Notice* notice = Last(code);
        return notice == nullptr ? kNoNotice : notice->Value;
    }
    // Searches from the newest notice back. The pointer is good until the next notification or
    // Open changes the vector.
    const Notice* Last(int code) const {
        for (auto it = notices_.rbegin(); it != notices_.rend(); ++it)
            if (it->Code == code)
                return &*it;
        return nullptr;
    }

    std::unique_ptr<TextDocument> doc_;
    std::unique_ptr<TxtEdit> edit_;
    std::vector<Notice> notices_;
};

// Takes line and column pairs, while TextRange stores both lines first: Range(0, 2, 1, 0) becomes
// {0, 1, 2, 0}.
inline TextRange Range(int32_t fromLine, int32_t fromCol, int32_t toLine, int32_t toCol) {
    return TextRange{fromLine, toLine, fromCol, toCol};
}
