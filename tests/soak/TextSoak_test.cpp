// Thousands of random edits, undos, clipboard round trips and block
// operations on a document, checked after every step against a plain model:
// a vector of strings.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/Charset.h"
#include "text/ClipText.h"
#include "text/EditCommands.h"
#include "text/EditOps.h"
#include "text/LineBlock.h"
#include "text/LineStore.h"
#include "text/TextFile.h"
#include "text/UndoRecorder.h"

namespace {

using Model = std::vector<std::string>;

constexpr int kStepsPerSeed = 4000;
// The set has blanks for indent tests, both letter cases, and two bytes above 0x7F for the case
// conversion. It must stay free of line ends and zero bytes, since the model treats every random
// text as part of one line.
constexpr const char kAlphabet[] = "ab \tXy\xe4\xc4z";

// Makes every line separately, with no file in between; it supplies the pieces that RandomEdit
// inserts.
std::unique_ptr<LineStore> StoreOf(const Model& model) {
    auto store = LineStore::Create(static_cast<int32_t>(model.size()) + 4, 10);
    for (const std::string& s : model) {
        Line line = nullptr;
        MakeLine(s.data(), s.size(), &line);
        store->Append(line);
    }
    return store;
}

// The model as a loaded document: read from a file into small blocks, so the
// edits meet lines in blocks, lines of their own and block ends.
std::unique_ptr<LineStore> LoadedStoreOf(const Model& model, size_t blockBytes) {
    std::string text;
    for (size_t i = 0; i < model.size(); ++i) {
        text += model[i];
        if (i + 1 < model.size()) {
            text += i % 3 == 0 ? "\n" : "\r\n";
        }
    }
    const int fd = ::memfd_create("soak", 0);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        return nullptr;
    }
    // Opening this path starts reading at byte 0, although fd itself stands at the end after the
    // write. The descriptor has to stay open until the load is done, because the file has no other
    // name.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::unique_ptr<LineStore> store;
    int32_t longest = 0;
    // The setting belongs to no object, so 0 is passed straight after the load to keep blockBytes
    // from affecting later ones.
    SetLoadBlockBytesForTesting(blockBytes);
    LoadText(path.c_str(), store, longest);
    SetLoadBlockBytesForTesting(0);
    ::close(fd);
    return store;
}

Model ModelOf(const LineStore& store) {
    Model m;
    for (int32_t i = 0; i < store.Count(); ++i) {
        const char* s = store.Get(i);
        // A null line stands for an empty one, so both compare equal to "" in the model.
        m.emplace_back(s ? s : "");
    }
    return m;
}

// A store never holds an empty string or a line end.
void ExpectWellFormed(const LineStore& store) {
    // Even a document with no text has one line; RandomPos relies on this when it picks from 0 to
    // size - 1.
    ASSERT_GE(store.Count(), 1);
    for (int32_t i = 0; i < store.Count(); ++i) {
        const char* s = store.Get(i);
        if (s) {
            ASSERT_NE(s[0], '\0') << "empty string stored at line " << i;
            ASSERT_EQ(std::strpbrk(s, "\r\n"), nullptr);
        }
    }
}

// FromCol is included and ToCol is not; lines between the ends are taken whole. For "abc" and
// "de", the range (0,1)-(1,1) gives "bc", CR LF, "d".
std::string Joined(const Model& m, const TextRange& r) {
    std::string out;
    for (int32_t l = r.FromLine; l <= r.ToLine; ++l) {
        const std::string& s = m[static_cast<size_t>(l)];
        const size_t from = l == r.FromLine ? static_cast<size_t>(r.FromCol) : 0;
        const size_t to = l == r.ToLine ? static_cast<size_t>(r.ToCol) : s.size();
        out += s.substr(from, to - from);
        if (l != r.ToLine) {
            out += "\r\n";
        }
    }
    return out;
}

void DeleteFromModel(Model& m, const TextRange& r) {
    const std::string head =
        m[static_cast<size_t>(r.FromLine)].substr(0, static_cast<size_t>(r.FromCol));
    const std::string tail = m[static_cast<size_t>(r.ToLine)].substr(static_cast<size_t>(r.ToCol));
    m.erase(m.begin() + r.FromLine + 1, m.begin() + r.ToLine + 1);
    m[static_cast<size_t>(r.FromLine)] = head + tail;
}

class TextSoak : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        rng_.seed(GetParam());
        // Counted before the load, so TearDown can tell this test's blocks from any that already
        // existed.
        blocksBefore_ = LiveLineBlocks();
        Model start = {"first line", "\tindented", "", "last"};
        for (int i = 0; i < kLoadedLines; ++i) {
            start.push_back(RandomText(12));
        }
        // A block of 1 to 60 bytes, so block ends fall at different points in the text from seed
        // to seed.
        doc_ = LoadedStoreOf(start, static_cast<size_t>(Pick(1, 60)));
        ASSERT_TRUE(doc_);
        model_ = ModelOf(*doc_);
        // Checks the loader itself first; otherwise a loading error would look like a failed edit.
        ASSERT_EQ(model_, start);
        undo_ = UndoRecorder::Create();
        ASSERT_TRUE(undo_);
    }

    int32_t Pick(int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng_);
    }
    std::string RandomText(int maxLen) {
        std::string s;
        const int n = Pick(0, maxLen);
        for (int i = 0; i < n; ++i) {
            // sizeof counts the terminating zero, so of its 10 bytes the last usable index is 8,
            // the letter z.
            s += kAlphabet[Pick(0, static_cast<int32_t>(sizeof kAlphabet) - 2)];
        }
        return s;
    }
    std::pair<int32_t, int32_t> RandomPos() {
        const int32_t line = Pick(0, static_cast<int32_t>(model_.size()) - 1);
        // The column may equal the line's length, so edits at the very end of a line are covered.
        return {line, Pick(0, static_cast<int32_t>(model_[static_cast<size_t>(line)].size()))};
    }
    TextRange RandomRange() {
        auto a = RandomPos();
        // At least one range in four is empty, since many operations treat that case separately.
        auto b = Pick(0, 3) == 0 ? a : RandomPos();
        // Pairs compare by line first and then by column, which puts the earlier position in a.
        if (b < a) {
            std::swap(a, b);
        }
        // TextRange takes both lines first and then both columns, not one position after the
        // other.
        return {a.first, b.first, a.second, b.second};
    }
    // The asserts leave only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    void ExpectDocIsModel(const char* step) {
        ExpectWellFormed(*doc_);
        ASSERT_EQ(ModelOf(*doc_), model_) << "after " << step;
    }

    // One random change through the same paths the text control uses; the
    // model is changed the same way.
    void RandomEdit() {
        switch (Pick(0, 5)) {
            case 0: {
                auto [line, col] = RandomPos();
                // Picks from the first five characters only: a, b, space, tab and X.
                const char ch = kAlphabet[Pick(0, 4)];
                Log("type " + std::string(1, ch) + " at " + Pos(line, col));
                ASSERT_TRUE(TypeCharIn(*doc_, *undo_, line, col, ch));
                model_[static_cast<size_t>(line)].insert(static_cast<size_t>(col), 1, ch);
                break;
            }
            case 1: {
                auto [line, col] = RandomPos();
                const std::string text = RandomText(6);
                Log("insert '" + text + "' at " + Pos(line, col));
                ASSERT_TRUE(InsertTextIn(*doc_, *undo_, line, col, text.c_str()));
                model_[static_cast<size_t>(line)].insert(static_cast<size_t>(col), text);
                break;
            }
            case 2: {
                auto [line, col] = RandomPos();
                // Starts at -1 so that the check below fails if the split never sets it.
                int32_t indent = -1;
                // A copy, because the line is overwritten and the vector grows before the last use
                // of the old text.
                const std::string old = model_[static_cast<size_t>(line)];
                const bool autoIndent = Pick(0, 1) == 1;
                Log("split at " + Pos(line, col) + (autoIndent ? " with indent" : ""));
                ASSERT_TRUE(SplitLineIn(*doc_, *undo_, line, col, autoIndent, &indent));
                ASSERT_GE(indent, 0);
                // The model takes the indent's width from the result and checks only that it is
                // blank. For "\tabc" split at column 2 with an indent of 1, the lines become "\ta"
                // and "\tbc".
                const std::string lead = old.substr(0, static_cast<size_t>(indent));
                ASSERT_EQ(lead.find_first_not_of(" \t"), std::string::npos)
                    << "indent is not blank";
                model_[static_cast<size_t>(line)] = old.substr(0, static_cast<size_t>(col));
                model_.insert(model_.begin() + line + 1,
                              lead + old.substr(static_cast<size_t>(col)));
                break;
            }
            case 3: {
                TextRange r = RandomRange();
                // The deletion changes r, so the model works from this copy.
                const TextRange before = r;
                Log("delete " + Span(r));
                if (DeleteSelectionIn(*doc_, *undo_, r)) {
                    DeleteFromModel(model_, before);
                } else {
                    // A refusal is accepted only for an empty range.
                    ASSERT_TRUE(before.Empty());
                }
                break;
            }
            case 4: {
                auto [line, col] = RandomPos();
                Model piece;
                const int n = Pick(1, 4);
                for (int i = 0; i < n; ++i) {
                    piece.push_back(RandomText(5));
                }
                auto store = StoreOf(piece);
                // The caret goes in as the insertion point and comes back as the end of the
                // inserted text; line and col keep the start for the model.
                int32_t caretLine = line;
                int32_t caretCol = col;
                Log("insert store of " + std::to_string(n) + " lines at " + Pos(line, col));
                ASSERT_TRUE(InsertStoreAt(*doc_, *undo_, *store, caretLine, caretCol, nullptr));
                const std::string& old = model_[static_cast<size_t>(line)];
                const std::string head = old.substr(0, static_cast<size_t>(col));
                const std::string tail = old.substr(static_cast<size_t>(col));
                Model replaced = piece;
                // For "abcd" at column 2 and the piece "x", "y", the result is "abx" and "ycd"
                // with the caret on the second line at column 1. The caret is compared before the
                // tail is added, because it stands in front of the tail. A piece of one line gets
                // both head and tail.
                replaced.front() = head + replaced.front();
                EXPECT_EQ(caretLine, line + n - 1);
                EXPECT_EQ(caretCol, static_cast<int32_t>(replaced.back().size()));
                replaced.back() += tail;
                model_.erase(model_.begin() + line);
                model_.insert(model_.begin() + line, replaced.begin(), replaced.end());
                break;
            }
            default: {
                TextRange r = RandomRange();
                const int kind = Pick(0, 1) == 0 ? kConvertUpper : kConvertLower;
                // An empty range has nothing to convert, so the step leaves document and model
                // alone.
                if (r.FromLine == r.ToLine && r.FromCol == r.ToCol) {
                    break;
                }
                Log("convert " + Span(r));
                ASSERT_TRUE(ConvertTextIn(*doc_, *undo_, r, kind, false));
                for (int32_t l = r.FromLine; l <= r.ToLine; ++l) {
                    std::string& s = model_[static_cast<size_t>(l)];
                    const size_t from = l == r.FromLine ? static_cast<size_t>(r.FromCol) : 0;
                    const size_t to = l == r.ToLine ? static_cast<size_t>(r.ToCol) : s.size();
                    for (size_t i = from; i < to; ++i) {
                        // Without the cast, bytes such as 0xE4 would be negative where char is
                        // signed and reach the conversion as wrong values.
                        const auto ch = static_cast<unsigned char>(s[i]);
                        s[i] = static_cast<char>(kind == kConvertUpper ? AnsiUpper(ch)
                                                                       : AnsiLower(ch));
                    }
                }
                break;
            }
        }
    }

    void Log(std::string what) {
        log_.push_back(std::move(what));
        // Keeps the last eight entries, enough to show what led to a failed undo without printing
        // thousands of steps.
        if (log_.size() > kLogKept) {
            log_.erase(log_.begin());
        }
    }
    std::string Recent() const {
        std::string out;
        for (const std::string& s : log_) {
            out += "  " + s + "\n";
        }
        return out;
    }
    static std::string Pos(int32_t line, int32_t col) {
        return "(" + std::to_string(line) + "," + std::to_string(col) + ")";
    }
    static std::string Span(const TextRange& r) {
        return Pos(r.FromLine, r.FromCol) + "-" + Pos(r.ToLine, r.ToCol);
    }

    static constexpr size_t kLogKept = 8;
    void TearDown() override {
        // Every block goes with the last line that points into it.
        doc_.reset();
        // The recorder goes before the count too, so that nothing it still holds can pass for a
        // leaked block.
        undo_.reset();
        // Compared with the earlier count rather than zero, as blocks outside this test may be
        // alive.
        EXPECT_EQ(LiveLineBlocks(), blocksBefore_);
    }

    static constexpr int kLoadedLines = 60;
    size_t blocksBefore_ = 0;
    std::vector<std::string> log_;
    std::mt19937 rng_;
    std::unique_ptr<LineStore> doc_;
    std::unique_ptr<UndoRecorder> undo_;
    Model model_;
};

// Of ten draws, five edit, two undo twice, one undoes a single change, one copies through
// clipboard text and one indents a block. Document, recorder and model carry over from step to
// step, so each operation meets whatever state the earlier ones left.
TEST_P(TextSoak, RandomEditsMatchTheModelAndUndoTwiceIsIdentity) {
    for (int step = 0; step < kStepsPerSeed; ++step) {
        const int what = Pick(0, 9);
        if (what <= 4) {
            // A deletion is modelled from the range before it happens.
            if (Pick(0, 5) == 0) {
                // RandomEdit deletes too, but this branch also checks the range handed back: its
                // end must move to where the deletion began.
                TextRange r = RandomRange();
                const TextRange before = r;
                Log("delete " + Span(r));
                if (DeleteSelectionIn(*doc_, *undo_, r)) {
                    DeleteFromModel(model_, before);
                    EXPECT_EQ(r.ToLine, before.FromLine);
                    EXPECT_EQ(r.ToCol, before.FromCol);
                }
            } else {
                // An assert inside RandomEdit returns only from that method; the wrapper makes the
                // test stop here too.
                ASSERT_NO_FATAL_FAILURE(RandomEdit());
            }
            ASSERT_NO_FATAL_FAILURE(ExpectDocIsModel("edit"));
        } else if (what <= 6) {
            // Normal after a block indent or before the first edit, so the step is skipped.
            if (!undo_->CanUndo()) {
                continue;
            }
            // One undo may take back several edits, so the text after it is not predicted, only
            // checked for form. The second undo must bring back exactly this copy.
            const Model before = model_;
            int32_t caretLine = 0;
            int32_t caretCol = 0;
            TextRange sel{};
            Log("undo twice");
            ASSERT_TRUE(UndoIn(*doc_, *undo_, caretLine, caretCol, sel));
            ExpectWellFormed(*doc_);
            ASSERT_TRUE(undo_->CanUndo()) << "an undo must itself be undoable";
            ASSERT_TRUE(UndoIn(*doc_, *undo_, caretLine, caretCol, sel));
            model_ = ModelOf(*doc_);
            ASSERT_EQ(model_, before) << "undo of the undo at step " << step << "\n" << Recent();
        } else if (what == 7) {
            // From a clean recorder, one change and its undo restore the text.
            undo_->ForgetInserted();
            // With both the inserted and the deleted notes gone, the undo below can cover only the
            // change made next.
            undo_->ForgetDeleted();
            Log("-- clean recorder");
            const Model before = model_;
            ASSERT_NO_FATAL_FAILURE(RandomEdit());
            // Some edits do nothing, such as inserting an empty text or deleting an empty range.
            // They may leave nothing to undo, but then the document must equal the copy taken
            // before.
            if (!undo_->CanUndo()) {
                model_ = ModelOf(*doc_);
                ASSERT_EQ(model_, before) << "a change that noted nothing changed the text";
                continue;
            }
            int32_t caretLine = 0;
            int32_t caretCol = 0;
            TextRange sel{};
            ASSERT_TRUE(UndoIn(*doc_, *undo_, caretLine, caretCol, sel));
            // RandomEdit has already put the change into the model, so the model is read afresh
            // from the document after the undo.
            model_ = ModelOf(*doc_);
            ASSERT_EQ(model_, before) << "single undo at step " << step << "\n" << Recent();
        } else if (what == 8) {
            TextRange r = RandomRange();
            std::string clip;
            const bool copied = ClipTextFromStore(doc_.get(), &r, clip);
            // Copying must succeed exactly when the range is not empty.
            ASSERT_EQ(copied, !(r.FromLine == r.ToLine && r.FromCol == r.ToCol));
            if (copied) {
                ASSERT_EQ(clip, Joined(model_, r));
                // The clipboard text is parsed back into a store, so the cut first and last lines
                // and the empty lines between must survive the trip.
                auto back = StoreFromClipText(clip.data(), clip.size());
                ASSERT_TRUE(back);
                Model expected(model_.begin() + r.FromLine, model_.begin() + r.ToLine + 1);
                // The end is cut before the start because both may be the same line and ToCol
                // counts from its original beginning. For "abcdef" with columns 2 to 4, this gives
                // "abcd" and then "cd"; the other order would leave "cdef".
                expected.back().resize(static_cast<size_t>(r.ToCol));
                expected.front().erase(0, static_cast<size_t>(r.FromCol));
                ASSERT_EQ(ModelOf(*back), expected);
            }
        } else {
            TextRange sel = RandomRange();
            const bool unindent = Pick(0, 1) == 1;
            const TextRange before = sel;
            const int32_t changed = IndentBlockIn(*doc_, *undo_, sel, unindent);
            int32_t expectedChanged = 0;
            const int32_t last =
                before.Empty() ? -1 : (before.ToCol > 0 ? before.ToLine : before.ToLine - 1);
            for (int32_t l = before.FromLine; l <= last; ++l) {
                std::string& s = model_[static_cast<size_t>(l)];
                // Indenting puts a space before every line, empty ones too, and counts them all.
                // Unindenting removes one space or one tab, and lines that start with neither are
                // not counted.
                if (!unindent) {
                    s.insert(0, 1, ' ');
                    ++expectedChanged;
                } else if (!s.empty() && (s[0] == ' ' || s[0] == '\t')) {
                    s.erase(0, 1);
                    ++expectedChanged;
                }
            }
            ASSERT_EQ(changed, expectedChanged);
            ASSERT_NO_FATAL_FAILURE(ExpectDocIsModel("block indent"));
            // When no line changed, earlier undo notes may still stand, so nothing is asked of the
            // recorder.
            if (changed > 0) {
                ASSERT_FALSE(undo_->CanUndo()) << "block indent must end both undo groups";
            }
        }
    }
}

// Every seed runs as a test of its own with a fresh document, recorder and model.
INSTANTIATE_TEST_SUITE_P(Seeds, TextSoak, ::testing::Values(1u, 2u, 3u, 20261222u));

}  // namespace
