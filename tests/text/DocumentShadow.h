// A watcher that keeps its own copy of a document's text from the change
// notices alone, for the tests that check every notice an edit sends, and
// the random choices of the tests that make random edits.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "StoreLines.h"
#include "text/TextDocument.h"

namespace {

Lines DocText(const TextDocument& doc) {
    return Text(doc.Lines());
}

// Keeps a copy of the text from the notices alone: each step replaces the
// lines it names by the document's lines there, nothing else.
class Shadow final : public TextWatcher {
public:
    explicit Shadow(TextDocument& doc) : doc_(doc), lines_(DocText(doc)) { doc.AddWatcher(this); }
    ~Shadow() { doc_.RemoveWatcher(this); }

    void TextChanged(const TextChange& change) override {
        notices.push_back(change);
        ASSERT_GE(change.FirstLine, 0);
        ASSERT_LE(change.FirstLine + change.LinesRemoved, static_cast<int32_t>(lines_.size()));
        ASSERT_EQ(static_cast<int32_t>(lines_.size()) - change.LinesRemoved + change.LinesInserted,
                  doc_.LineCount());
        // Nothing before FirstCol changed on the first line.
        if (change.LinesRemoved > 0 && change.LinesInserted > 0) {
            const std::string& before = lines_[static_cast<size_t>(change.FirstLine)];
            const char* now = doc_.Line(change.FirstLine);
            const std::string after = now ? now : "";
            const size_t col = static_cast<size_t>(change.FirstCol);
            ASSERT_LE(col, std::min(before.size(), after.size()));
            EXPECT_EQ(before.substr(0, col), after.substr(0, col));
        }
        const auto at = lines_.begin() + change.FirstLine;
        lines_.erase(at, at + change.LinesRemoved);
        Lines fresh;
        for (int32_t i = 0; i < change.LinesInserted; ++i) {
            const char* text = doc_.Line(change.FirstLine + i);
            fresh.emplace_back(text ? text : "");
        }
        lines_.insert(lines_.begin() + change.FirstLine, fresh.begin(), fresh.end());
    }
    void ModifiedChanged(bool modified) override { modifiedNotices.push_back(modified); }

    const Lines& Text() const { return lines_; }
    std::vector<TextChange> notices;
    std::vector<bool> modifiedNotices;

private:
    TextDocument& doc_;
    Lines lines_;
};

// A number below n (0 for n <= 0), a character of the alphabet, a text of them.
class Dice {
public:
    Dice(unsigned seed, std::string alphabet) : rng_(seed), alphabet_(std::move(alphabet)) {}
    int32_t operator()(int32_t n) {
        return n <= 0 ? 0 : static_cast<int32_t>(rng_() % static_cast<unsigned>(n));
    }
    char Char() {
        return alphabet_[static_cast<size_t>((*this)(static_cast<int32_t>(alphabet_.size())))];
    }
    std::string Text(int32_t length) {
        std::string text;
        for (int32_t i = 0; i < length; ++i)
            text += Char();
        return text;
    }

private:
    std::mt19937 rng_;
    std::string alphabet_;
};

}  // namespace
