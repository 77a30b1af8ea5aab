// The caret and selection model, the key map and the editor's reports to its
// view, without a display.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "text/LineStore.h"
#include "text/StoreLines.h"
#include "text/TextDocument.h"
#include "textview/CaretModel.h"
#include "textview/KeyMap.h"
#include "textview/TextEditor.h"

namespace {

std::unique_ptr<TextDocument> Doc(const Lines& lines) {
    return TextDocument::Create(Make(lines), 0, TextTraits{});
}

TextRange Range(int32_t fromLine, int32_t fromCol, int32_t toLine, int32_t toCol) {
    return TextRange{fromLine, toLine, fromCol, toCol};
}

class CaretModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc_ = Doc({"hello", "", "a much longer line", "end"});
        caret_.SetDocument(doc_.get());
    }
    std::unique_ptr<TextDocument> doc_;
    CaretModel caret_;
};

TEST_F(CaretModelTest, PlaceKeepsTheCaretInsideTheDocument) {
    struct Case {
        int32_t col;
        int32_t line;
        TextPos expected;
    };
    const Case cases[] = {
        {3, 0, {0, 3}}, {99, 0, {0, 5}}, {-4, 2, {2, 0}},
        {2, 1, {1, 0}}, {7, 99, {3, 3}}, {4, -1, {0, 4}},
    };
    for (const Case& c : cases) {
        caret_.Place(c.col, c.line, false);
        EXPECT_EQ(caret_.Position(), c.expected) << c.col << ", " << c.line;
        EXPECT_FALSE(caret_.HasSelection());
    }
}

TEST_F(CaretModelTest, ExtendingKeepsTheAnchorAndReportsWhatChanged) {
    caret_.Place(2, 0, false);
    EXPECT_EQ(caret_.Place(4, 2, true), Range(0, 2, 2, 4));
    EXPECT_EQ(caret_.Selection(), Range(0, 2, 2, 4));
    // Back before the anchor: the selection turns round it.
    EXPECT_EQ(caret_.Place(1, 0, true), Range(0, 1, 2, 4));
    EXPECT_EQ(caret_.Selection(), Range(0, 1, 0, 2));
    EXPECT_EQ(caret_.Position(), (TextPos{0, 1}));
    // A move without extending takes the selection away: it is repainted.
    EXPECT_EQ(caret_.Place(0, 3, false), Range(0, 1, 0, 2));
    EXPECT_FALSE(caret_.HasSelection());
    EXPECT_TRUE(caret_.Place(1, 3, false).Empty()) << "nothing was selected";
    caret_.Place(3, 3, true);
    EXPECT_EQ(caret_.Collapse(), Range(3, 1, 3, 3));
    EXPECT_EQ(caret_.Selection(), Range(3, 3, 3, 3));
}

TEST_F(CaretModelTest, StepsRunOverLineEndsAndStopAtTheDocumentsEnds) {
    struct Case {
        TextPos from;
        int32_t dCol;
        int32_t dLine;
        bool moves;
        TextPos to;
    };
    const Case cases[] = {
        {{0, 5}, 1, 0, true, {1, 0}},    // past the end of a line: the next line's start
        {{2, 0}, -1, 0, true, {1, 0}},   // before the start: the previous line's end
        {{0, 0}, -1, 0, false, {0, 0}},  // the start of the document
        {{3, 3}, 1, 0, false, {3, 3}},   // its end
        {{2, 15}, 0, 1, true, {3, 3}},   // down onto a shorter line
        {{0, 2}, 0, 40, true, {3, 2}},   // a page beyond the last line
        {{2, 3}, 0, -99, true, {0, 3}},
    };
    for (const Case& c : cases) {
        caret_.Place(c.from.Col, c.from.Line, false);
        TextRange repaint;
        EXPECT_EQ(caret_.Step(c.dCol, c.dLine, false, repaint), c.moves)
            << c.from.Line << ":" << c.from.Col << " by " << c.dCol << ", " << c.dLine;
        EXPECT_EQ(caret_.Position(), c.to);
    }
}

TEST_F(CaretModelTest, TheUtf8ViewStopsOnlyBetweenWholeCharacters) {
    // "x", e with a combining acute accent, "é" as one character, "z".
    doc_ = Doc({"xe\xCC\x81\xC3\xA9z"});
    caret_.SetDocument(doc_.get());
    caret_.SetUtf8(true);
    caret_.Place(3, 0, false);  // inside the accented e
    EXPECT_EQ(caret_.Col(), 1);
    TextRange repaint;
    ASSERT_TRUE(caret_.Step(1, 0, true, repaint));
    EXPECT_EQ(caret_.Col(), 4) << "the mark goes with its letter";
    ASSERT_TRUE(caret_.Step(1, 0, true, repaint));
    EXPECT_EQ(caret_.Col(), 6);
    EXPECT_EQ(caret_.Selection(), Range(0, 1, 0, 6));
    ASSERT_TRUE(caret_.Step(-1, 0, true, repaint));
    EXPECT_EQ(caret_.Col(), 4);
    EXPECT_EQ(repaint, Range(0, 4, 0, 6));
    // In a code page view every byte is a stop.
    caret_.SetUtf8(false);
    caret_.Place(3, 0, false);
    EXPECT_EQ(caret_.Col(), 3);
}

TEST(KeyMap, KeysAndTheirCommands) {
    const KeyModifiers none;
    const KeyModifiers shift{true, false, false};
    const KeyModifiers ctrl{false, true, false};
    const KeyModifiers ctrlShift{true, true, false};
    const KeyModifiers alt{false, false, true};
    const KeyModifiers altGr{false, true, true};
    struct Case {
        EditKey key;
        KeyModifiers mods;
        KeyAction action;
    };
    const Case cases[] = {
        {EditKey::Left, none, {KeyCommand::CharLeft, false}},
        {EditKey::Left, ctrlShift, {KeyCommand::WordLeft, true}},
        {EditKey::Home, ctrl, {KeyCommand::DocumentStart, false}},
        {EditKey::End, shift, {KeyCommand::LineEnd, true}},
        {EditKey::PageDown, shift, {KeyCommand::PageDown, true}},
        {EditKey::Insert, shift, {KeyCommand::Paste, false}},
        {EditKey::Insert, ctrl, {KeyCommand::ToggleInsert, false}},
        {EditKey::Delete, ctrl, {KeyCommand::DeleteWordRight, false}},
        {EditKey::Backspace, ctrl, {KeyCommand::DeleteWordLeft, false}},
        {EditKey::Enter, ctrl, {KeyCommand::Nothing, false}},
        {EditKey::Escape, none, {KeyCommand::Cancel, false}},
        {EditKey::Escape, ctrl, {KeyCommand::Pass, false}},
        {EditKey::Tab, shift, {KeyCommand::Tab, false}},
        {EditKey::Tab, ctrl, {KeyCommand::Pass, false}},
        {EditKey::N, ctrl, {KeyCommand::OpenLine, false}},
        {EditKey::I, ctrl, {KeyCommand::Nothing, false}},
        {EditKey::U, ctrlShift, {KeyCommand::Unindent, false}},
        {EditKey::Other, ctrl, {KeyCommand::Pass, false}},  // the accelerators' keys
        {EditKey::Left, alt, {KeyCommand::Pass, false}},    // system keys
        {EditKey::Other, altGr, {KeyCommand::TypeText, false}},
        {EditKey::N, none, {KeyCommand::TypeText, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapKey(c.key, c.mods), c.action)
            << static_cast<int>(c.key) << " shift " << c.mods.shift << " ctrl " << c.mods.ctrl
            << " alt " << c.mods.alt;
    }
}

// The editor tells its view of every caret change and of what it refuses.
class RecordingHost final : public TextEditorHost {
public:
    void CaretChanged(const CaretChange& change) override { changes.push_back(change); }
    void HandleEditorEvent(EditorEvent event) override { events.push_back(event); }
    std::vector<CaretChange> changes;
    std::vector<EditorEvent> events;
};

TEST(TextEditor, ReportsCaretChangesAndRefusals) {
    auto doc = Doc({"one two", "three"});
    RecordingHost host;
    TextEditor editor(host);
    editor.SetDocument(doc.get());
    editor.SelectAll();
    ASSERT_EQ(host.changes.size(), 2u);
    EXPECT_TRUE(host.changes[1].caretMoved);
    EXPECT_EQ(host.changes[1].repaint, Range(0, 0, 1, 5));
    EXPECT_EQ(editor.Caret().Selection(), Range(0, 0, 1, 5));

    // Typing over the selection replaces it; Undo brings it back selected.
    host.changes.clear();
    editor.TypeByte('x');
    EXPECT_EQ(Text(doc->Lines()), (Lines{"x"}));
    EXPECT_EQ(editor.Caret().Position(), (TextPos{0, 1}));
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(Text(doc->Lines()), (Lines{"one two", "three"}));
    EXPECT_EQ(host.changes.back().repaint, Range(0, 0, 1, 5)) << "the restored text is shown";
    EXPECT_TRUE(host.events.empty());

    // A typed byte the document refuses (a NUL) beeps, the caret stays.
    editor.SetCaret(2, 0, false);
    const TextPos before = editor.Caret().Position();
    editor.TypeByte('\0');
    EXPECT_EQ(host.events, std::vector<EditorEvent>{EditorEvent::Refused});
    EXPECT_EQ(editor.Caret().Position(), before);
}

}  // namespace
