// Clipboard: the system clipboard and the X primary selection. A copy puts
// the exact bytes (CR LF line ends and 8-bit values unchanged) under the
// program's own type, which its pastes read first, and beside them the same
// text as UTF-8 with LF line ends for every other program. Turning lines into
// those bytes and back is the text layer's (text/ClipText.h).
#pragma once

#include <optional>
#include <string>

#include "text/ClipConvert.h"

// The exact bytes of the program's own copies.
inline constexpr char kPrivateBytesMime[] = "application/x-scrivo-bytes";

enum class ClipboardMode { Clipboard, Primary };

// True when the clipboard (or the primary selection) holds text.
bool ClipboardHasText(ClipboardMode mode = ClipboardMode::Clipboard);
// Replaces the content with bytes, shown to other programs as charset says.
bool PutClipboardBytes(std::string bytes, TextCharset charset = TextCharset::Ansi,
                       ClipboardMode mode = ClipboardMode::Clipboard);

// What a paste reads: the program's own bytes when they are there, else
// another program's text converted into charset; nullopt when there is no
// text, or (*refused set) when charset cannot hold all of it.
std::optional<std::string> ReadClipboardBytes(TextCharset charset = TextCharset::Ansi,
                                              ClipboardMode mode = ClipboardMode::Clipboard,
                                              bool* refused = nullptr);
