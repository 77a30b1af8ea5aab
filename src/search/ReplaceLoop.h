// The replace-all loop: replaces match after match of a line searcher, with
// the questions and the editing supplied by the caller, and a plain editing
// step over a line store.
#pragma once

#include <cstddef>
#include <cstdint>

class LineSearcher;
class LineStore;

// Answers of ReplaceSteps::Confirm.
enum class ReplaceAnswer { Yes, No, Cancel };

// What the loop asks of its caller for each match.
class ReplaceSteps {
public:
    virtual ~ReplaceSteps() = default;
    // With confirmation: whether to replace the match that starts at (line, col).
    virtual ReplaceAnswer Confirm(int32_t line, int32_t col) {
        (void)line;
        (void)col;
        return ReplaceAnswer::Yes;
    }
    // Replaces the findLen characters at (line, col) by the replacement; false
    // when it cannot be done, which ends the loop.
    virtual bool Replace(int32_t line, int32_t col) = 0;
    // Without confirmation, after each replacement: false stops the loop (the
    // user cancelled meanwhile).
    virtual bool KeepGoing() { return true; }
};

// Replaces, starting with the match that begins at (line, col) (which the
// caller has just found with searcher), every further match the searcher
// finds: forward the next search starts behind the replacement text,
// backward in front of the replaced match (also after a skipped one), so the
// loop never revisits a replacement and always ends. When the searcher has a
// limit on the line being edited, the limit moves with the change of length.
// Returns the number of replacements made.
int64_t RunReplaceLoop(LineSearcher& searcher, int32_t line, int32_t col, size_t findLen,
                       size_t replLen, bool confirm, ReplaceSteps& steps);

// Replaces the findLen characters at (line, col) of lines by repl[0 .. replLen).
// The line is changed in place when its length stays, else rebuilt. False,
// with the document unchanged, when the range is not in the line, the line
// would grow beyond MaxLineLength or memory runs out.
bool ReplaceInLine(LineStore& lines, int32_t line, int32_t col, size_t findLen, const char* repl,
                   size_t replLen);

// The editing step of a replace-all straight on a line store.
class StoreReplaceSteps : public ReplaceSteps {
public:
    StoreReplaceSteps(LineStore& lines, size_t findLen, const char* repl, size_t replLen)
        : lines_(lines), findLen_(findLen), repl_(repl), replLen_(replLen) {}
    bool Replace(int32_t line, int32_t col) override {
        return ReplaceInLine(lines_, line, col, findLen_, repl_, replLen_);
    }

private:
    LineStore& lines_;
    size_t findLen_;
    const char* repl_;
    size_t replLen_;
};

// Replace all over a whole line store, forward or backward, without
// confirmation; returns the number of replacements.
int64_t ReplaceAllInStore(LineStore& lines, const char* find, const char* repl, uint16_t mode);
