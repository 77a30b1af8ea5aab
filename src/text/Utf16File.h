// Utf16File: text files in UTF-16 with a byte order mark, for the loader
// and the saver: read whole into the UTF-8 lines of a document, and written
// back as UTF-16 in the same order with the mark, by the one save rule.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "text/FileOutcome.h"
#include "text/LineStore.h"
#include "text/TextRange.h"
#include "text/TextTraits.h"

class FileObj;

// For the loader, with file open and size its length: none, having read
// nothing, when the file does not start with a UTF-16 byte order mark.
// Otherwise the outcome of loading it as UTF-16: on success store holds its
// text as UTF-8 lines (split at CR, LF and CR LF), longest the longest line
// and traits (when given) UTF-8, the order and the line end the text used.
// kLoadNotText when it is not UTF-16 throughout (a surrogate without its
// partner, an odd length), holds a NUL or too long a line.
std::optional<FileOutcome> LoadUtf16Text(FileObj& file, int64_t size,
                                         std::unique_ptr<LineStore>& store, int32_t& longest,
                                         TextTraits* traits);

// For the saver: the whole document (range null) or the range with lineEnd
// between lines, as UTF-16 in order with its mark first (an empty document
// is the mark alone), written by SaveText's rule. A line that is not valid
// UTF-8 (bytes typed in a code page view) cannot be written: the save is
// refused with kLoadWriteFailed, step Content and EILSEQ, and the file keeps
// its bytes.
FileOutcome SaveUtf16Text(const char* fileName, const LineStore& store, const TextRange* range,
                          LineEnd lineEnd, Utf16Order order);
