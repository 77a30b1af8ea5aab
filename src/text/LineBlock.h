// LineBlock: the large blocks a loaded file's lines live in, and the table
// that tells which block (if any) a line lies in.
//
// The loader reads a file into blocks and ends each line in place, so a
// loaded line is a piece of a block rather than a string of its own. A block
// counts the lines that still point into it and is released with the last of
// them, whichever store that line ends up in. The table is one for the whole
// program, so lines may move between stores freely; like the stores it
// serves it belongs to the thread that edits the documents.
#pragma once

#include <cstddef>
#include <cstdint>

struct LineBlock {
    char* bytes = nullptr;  // the block's bytes
    size_t size = 0;        // how many
    int64_t lines = 0;      // lines that point into bytes[0 .. size)
    bool mapped = false;    // from mmap rather than malloc
};

// A new block of `size` bytes, entered in the table with no lines; nullptr
// when the memory cannot be had. The caller adds to `lines` for every line
// it places in the block.
LineBlock* NewLineBlock(size_t size);

// Releases the block if no line points into it (the loader's last block may
// end up holding none).
void DropLineBlockIfUnused(LineBlock* block);

// The block holding the byte at p, or nullptr for memory outside every block
// (a line that is a string of its own).
const LineBlock* LineBlockOf(const char* p);

// Takes one line that lies in a block off that block, releasing the block
// with its last line; false (nothing done) when line lies in no block.
bool ReleaseBlockLine(const char* line);

// Releases lines[0 .. n) of any kind (nullptr entries are skipped) as
// DropLine would one by one, taking lines of the same block (or file) off it
// at once.
void ReleaseLines(char* const* lines, size_t n);

// Blocks alive now, for tests.
size_t LiveLineBlocks();
