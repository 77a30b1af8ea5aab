// The sentence of what a run left out.
#include "grep/LeftOut.h"

#include <vector>

namespace {

// Builds one sentence for the user from the counters of a GrepLeftOut. Each nonzero counter
// becomes a phrase that Counted words in the singular or plural, and LeftOutText joins the phrases
// in the order of its checks. With all counters at zero the result is an empty string, not a bare
// "Left out: ".
std::string Counted(uint64_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string LeftOutText(const GrepLeftOut& leftOut) {
    std::vector<std::string> parts;
    if (leftOut.unreadableFiles != 0) {
        parts.push_back(
            Counted(leftOut.unreadableFiles, "file could not be read", "files could not be read"));
    }
    if (leftOut.unreadableDirs != 0) {
        parts.push_back(Counted(leftOut.unreadableDirs, "directory could not be read",
                                "directories could not be read"));
    }
    if (leftOut.beyondPathLimit != 0) {
        parts.push_back(Counted(leftOut.beyondPathLimit, "path is longer than the system allows",
                                "paths are longer than the system allows"));
    }
    if (leftOut.beyondCapacity != 0) {
        // The count is the same in both branches; outOfMemory only picks the wording. When it is
        // false, capacity is named as well, so 2 files beyond a capacity of 1000 read "2 files are
        // beyond the limit of 1000 files".
        if (leftOut.outOfMemory) {
            parts.push_back(Counted(leftOut.beyondCapacity, "file did not fit into memory",
                                    "files did not fit into memory"));
        } else {
            const std::string limit =
                " the limit of " + std::to_string(leftOut.capacity) + " files";
            parts.push_back(Counted(leftOut.beyondCapacity, "file is beyond" + limit,
                                    "files are beyond" + limit));
        }
    }
    if (leftOut.notSearched != 0) {
        parts.push_back(Counted(leftOut.notSearched,
                                "file was not searched: the list of matches is full",
                                "files were not searched: the list of matches is full"));
    }
    if (leftOut.tooComplex != 0) {
        parts.push_back(Counted(leftOut.tooComplex,
                                "file was searched only in part: pattern too complex",
                                "files were searched only in part: pattern too complex"));
    }
    if (parts.empty()) {
        return {};
    }
    std::string text = "Left out: ";
    // The separator goes in front of every part but the first, so the full stop can follow the
    // last part directly.
    for (size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : "; ") + parts[i];
    }
    text += '.';
    return text;
}
