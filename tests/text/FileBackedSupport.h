// Helpers for the tests of documents backed by their file: the index cut
// into parts of a test's choosing, a document opened and indexed to its end,
// its lines as strings.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "text/FileIndex.h"
#include "text/FileOutcome.h"
#include "text/FileSource.h"
#include "text/TextDocument.h"

namespace backed_test {

// The index's parts for the lifetime of the object (0: the normal choice).
class IndexParts {
public:
    IndexParts(size_t firstBytes, size_t partBytes, unsigned threads) {
        SetFileIndexPartsForTesting(firstBytes, partBytes, threads);
    }
    IndexParts(const IndexParts&) = delete;
    IndexParts& operator=(const IndexParts&) = delete;
    ~IndexParts() { SetFileIndexPartsForTesting(0, 0, 0); }
};

// path backed by its file, with every line the index finds taken in.
inline std::unique_ptr<TextDocument> OpenIndexed(const std::string& path,
                                                 FileOutcome* outcome = nullptr) {
    FileOutcome opened;
    std::unique_ptr<TextDocument> doc = TextDocument::OpenBackedByFile(path, opened);
    while (doc && doc->TakeIndexed()) {
        doc->WaitIndexed(20);
    }
    if (outcome != nullptr) {
        *outcome = opened;
    }
    return doc;
}

inline std::vector<std::string> DocLines(const TextDocument& doc) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < doc.LineCount(); ++i) {
        const char* text = doc.Line(i);
        EXPECT_EQ(text ? std::string(text).size() : 0u, static_cast<size_t>(doc.LineLength(i)))
            << "line " << i;
        lines.emplace_back(text ? text : "");
    }
    return lines;
}

// Whether every line of the document stays in the file (nothing of it is
// held in memory).
inline bool AllInFile(const TextDocument& doc) {
    FileLineRef ref;
    for (int32_t i = 0; i < doc.LineCount(); ++i) {
        if (!doc.Lines().FileLineAt(i, ref)) {
            return false;
        }
    }
    return true;
}

}  // namespace backed_test
