// The test fixture shared by the EditCommands tests: a document with the
// caret and selection a text control would keep, driven as the keys drive it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StoreLines.h"
#include "platform/Memory.h"
#include "text/EditCommands.h"
#include "text/EditOps.h"

namespace {

// A document with the caret and selection a text control would keep.
class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        undo = UndoRecorder::Create();
        ASSERT_TRUE(undo);
    }
    void TearDown() override {
        SetFreeMemoryForTesting(-1);
        FailEditAllocationsAfterForTesting(-1);
    }

    void Load(const Lines& lines, int32_t line = 0, int32_t col = 0) {
        doc = Make(lines);
        undo->ForgetInserted();
        undo->ForgetDeleted();
        caretLine = line;
        caretCol = col;
        sel = {line, line, col, col};
    }

    // Typing in insert mode; '\n' splits the line as Enter does.
    void Type(const std::string& text, bool autoIndent = false) {
        for (char ch : text) {
            if (ch == '\n') {
                int32_t indent = 0;
                ASSERT_TRUE(SplitLineIn(*doc, *undo, caretLine, caretCol, autoIndent, &indent));
                ++caretLine;
                caretCol = indent;
            } else {
                ASSERT_TRUE(TypeCharIn(*doc, *undo, caretLine, caretCol, ch));
                ++caretCol;
            }
        }
    }

    // Every deletion selects a range and deletes the selection.
    bool Delete(const TextRange& range) {
        sel = range;
        const bool done = DeleteSelectionIn(*doc, *undo, sel);
        if (done) {
            caretLine = sel.FromLine;
            caretCol = sel.FromCol;
        }
        return done;
    }
    bool Backspace() { return Delete(CharLeftRange(*doc, caretLine, caretCol)); }
    bool DeleteKey() { return Delete(CharRightRange(*doc, caretLine, caretCol)); }
    bool Undo() { return UndoIn(*doc, *undo, caretLine, caretCol, sel); }

    std::unique_ptr<LineStore> doc;
    std::unique_ptr<UndoRecorder> undo;
    int32_t caretLine = 0;
    int32_t caretCol = 0;
    TextRange sel;
};

}  // namespace
