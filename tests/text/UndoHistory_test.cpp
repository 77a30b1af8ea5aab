// The undo history of a document above one level: random edits with undo
// and redo to any depth against the list of texts each step left (also on a
// document backed by its file, saved now and then), how edits join into
// steps, the level and memory bounds, and an Undo without memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DocumentShadow.h"
#include "FileBackedSupport.h"
#include "StoreLines.h"
#include "TextFileTestSupport.h"
#include "text/EditOps.h"
#include "text/TextDocument.h"
#include "text/UndoHistory.h"

namespace {

// 64 << 20 is 67,108,864 bytes, given where the level count rather than the memory is meant to be
// the bound at work.
constexpr size_t kPlenty = size_t{64} << 20;

// Fixture that owns a document and a Shadow made from it. Start sets both up and may run several
// times in one test. A subclass that overrides MakeDocument and SaveAndCheck runs the same random
// test on another kind of document.
class UndoHistoryTest : public ::testing::Test {
public:
    void Start(const Lines& lines, int32_t levels = 10000, size_t maxBytes = kPlenty) {
        // The shadow was made from *doc, so it goes while that document still exists. The old
        // document goes before MakeDocument, which in the file-backed fixture writes the file at
        // the same path again.
        shadow.reset();
        doc.reset();
        doc = MakeDocument(lines);
        ASSERT_TRUE(doc);
        doc->SetUndoLimits(levels, maxBytes);
        shadow = std::make_unique<Shadow>(*doc);
    }
    virtual std::unique_ptr<TextDocument> MakeDocument(const Lines& lines) {
        return TextDocument::Create(Make(lines), 0, TextTraits{});
    }
    // Random edits, undos and redos; every saveEvery rounds (0: never) the
    // document is saved and the file checked.
    void RandomUndoRedo(int saveEvery);
    virtual void SaveAndCheck() {}
    void TearDown() override {
        // The failure setting does not belong to the document, so it would outlast a test that
        // stops early at a failed ASSERT. It is put back before the next test runs.
        FailUndoAllocationAfterForTesting(-1);
        shadow.reset();
        doc.reset();
    }
    // Drops the caret and selection that the document reports. False means that nothing was
    // undone, be it for want of a step or of memory.
    bool Undo() {
        int32_t line = 0;
        int32_t col = 0;
        TextRange sel{};
        return doc->Undo(line, col, sel);
    }
    bool Redo() {
        int32_t line = 0;
        int32_t col = 0;
        TextRange sel{};
        return doc->Redo(line, col, sel);
    }
    Lines Now() const { return DocText(*doc); }
    bool Delete(int32_t fromLine, int32_t fromCol, int32_t toLine, int32_t toCol) {
        // TextRange takes both lines first and then both columns, unlike the arguments here:
        // Delete(0, 2, 1, 1) becomes {0, 1, 2, 1}.
        TextRange range{fromLine, toLine, fromCol, toCol};
        return doc->Delete(range);
    }
    // Types byte by byte, one column each, so that steps are joined as for single key strokes. A
    // failed ASSERT leaves only this function; the calling test goes on.
    void Type(int32_t line, int32_t col, const std::string& text) {
        for (const char ch : text)
            ASSERT_TRUE(doc->TypeChar(line, col++, ch));
    }

    std::unique_ptr<TextDocument> doc;
    // Declared after doc, so it is destroyed first, the same order that Start and TearDown keep.
    std::unique_ptr<Shadow> shadow;
};

// The list of texts the steps left, and where the document stands in it.
struct Snapshots {
    // texts[0] is the text at the start and texts[at] what the document must hold now. So at is
    // the number of undos possible, and the entries after it are the redos.
    std::vector<Lines> texts;
    size_t at = 0;
};

TEST_F(UndoHistoryTest, RandomEditsUndoAndRedoToAnyDepthThroughTheTextsOfTheSteps) {
    RandomUndoRedo(0);
}

// The same on a document backed by its file, its index cut into small
// parts: the steps keep copies of the text they replaced, so they take back
// lines that stay in the file as well; a save, after which every line stays
// in the file written, keeps the history.
class FileBackedUndoHistoryTest : public UndoHistoryTest {
public:
    std::unique_ptr<TextDocument> MakeDocument(const Lines& lines) override {
        std::string text;
        // Line ends go between lines only: {"a", "b"} is written as "a\nb". A final "\n" would add
        // an empty last line to the file's text.
        for (size_t i = 0; i < lines.size(); ++i)
            text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
        textfile_test::WriteFile(path_, text);
        std::unique_ptr<TextDocument> made = backed_test::OpenIndexed(path_);
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns one. Start checks the pointer again.
        EXPECT_TRUE(made && made->IsFileBacked());
        return made;
    }
    // Saves over the very file that backs the document, then checks three things: the bytes
    // written, that the lines lie in the file again, and that the document's text has not changed.
    void SaveAndCheck() override {
        const Lines now = Now();
        ASSERT_TRUE(doc->Save(path_, LineEnd::Lf).Ok());
        std::string text;
        for (size_t i = 0; i < now.size(); ++i)
            text += now[i] + (i + 1 < now.size() ? "\n" : "");
        ASSERT_EQ(textfile_test::ReadFile(path_), text);
        ASSERT_TRUE(backed_test::AllInFile(*doc));
        ASSERT_EQ(Now(), now);
    }

    // Made with the fixture, so it exists before Start opens the first file.
    const backed_test::IndexParts parts_{5, 7, 2};
    textfile_test::TempDir dir_;
    // Members are initialised in the order declared, so dir_ has to stand above this one.
    const std::string path_ = dir_.File("doc.txt");
};

TEST_F(FileBackedUndoHistoryTest, RandomEditsUndoAndRedoOverLinesThatStayInTheirFile) {
    // A save in rounds 39, 79 and so on up to 1199, which makes 30 for each seed.
    RandomUndoRedo(40);
}

// Checks the history against a plain list of whole texts. In each round six of ten draws edit, two
// undo and two redo, and afterwards the document must hold the text that the list has at its
// current place. The seeds are fixed and traced, so a failure can be repeated.
void UndoHistoryTest::RandomUndoRedo(int saveEvery) {
    const std::string alphabet = "abXY 9\t";
    for (unsigned seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        Dice pick(seed, alphabet);
        const auto someText = [&pick](int32_t length) { return pick.Text(length); };
        Start({"first line", "", "\tindented", "last"});
        Snapshots steps{{Now()}, 0};
        // Where a run of typing or deleting goes on, so that runs join.
        int32_t runLine = 0;
        int32_t runCol = 0;
        // Makes one random edit. About half of them start where the last one left off, since only
        // adjoining edits can join into a step; the others start anywhere.
        const auto edit = [&]() {
            const int32_t count = doc->LineCount();
            const bool onRun =
                pick(2) == 0 && runLine < count && runCol <= doc->LineLength(runLine);
            const int32_t line = onRun ? runLine : pick(count);
            // The + 1 lets the column lie behind the last character: a line of length 4 gives 0 to
            // 4.
            const int32_t col = onRun ? runCol : pick(doc->LineLength(line) + 1);
            const char ch = pick.Char();
            runLine = line;
            runCol = col;
            switch (pick(9)) {
                case 0:
                    if (doc->TypeChar(line, col, ch))
                        runCol = col + 1;
                    break;
                case 1:
                    doc->InsertText(line, col, someText(1 + pick(4)).c_str());
                    break;
                case 2:
                    if (doc->OverwriteChar(line, col, ch))
                        runCol = col + 1;
                    break;
                case 3: {
                    int32_t indent = 0;
                    // On success the run goes on in the new line, at the column handed back in
                    // indent.
                    if (doc->SplitLine(line, col, pick(2) == 1, &indent)) {
                        runLine = line + 1;
                        runCol = indent;
                    }
                    break;
                }
                case 4:  // Backspace
                    if (col > 0) {
                        Delete(line, col - 1, line, col);
                        runCol = col - 1;
                    } else if (line > 0) {
                        // Read before the deletion, which makes that line longer. With "ab" and
                        // "cd", a backspace at the start of "cd" deletes from (0, 2) to (1, 0),
                        // and the run goes on at (0, 2) in "abcd".
                        const int32_t end = doc->LineLength(line - 1);
                        Delete(line - 1, end, line, 0);
                        runLine = line - 1;
                        runCol = end;
                    }
                    break;
                case 5: {  // Delete, or a range of up to three lines
                    // Within one line the range covers one to three characters, cut off at the
                    // line's end; with col already there it is empty.
                    const int32_t toLine = std::min(line + pick(3), count - 1);
                    const int32_t toCol = toLine == line
                                              ? std::min(col + 1 + pick(3), doc->LineLength(line))
                                              : pick(doc->LineLength(toLine) + 1);
                    Delete(line, col, toLine, toCol);
                    break;
                }
                case 6: {
                    Lines block;
                    for (int32_t i = pick(3) + 1; i > 0; --i)
                        block.push_back(someText(pick(5)));
                    auto store = Make(block);
                    doc->InsertStore(*store, runLine, runCol);
                    break;
                }
                case 7: {
                    TextRange range{line, std::min(line + pick(2), count - 1), 0, 0};
                    range.ToCol = pick(doc->LineLength(range.ToLine) + 1);
                    // A range in one line that ends at column 0 would be empty, so it takes the
                    // whole line instead. Over two lines an end at column 0 is left as it is.
                    if (range.ToLine == line && range.ToCol == 0)
                        range.ToCol = doc->LineLength(line);
                    doc->Indent(range, pick(2) == 1);
                    break;
                }
                case 8: {
                    const TextRange range{line, line, 0, doc->LineLength(line)};
                    doc->Convert(range, pick(2) == 1 ? kConvertUpper : kConvertLower, false);
                    break;
                }
            }
        };
        for (int round = 0; round < 1200; ++round) {
            SCOPED_TRACE(round);
            if (saveEvery > 0 && round % saveEvery == saveEvery - 1)
                SaveAndCheck();
            const int what = pick(10);
            if (what < 6) {
                const size_t stepsBefore = doc->History().UndoSteps();
                const Lines before = Now();
                if (what == 5) {
                    // Edits anywhere made as one step, as a replace of every match.
                    doc->BeginUndoStep();
                    // Two to four edits between the Begin and End calls, which must add one step
                    // at most, however far apart they lie.
                    for (int32_t k = 2 + pick(3); k > 0; --k)
                        edit();
                    doc->EndUndoStep();
                } else {
                    edit();
                }
                const Lines after = Now();
                // A new step cuts off the texts that could be redone: with five texts and at = 2,
                // three stay, the new one becomes the fourth and at is 3. Counting steps works
                // only because 1200 rounds cannot reach the 10000 levels; at the limit the count
                // would stop growing.
                if (doc->History().UndoSteps() > stepsBefore) {
                    steps.texts.resize(steps.at + 1);
                    steps.texts.push_back(after);
                    ++steps.at;
                } else if (after != before) {
                    // It joined the newest step, which only an edit right
                    // after that step's own edits may do.
                    ASSERT_EQ(steps.at + 1, steps.texts.size());
                    steps.texts[steps.at] = after;
                }
                if (after != before) {
                    ASSERT_FALSE(doc->CanRedo());
                }
            } else if (what < 8) {
                // One to four undos in a row, which may run past the oldest step. There Undo has
                // to return false and leave the text alone.
                for (int32_t depth = 1 + pick(4); depth > 0; --depth) {
                    const bool can = steps.at > 0;
                    ASSERT_EQ(doc->CanUndo(), can);
                    ASSERT_EQ(Undo(), can);
                    if (can)
                        --steps.at;
                    ASSERT_EQ(Now(), steps.texts[steps.at]);
                }
            } else {
                for (int32_t depth = 1 + pick(4); depth > 0; --depth) {
                    const bool can = steps.at + 1 < steps.texts.size();
                    ASSERT_EQ(doc->CanRedo(), can);
                    ASSERT_EQ(Redo(), can);
                    if (can)
                        ++steps.at;
                    ASSERT_EQ(Now(), steps.texts[steps.at]);
                }
            }
            // Compared after edits as well, so a change that the shadow missed shows in the round
            // that made it.
            ASSERT_EQ(shadow->Text(), Now()) << "every change of undo and redo is told";
        }
        // Undoing everything has to take exactly as many steps as the list counts and end at the
        // first text.
        size_t undone = 0;
        while (Undo())
            ++undone;
        EXPECT_EQ(undone, steps.at);
        EXPECT_EQ(Now(), steps.texts.front());
    }
}

TEST_F(UndoHistoryTest, EditsJoinIntoStepsAsTheOneLevelUndoGroupsThem) {
    // The edits get the fixture as an argument, so the lambdas need no capture. steps is the count
    // after all edits, before the one Undo.
    struct Case {
        const char* name;
        std::function<void(UndoHistoryTest&)> edits;
        size_t steps;
        Lines afterOneUndo;
        TextRange selected;  // what that Undo selects
    };
    const Lines start{"abcdef", "ghi"};
    const Case cases[] = {
        {"typing", [](UndoHistoryTest& t) { t.Type(0, 1, "xyz"); }, 1, start, {0, 0, 1, 1}},
        {"typing with a line break",
         [](UndoHistoryTest& t) {
             t.Type(0, 6, "12");
             // "abcdef" with "12" has length 8, so this splits at the line's end and "34" goes on
             // at the start of the next line.
             t.doc->SplitLine(0, 8, false, nullptr);
             t.Type(1, 0, "34");
         },
         1,
         start,
         {0, 0, 6, 6}},
        {"backspace three times",
         [](UndoHistoryTest& t) {
             // Deletes "d", "c" and "b" in turn, each to the left of the last. The Undo selects
             // them together, columns 1 to 4.
             for (int32_t col = 4; col > 1; --col)
                 t.Delete(0, col - 1, 0, col);
         },
         1,
         start,
         {0, 0, 1, 4}},
        {"delete three times and a join",
         [](UndoHistoryTest& t) {
             // The column stays at 4 while "e" and "f" go, as with the Delete key; the join then
             // starts at the same place.
             for (int k = 0; k < 2; ++k)
                 t.Delete(0, 4, 0, 5);
             t.Delete(0, 4, 1, 0);
         },
         1,
         start,
         {0, 1, 4, 0}},
        {"a selection typed over",
         [](UndoHistoryTest& t) {
             t.Delete(0, 2, 1, 1);
             t.Type(0, 2, "Q");
         },
         1,
         start,
         {0, 1, 2, 1}},
        {"overwriting",
         [](UndoHistoryTest& t) {
             for (int32_t col = 1; col < 4; ++col)
                 t.doc->OverwriteChar(0, col, '-');
         },
         1,
         start,
         {0, 0, 1, 4}},
        {"typing then backspace",
         [](UndoHistoryTest& t) {
             t.Type(0, 0, "xy");
             // Takes away the "y" just typed. Deleting after typing opens a second step, so one
             // Undo brings back the "y" alone.
             t.Delete(0, 1, 0, 2);
         },
         2,
         {"xyabcdef", "ghi"},
         {0, 0, 1, 2}},
        {"typing elsewhere",
         [](UndoHistoryTest& t) {
             t.Type(0, 0, "x");
             t.Type(1, 0, "y");
         },
         2,
         {"xabcdef", "ghi"},
         {1, 1, 0, 0}},
        {"one step made of edits anywhere",
         [](UndoHistoryTest& t) {
             t.doc->BeginUndoStep();
             t.Type(1, 3, "!");
             t.Delete(0, 0, 0, 2);
             t.doc->EndUndoStep();
             // Typed just where the made step's last deletion took place, so the position alone
             // would not keep it apart.
             t.Type(0, 0, "z");  // never joins a made step
         },
         2,
         {"cdef", "ghi!"},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(start);
        c.edits(*this);
        EXPECT_EQ(doc->History().UndoSteps(), c.steps);
        int32_t line = 0;
        int32_t col = 0;
        TextRange sel{};
        ASSERT_TRUE(doc->Undo(line, col, sel));
        EXPECT_EQ(Now(), c.afterOneUndo);
        EXPECT_EQ(sel, c.selected);
        // Folds the end of the selection into an empty range, to compare line and column at once.
        // The extra parentheses keep the macro from splitting its arguments at the commas in the
        // braces.
        EXPECT_EQ((TextRange{sel.ToLine, sel.ToLine, sel.ToCol, sel.ToCol}),
                  (TextRange{line, line, col, col}))
            << "the caret at the end of the text put back";
    }
}

TEST_F(UndoHistoryTest, TheLevelsKeepThatManyStepsTheOldestGoFirst) {
    Start({"0", "1", "2", "3", "4", "5", "6", "7"}, 5);
    std::vector<Lines> texts{Now()};
    // Each "x" goes into another line, so none joins the one before: eight steps and nine texts.
    // With five levels the undos end at texts[3], and a sixth finds nothing.
    for (int32_t line = 0; line < 8; ++line) {
        Type(line, 1, "x");
        texts.push_back(Now());
    }
    EXPECT_EQ(doc->History().UndoSteps(), 5u);
    for (int k = 1; k <= 5; ++k) {
        ASSERT_TRUE(Undo());
        EXPECT_EQ(Now(), texts[texts.size() - 1 - static_cast<size_t>(k)]);
    }
    EXPECT_FALSE(Undo());
    EXPECT_FALSE(doc->CanUndo());
    // Fewer levels now: redone, the oldest steps beyond them go.
    doc->SetUndoLimits(3, kPlenty);
    for (int k = 0; k < 5; ++k)
        ASSERT_TRUE(Redo());
    // The lower limit did not cost any of the five undone steps. It counts once they are back on
    // the undo side, where the newest three remain.
    EXPECT_EQ(Now(), texts.back());
    EXPECT_EQ(doc->History().UndoSteps(), 3u);
}

TEST_F(UndoHistoryTest, TheMemoryBoundDropsTheOldestStepsAndATooLargeEditClearsTheHistory) {
    constexpr size_t kBound = 4096;
    Start({"a", "b", "c", "d", "e", "f"}, 100, kBound);
    const std::string block(1000, 'x');
    std::vector<Lines> texts{Now()};
    for (int32_t line = 0; line < 6; ++line) {
        ASSERT_TRUE(doc->InsertText(line, 0, block.c_str()));
        texts.push_back(Now());
        EXPECT_LE(doc->History().Bytes(), kBound);
    }
    // Six blocks of 1000 bytes cannot all fit in 4096. How many stay depends on what a step takes
    // besides its text, so the test asks only for two to five.
    const size_t kept = doc->History().UndoSteps();
    EXPECT_GE(kept, 2u);
    EXPECT_LT(kept, 6u);
    for (size_t k = 1; k <= kept; ++k)
        ASSERT_TRUE(Undo());
    EXPECT_FALSE(Undo());
    // With three steps kept, for example, this is texts[3], in which the first three blocks still
    // stand.
    EXPECT_EQ(Now(), texts[texts.size() - 1 - kept]) << "the newest steps are the ones kept";

    // An edit of more text than the bound can hold is made but cannot be
    // undone, and nothing older can be either.
    const std::string huge(kBound + 1, 'y');
    ASSERT_TRUE(doc->InsertText(0, 0, huge.c_str()));
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(doc->CanRedo());
    EXPECT_EQ(doc->History().Bytes(), 0u);
    EXPECT_EQ(doc->Line(0), huge + block + "a");

    // A step made of many edits that together pass the bound is not kept,
    // neither in part: no Undo takes back only its last edits.
    doc->BeginUndoStep();
    for (int32_t line = 0; line < 6; ++line)
        ASSERT_TRUE(doc->InsertText(line, 1, block.c_str()));
    doc->EndUndoStep();
    EXPECT_FALSE(doc->CanUndo());
    ASSERT_TRUE(doc->InsertText(0, 0, "z"));
    EXPECT_TRUE(doc->CanUndo()) << "the history goes on after the step";
}

TEST_F(UndoHistoryTest, AnUndoWithoutMemoryChangesNothingAndSaysSo) {
    Start({"one", "two", "three"});
    doc->BeginUndoStep();
    Type(0, 3, "!");
    // Removes "wo", the line end and "th", which leaves "one!" and "tree". Undo works backwards,
    // so this deletion is put back before the "!" is taken out.
    ASSERT_TRUE(Delete(1, 1, 2, 2));
    doc->EndUndoStep();
    const Lines edited = Now();
    // The first allocation fails; then the third, once the deletion is
    // undone (two lines), so that it goes back again.
    for (const int32_t allowed : {0, 2}) {
        SCOPED_TRACE(allowed);
        shadow->notices.clear();
        FailUndoAllocationAfterForTesting(allowed);
        EXPECT_FALSE(Undo());
        EXPECT_TRUE(doc->UndoLackedMemory());
        EXPECT_EQ(Now(), edited);
        // The shadow has to agree as well, also when the deletion was put back and then made
        // again.
        EXPECT_EQ(shadow->Text(), edited);
        EXPECT_TRUE(doc->CanUndo());
        EXPECT_FALSE(doc->CanRedo());
    }
    // Succeeds without the setting being changed, so a failure asked for strikes once and is then
    // spent.
    ASSERT_TRUE(Undo());
    EXPECT_FALSE(doc->UndoLackedMemory());
    EXPECT_EQ(Now(), (Lines{"one", "two", "three"}));
    // A Redo that lacks memory reports it through the same UndoLackedMemory, and the step stays
    // ready to be redone.
    FailUndoAllocationAfterForTesting(0);
    EXPECT_FALSE(Redo());
    EXPECT_TRUE(doc->UndoLackedMemory());
    EXPECT_EQ(Now(), (Lines{"one", "two", "three"}));
    EXPECT_TRUE(Redo());
    EXPECT_EQ(Now(), edited);
}

TEST_F(UndoHistoryTest, BackToOneLevelTheRecorderStartsAfresh) {
    Start({"abc"});
    Type(0, 3, "de");
    ASSERT_TRUE(Undo());
    // Set while an undone step is waiting, so both directions have something to forget.
    doc->SetUndoLimits(1, kPlenty);
    EXPECT_FALSE(doc->CanUndo()) << "neither the history nor stale groups of the recorder";
    EXPECT_FALSE(doc->CanRedo());
    Type(0, 0, "x");
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Now(), (Lines{"abc"}));
    ASSERT_TRUE(Undo()) << "one level: the second Undo takes the first back";
    EXPECT_EQ(Now(), (Lines{"xabc"}));
    // With one level, taking back an Undo is the work of Undo itself, so Redo has nothing to do
    // even now.
    EXPECT_FALSE(Redo());
}

}  // namespace
