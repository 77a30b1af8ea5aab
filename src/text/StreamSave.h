// StreamSave: the save of lines that stay in their file, streamed from the
// file's unchanged runs and the edited lines, by the save rule of
// ReplaceFileAtomically (platform/AtomicFile.h).
//
// A run of file lines that lie one after another in their file, with line
// ends of the kind written, is copied as the file's bytes; every other line
// is written as its text and the line end. Memory stays bounded: two
// buffers, whatever the size. When the file being written is itself the
// file some lines stay in (the save rule rewrites it in place behind a kept
// copy), those lines are read from the kept copy, never from the bytes being
// overwritten, and from then on their source reads the kept copy (which
// holds the same bytes), so the document and its undo keep their lines
// whether the write worked or not. A line whose file changed fails the save
// (ESTALE) before anything of it is written.
#pragma once

#include <string>

#include "text/FileOutcome.h"
#include "text/LineStore.h"
#include "text/TextRange.h"
#include "text/TextTraits.h"

class FileSource;

// Writes r of store (clamped as SaveText does) to fileName with lineEnd
// between lines. With written given and the save done, *written is a new
// source (held once) over the file written, for the document to be backed
// by from then on; nullptr when none could be made.
FileOutcome SaveStreamed(const char* fileName, const LineStore& store, const TextRange& r,
                         LineEnd lineEnd, FileSource** written);
