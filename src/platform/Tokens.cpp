// The token splitter and its program-wide scan state.
#include "platform/Tokens.h"

#include <cstring>

namespace {

// Cuts a string in place, one token per call, keeping the resume point in a TokenScan. The
// overload without a state parameter uses this one, so a new text passed there drops the scan
// under way.
TokenScan gProgramScan;

}  // namespace

char* SplitToken(TokenScan& state, char* text, const char* separators, bool skipSpaces) {
    if (text != nullptr) {
        state.next = text;
    }
    char* const token = state.next;
    if (token == nullptr) {
        return nullptr;
    }
    char* const cut = std::strpbrk(token, separators == nullptr ? "" : separators);
    if (cut == nullptr) {
        state.next = nullptr;
        return token;
    }
    *cut = '\0';
    // With skipSpaces, "a, b" cut at the comma resumes at "b" instead of " b"; tabs are not
    // skipped.
    char* rest = cut + 1;
    if (skipSpaces) {
        while (*rest == ' ') {
            ++rest;
        }
    }
    state.next = rest;
    return token;
}

char* SplitToken(char* text, const char* separators, bool skipSpaces) {
    return SplitToken(gProgramScan, text, separators, skipSpaces);
}
