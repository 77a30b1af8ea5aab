// The replace-all loop and its editing step over a line store.
#include "search/ReplaceLoop.h"

#include <cstdlib>
#include <cstring>

#include "search/LineSearcher.h"
#include "text/LineStore.h"

// Replaces matches one after another, with a searcher finding them and a steps object answering
// questions and editing. ReplaceAllInStore finds the first match and hands it to RunReplaceLoop,
// which calls Replace before each further Find, so that the searcher goes on over the text as
// edited. With StoreReplaceSteps the edit is ReplaceInLine, which checks the range and swaps the
// line's string. A refused edit, a Cancel or a failed search ends the loop, and earlier
// replacements stay.
int64_t RunReplaceLoop(LineSearcher& searcher, int32_t line, int32_t col, size_t findLen,
                       size_t replLen, bool confirm, ReplaceSteps& steps) {
    const bool backward = searcher.Backward();
    const auto grow = static_cast<int64_t>(replLen) - static_cast<int64_t>(findLen);
    int64_t count = 0;
    for (;;) {
        const ReplaceAnswer answer = confirm ? steps.Confirm(line, col) : ReplaceAnswer::Yes;
        if (answer == ReplaceAnswer::Cancel) {
            break;
        }
        // Where the next search starts: forward behind what now stands at the
        // match, backward at its start.
        int32_t nextCol = backward ? col : col + static_cast<int32_t>(findLen);
        if (answer == ReplaceAnswer::Yes) {
            if (!steps.Replace(line, col)) {
                break;
            }
            ++count;
            if (!backward) {
                // With findLen 2 and replLen 3, a match at column 4 sends the next search to
                // column 7; from 6 it could match inside the new text.
                nextCol = col + static_cast<int32_t>(replLen);
            }
            // The limit is a column of the text before this edit, so only a change in front of it
            // on its own line shifts it: a limit of 20 with grow 3 becomes 23.
            if (!searcher.WholeDocument() && line == searcher.LimitLine() &&
                col < searcher.LimitCol()) {
                searcher.SetLimit(searcher.LimitLine(),
                                  static_cast<int32_t>(searcher.LimitCol() + grow));
            }
            if (!confirm && !steps.KeepGoing()) {
                break;
            }
        }
        int32_t findLine = line;
        int32_t findCol = nextCol;
        if (!searcher.Find(findLine, findCol)) {
            break;
        }
        line = findLine;
        col = backward ? findCol - static_cast<int32_t>(findLen) + 1 : findCol;
    }
    return count;
}

bool ReplaceInLine(LineStore& lines, int32_t line, int32_t col, size_t findLen, const char* repl,
                   size_t replLen) {
    if (line < 0 || line >= lines.Count() || col < 0 || (replLen != 0 && !repl)) {
        return false;
    }
    char* old = lines.LineAt(line);
    const size_t len = old ? std::strlen(old) : 0;
    const auto start = static_cast<size_t>(col);
    // The order matters: once start <= len holds, the unsigned len - start cannot wrap around.
    if (start > len || findLen > len - start) {
        return false;
    }
    const size_t newLen = len - findLen + replLen;
    if (newLen > static_cast<size_t>(MaxLineLength)) {
        return false;
    }
    // An empty line without a string gets here only with replLen 0, so the null old is not written
    // to.
    if (newLen == len) {
        if (replLen != 0) {
            std::memcpy(old + start, repl, replLen);
        }
        return true;
    }
    char* fresh = nullptr;
    // A line left with no characters is stored as a null pointer, not as an empty string.
    if (newLen != 0) {
        fresh = static_cast<char*>(std::malloc(newLen + 1));
        if (!fresh) {
            return false;
        }
        // An empty line has no string: nothing of it is copied.
        if (old) {
            std::memcpy(fresh, old, start);
            std::memcpy(fresh + start + replLen, old + start + findLen, len - start - findLen);
        }
        if (replLen != 0) {
            std::memcpy(fresh + start, repl, replLen);
        }
        fresh[newLen] = '\0';
    }
    // The old string is freed only after the store has let go of it; the failure returns all come
    // earlier, with the line untouched.
    lines.ReplaceAt(line, fresh);
    lines.FreeLine(old);
    return true;
}

int64_t ReplaceAllInStore(LineStore& lines, const char* find, const char* repl, uint16_t mode) {
    if (!find || *find == '\0' || lines.Count() == 0) {
        return 0;
    }
    if (!repl) {
        repl = "";
    }
    LineSearcher searcher(&lines, find, 0, -1, -1, mode);
    const size_t findLen = searcher.PatLen();
    const size_t replLen = std::strlen(repl);
    int32_t line = 0;
    int32_t col = 0;
    if (searcher.Backward()) {
        line = lines.Count() - 1;
        col = static_cast<int32_t>(lines.LengthAt(line));
    }
    if (!searcher.Find(line, col)) {
        return 0;
    }
    if (searcher.Backward()) {
        // A backward Find reports the match's last column, the loop wants its first: 9 with
        // findLen 3 gives 7.
        col = col - static_cast<int32_t>(findLen) + 1;
    }
    StoreReplaceSteps steps(lines, findLen, repl, replLen);
    return RunReplaceLoop(searcher, line, col, findLen, replLen, false, steps);
}
