// Clipboard: the system clipboard as text/plain holding the bytes exactly
// (CR LF line ends and 8-bit values unchanged). Turning lines into those
// bytes and back is the text layer's (text/ClipText.h).
#pragma once

#include <optional>
#include <string>

// True when the clipboard holds text.
bool ClipboardHasText();
// Replaces the clipboard's content with bytes as text/plain.
bool PutClipboardBytes(const std::string& bytes);
// The clipboard's text/plain bytes; nullopt when it holds no text.
std::optional<std::string> ReadClipboardBytes();
