// Clipboard: the system clipboard as text/plain holding the bytes exactly
// (CR LF line ends and 8-bit values unchanged), and lines of a LineStore
// moved to and from it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "text/LineStore.h"
#include "text/TextRange.h"

// True when the clipboard holds text.
bool ClipboardHasText();
// Replaces the clipboard's content with bytes as text/plain.
bool PutClipboardBytes(const std::string& bytes);
// The clipboard's text/plain bytes; nullopt when it holds no text.
std::optional<std::string> ReadClipboardBytes();

// Puts range of store (nullptr: the whole store) on the clipboard, lines
// joined with CR LF. False when there is nothing to copy (no store, an empty
// range) or the clipboard did not take it; the clipboard is then unchanged.
bool CopyToClipboard(const LineStore* store, const TextRange* range);
// The clipboard's text as a new store owned by the caller; nullptr when it
// holds no text or the text cannot be read (too large for the free memory, a
// line over the length limit, too many lines, no memory).
std::unique_ptr<LineStore> ReadClipboard();
