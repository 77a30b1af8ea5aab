// Splitting a string in place into tokens at separator characters.
#pragma once

// The state of one scan: where the next token starts, or nullptr once the
// scan has ended. The scanned string is borrowed; it must outlive the scan.
struct TokenScan {
    char* next = nullptr;
};

// With text != nullptr starts a new scan of text; with nullptr continues the
// scan in state. Finds the first of the separator characters from the
// current position on; when there is one it is overwritten with '\0' and the
// position moves past it (and past any spaces after it when skipSpaces is
// set); when there is none the rest of the string is the last token and the
// scan ends. Returns the token, or nullptr when the scan had already ended.
// A separator directly after another gives an empty token; a trailing
// separator gives a final empty token.
char* SplitToken(TokenScan& state, char* text, const char* separators, bool skipSpaces);

// The same with one program-wide scan: only one such scan may be under way
// at a time. Not thread-safe, like every user of it.
char* SplitToken(char* text, const char* separators, bool skipSpaces);
