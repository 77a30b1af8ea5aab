// ClipText: the clipboard's text form of a LineStore and back, as pure
// functions; the system clipboard itself is the platform layer's.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "text/LineStore.h"
#include "text/TextRange.h"

// The text of range (nullptr: the whole store) with CR LF after every line but
// the last, without a terminating NUL. False when there is nothing to copy:
// no store, no lines, or an empty range; or, with lines that stay in their
// file, when the text would not fit into the free memory.
bool ClipTextFromStore(const LineStore* store, const TextRange* range, std::string& out);

// The lines of a clipboard text; the text ends at the first NUL of data. The
// result has one more line than the text has line ends (an empty last line
// when it ends with one). nullptr when there is no text, when size plus the
// memory reserve is not below the free memory, for a line over MaxLineLength,
// more than MaxLines lines, or when memory runs out.
std::unique_ptr<LineStore> StoreFromClipText(const char* data, size_t size);
