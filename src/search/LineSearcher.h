// LineSearcher: finds a pattern in the lines of a line store, from a position
// towards a limit; a match never spans lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/BufferSearcher.h"

class LineStore;

class LineSearcher : public BufferSearcher {
public:
    // lines is not owned and must outlive the searcher. A negative limit line
    // or column means the whole document: forward up to the end of the last
    // line as it is at each Find (the document may change between searches),
    // backward down to (0, 0).
    LineSearcher(const LineStore* lines, const char* pattern, size_t patLen, int32_t limitLine,
                 int32_t limitCol, uint16_t mode);

    // Searches from (line, col) towards the limit. Forward the search takes
    // the rest of the line from col on, backward the part before col (the
    // whole line when col lies beyond its end). On success (line, col) becomes
    // the match: forward its first character, backward its LAST character.
    //
    // Only matches lying wholly between the start and the limit are found:
    // forward the match must end at or before the limit, backward it must
    // begin at or after it. Words are judged with the characters around the
    // searched part, so a whole-word search that starts inside a word does not
    // take the word's tail for a word.
    bool Find(int32_t& line, int32_t& col);

    // Moves the limit, e.g. when an edit changes the length of the limit line.
    void SetLimit(int32_t limitLine, int32_t limitCol);
    bool WholeDocument() const { return wholeDocument_; }
    int32_t LimitLine() const { return limitLine_; }
    int32_t LimitCol() const { return limitCol_; }

private:
    bool FindInLines(int32_t& line, int32_t& col);
    bool FindForward(int32_t& line, int32_t& col, int32_t limitLine, int32_t limitCol);
    bool FindBackward(int32_t& line, int32_t& col, int32_t limitLine, int32_t limitCol);

    const LineStore* lines_;
    // The bytes of runs of lines that stay in their file, while Find runs.
    std::vector<std::vector<char>> runBuffers_;
    int32_t limitLine_ = 0;
    int32_t limitCol_ = 0;
    bool wholeDocument_ = false;
};

// Tests read runs of lines that stay in their file in pieces of bytes (0:
// the normal size), so that matches fall across the pieces' ends.
void SetScanPieceForTesting(size_t bytes);
