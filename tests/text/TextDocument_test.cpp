// TextDocument against a vector of strings: random edits, each checked on
// the text and on its change notice; random undos, each undone again (the
// second Undo must give the text back as it was); and a watcher that keeps
// its own copy of the text only from what the notices tell, which must be
// the document's text after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "DocumentShadow.h"
#include "FileBackedSupport.h"
#include "StoreLines.h"
#include "TextFileTestSupport.h"
#include "text/EditOps.h"
#include "text/TextDocument.h"

namespace {

// The document and the model side by side.
class TextDocumentModel : public ::testing::Test {
protected:
    // Runs once for each seed, so an earlier document and its watcher may still exist when it is
    // called.
    virtual void Start(const Lines& lines) {
        model = lines;
        shadow.reset();  // a watcher goes before its document
        doc = TextDocument::Create(Make(lines), 0, TextTraits{});
        ASSERT_TRUE(doc);
        shadow = std::make_unique<Shadow>(*doc);
    }
    // Random edits checked against the model; every saveEvery steps (0:
    // never) the document is saved and the file checked.
    void RandomEdits(int saveEvery);
    // Does nothing for a document held in memory; RandomEdits(0) does not call it.
    virtual void SaveAndCheck(int /*step*/) {}
    // Members of a derived fixture are destroyed before those of this class. Letting the document
    // go here ends it while the temporary directory of FileBackedModel still exists.
    void TearDown() override {
        shadow.reset();
        doc.reset();
    }

    int32_t Count() const { return static_cast<int32_t>(model.size()); }
    int32_t Length(int32_t line) const {
        return static_cast<int32_t>(model[static_cast<size_t>(line)].size());
    }
    std::string& At(int32_t line) { return model[static_cast<size_t>(line)]; }

    // After an edit: the text is the model's, the watcher's copy is the
    // text, and the edit told exactly the lines it replaced.
    void Expect(const TextChange& change) {
        ASSERT_EQ(DocText(*doc), model);
        ASSERT_EQ(shadow->Text(), model);
        // Exactly one notice is expected, so an edit told twice or in pieces fails even when the
        // watcher's copy comes out right.
        ASSERT_EQ(shadow->notices, std::vector<TextChange>{change});
        EXPECT_TRUE(doc->IsModified());
        // The next edit is compared with a list of one notice, so this one must not remain in it.
        shadow->notices.clear();
    }

    Lines model;
    std::unique_ptr<TextDocument> doc;
    std::unique_ptr<Shadow> shadow;
};

TEST_F(TextDocumentModel, RandomEditsMatchAStringModelAndTellExactlyTheirLines) {
    RandomEdits(0);
}

void TextDocumentModel::RandomEdits(int saveEvery) {
    // Letters of both cases give Convert something to change, digits stay as they are, and the
    // space and tab serve as indentation.
    const std::string alphabet = "abcXYZ 19\t";
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Dice pick(seed, alphabet);
        const auto someText = [&pick](int32_t length) { return pick.Text(length); };
        Start({"first line", "", "\tindented", "last"});
        for (int step = 0; step < 1500; ++step) {
            SCOPED_TRACE(step);
            // With saveEvery 250 this falls on steps 249, 499 and so on to 1499. The save comes
            // before the edit of the step, so each save is followed by at least one edit.
            if (saveEvery > 0 && step % saveEvery == saveEvery - 1) {
                SaveAndCheck(step);
            }
            // Count() is at least 1 here: the text starts with four lines, and a deletion leaves
            // the joined line behind.
            const int32_t line = pick(Count());
            // The column may equal the length, which is the position behind the last character.
            const int32_t col = pick(Length(line) + 1);
            const char ch = pick.Char();
            switch (pick(9)) {
                case 0:
                    ASSERT_TRUE(doc->TypeChar(line, col, ch));
                    At(line).insert(static_cast<size_t>(col), 1, ch);
                    // The notice holds the first line, how many old lines were replaced, how many
                    // lines now stand there, and the column of the edit.
                    Expect({line, 1, 1, col});
                    break;
                case 1: {
                    const std::string text = someText(1 + pick(5));
                    ASSERT_TRUE(doc->InsertText(line, col, text.c_str()));
                    At(line).insert(static_cast<size_t>(col), text);
                    Expect({line, 1, 1, col});
                    break;
                }
                case 2:
                    // At the end of a line there is no character to replace, so the new one is
                    // appended.
                    ASSERT_TRUE(doc->OverwriteChar(line, col, ch));
                    if (col < Length(line))
                        At(line)[static_cast<size_t>(col)] = ch;
                    else
                        At(line) += ch;
                    Expect({line, 1, 1, col});
                    break;
                case 3: {
                    const bool autoIndent = pick(2) == 1;
                    // Starts at a value that is no valid indent, so the check below shows that
                    // SplitLine wrote it, also when it is 0.
                    int32_t indent = -1;
                    ASSERT_TRUE(doc->SplitLine(line, col, autoIndent, &indent));
                    // A copy, because the line is cut and the vector may move its strings before
                    // the second half is built.
                    const std::string text = At(line);
                    size_t blanks = 0;
                    while (autoIndent && blanks < text.size() &&
                           (text[blanks] == ' ' || text[blanks] == '\t'))
                        ++blanks;
                    EXPECT_EQ(indent, static_cast<int32_t>(blanks));
                    At(line) = text.substr(0, static_cast<size_t>(col));
                    // The new line repeats the leading blanks of the old one: a tab and "indented"
                    // split at column 3 give a tab and "in", then a tab and "dented". Blanks are
                    // counted over the whole old line, even those behind the split.
                    model.insert(model.begin() + line + 1,
                                 text.substr(0, blanks) + text.substr(static_cast<size_t>(col)));
                    Expect({line, 1, 2, col});
                    break;
                }
                case 4: {
                    // A range of up to three lines forward from (line, col).
                    const int32_t toLine = std::min(line + pick(3), Count() - 1);
                    // On the same line the end is drawn from col onwards, so the range cannot run
                    // backwards. On a later line any column will do.
                    const int32_t toCol = toLine == line ? col + pick(Length(line) - col + 1)
                                                         : pick(Length(toLine) + 1);
                    TextRange range{line, toLine, col, toCol};
                    if (range.Empty()) {
                        EXPECT_FALSE(doc->Delete(range));
                        EXPECT_TRUE(shadow->notices.empty());
                        break;
                    }
                    ASSERT_TRUE(doc->Delete(range));
                    // Delete changes the range it is given: it shrinks to the start, where the
                    // text was closed up.
                    EXPECT_EQ(range, (TextRange{line, line, col, col}));
                    // Built before the erase, after which toLine would name another line or none.
                    const std::string joined = At(line).substr(0, static_cast<size_t>(col)) +
                                               At(toLine).substr(static_cast<size_t>(toCol));
                    model.erase(model.begin() + line + 1, model.begin() + toLine + 1);
                    At(line) = joined;
                    Expect({line, toLine - line + 1, 1, col});
                    break;
                }
                case 5: {
                    Lines block;
                    for (int32_t i = pick(3) + 1; i > 0; --i)
                        block.push_back(someText(pick(6)));
                    auto store = Make(block);
                    int32_t endLine = line;
                    int32_t endCol = col;
                    // A block of one empty line adds no text. InsertStore still succeeds, but
                    // there must be no notice.
                    const bool adds = block.size() > 1 || !block[0].empty();
                    ASSERT_TRUE(doc->InsertStore(*store, endLine, endCol));
                    if (!adds) {
                        EXPECT_TRUE(shadow->notices.empty());
                        break;
                    }
                    const std::string tail = At(line).substr(static_cast<size_t>(col));
                    At(line) = At(line).substr(0, static_cast<size_t>(col)) + block.front();
                    model.insert(model.begin() + line + 1, block.begin() + 1, block.end());
                    const int32_t last = line + static_cast<int32_t>(block.size()) - 1;
                    EXPECT_EQ(endLine, last);
                    // Checked before the tail is put back, while the last line still ends where
                    // the inserted text ends. "xy" put into "alpha" at column 2 gives "alxy" and
                    // so column 4; only then does "pha" follow.
                    EXPECT_EQ(endCol, Length(last));
                    At(last) += tail;
                    Expect({line, 1, last - line + 1, col});
                    break;
                }
                case 6: {
                    // Whole lines from line on, the last one taken when the
                    // range reaches into it.
                    const int32_t toLine = std::min(line + 1 + pick(2), Count());
                    // toLine may be Count(), one past the last line. There is no text there, so
                    // column 0 is the only one possible.
                    const int32_t toCol = toLine < Count() ? pick(Length(toLine) + 1) : 0;
                    const bool unindent = pick(2) == 1;
                    TextRange range{line, toLine, 0, toCol};
                    const int32_t last = toCol > 0 ? std::min(toLine, Count() - 1) : toLine - 1;
                    int32_t expected = 0;
                    for (int32_t i = line; i <= last; ++i) {
                        // Indenting puts a space before each line, empty ones included.
                        // Unindenting takes off one space or tab, and lines that start with
                        // neither are not counted.
                        if (!unindent) {
                            At(i).insert(0, 1, ' ');
                            ++expected;
                        } else if (!At(i).empty() && (At(i)[0] == ' ' || At(i)[0] == '\t')) {
                            At(i).erase(0, 1);
                            ++expected;
                        }
                    }
                    ASSERT_EQ(doc->Indent(range, unindent), expected);
                    if (expected == 0) {
                        EXPECT_TRUE(shadow->notices.empty());
                        break;
                    }
                    // The notice covers the whole range even when unindenting changed only some of
                    // its lines, so its numbers can exceed the count Indent returned.
                    Expect({line, last - line + 1, last - line + 1, 0});
                    break;
                }
                case 7: {
                    const int32_t toLine = std::min(line + pick(3), Count() - 1);
                    const int32_t toCol = toLine == line ? col + pick(Length(line) - col + 1)
                                                         : pick(Length(toLine) + 1);
                    const TextRange range{line, toLine, col, toCol};
                    const bool upper = pick(2) == 1;
                    if (range.Empty()) {
                        EXPECT_FALSE(doc->Convert(range, kConvertUpper, false));
                        break;
                    }
                    ASSERT_TRUE(doc->Convert(range, upper ? kConvertUpper : kConvertLower, false));
                    for (int32_t i = line; i <= toLine; ++i) {
                        const int32_t from = i == line ? col : 0;
                        const int32_t to = i == toLine ? toCol : Length(i);
                        for (int32_t c = from; c < to; ++c) {
                            char& x = At(i)[static_cast<size_t>(c)];
                            // The alphabet is plain ASCII, so no character reaches toupper or
                            // tolower as a negative value.
                            x = static_cast<char>(upper ? std::toupper(x) : std::tolower(x));
                        }
                    }
                    // A range ending at column 0 of a later line touches nothing there, so that
                    // line is not told. A range without a letter still gives a notice, as Convert
                    // does not look for a real difference.
                    const int32_t last = toCol > 0 || toLine == line ? toLine : toLine - 1;
                    Expect({line, last - line + 1, last - line + 1, col});
                    break;
                }
                case 8: {
                    // Undo, then Undo again: the text as it was, both times
                    // told line for line.
                    const Lines before = model;
                    int32_t caretLine = line;
                    int32_t caretCol = col;
                    TextRange sel{line, line, col, col};
                    // False means there is nothing to undo, as before the first edit of a seed;
                    // the model is unchanged and the step ends here.
                    if (!doc->Undo(caretLine, caretCol, sel))
                        break;
                    // The model keeps no history, so the text after one Undo can only be compared
                    // between watcher and document. The second Undo returns to a text the model
                    // does know.
                    ASSERT_EQ(shadow->Text(), DocText(*doc));
                    ASSERT_TRUE(doc->Undo(caretLine, caretCol, sel));
                    ASSERT_EQ(DocText(*doc), before);
                    ASSERT_EQ(shadow->Text(), before);
                    // Undo does not go through Expect, so its notices are cleared here or the next
                    // edit would find them.
                    shadow->notices.clear();
                    break;
                }
            }
        }
        // Saving clears the flag, so a single notice can be expected only in a run without saves.
        // Each seed has a new watcher, hence one entry.
        if (saveEvery == 0) {
            EXPECT_EQ(shadow->modifiedNotices, std::vector<bool>{true})
                << "set once, never cleared";
        }
    }
}

// The same edits on a document backed by its file, its index cut into
// small parts; saved now and then (to its own file and to another), after
// which it is backed by the file written and goes on being edited there.
class FileBackedModel : public TextDocumentModel {
protected:
    void Start(const Lines& lines) override {
        shadow.reset();
        // The old document goes before its file is overwritten, since it may still read its lines
        // from there.
        doc.reset();
        model = lines;
        std::string text;
        // Line ends stand between the lines only; one after the last would load as a further empty
        // line.
        for (size_t i = 0; i < lines.size(); ++i) {
            text += lines[i] + (i + 1 < lines.size() ? "\n" : "");
        }
        textfile_test::WriteFile(dir_.File("doc.txt"), text);
        doc = backed_test::OpenIndexed(dir_.File("doc.txt"));
        ASSERT_TRUE(doc);
        // Without this check the test could pass on a document held in memory and prove nothing
        // about files.
        ASSERT_TRUE(doc->IsFileBacked());
        shadow = std::make_unique<Shadow>(*doc);
    }
    void SaveAndCheck(int step) override {
        const std::string path = dir_.File(step % 2 == 0 ? "doc.txt" : "other.txt");
        ASSERT_TRUE(doc->Save(path, LineEnd::Lf).Ok());
        std::string text;
        for (size_t i = 0; i < model.size(); ++i) {
            text += model[i] + (i + 1 < model.size() ? "\n" : "");
        }
        ASSERT_EQ(textfile_test::ReadFile(path), text);
        ASSERT_TRUE(backed_test::AllInFile(*doc));
        // The file was compared byte for byte above; this reads the text through the document,
        // which now rests on the new file.
        ASSERT_EQ(DocText(*doc), model);
    }

    // Held by the fixture, so the documents opened for all three seeds are indexed under the same
    // setting.
    const backed_test::IndexParts parts_{5, 7, 2};
    textfile_test::TempDir dir_;
};

TEST_F(FileBackedModel, RandomEditsSavesAndUndosMatchAStringModel) {
    RandomEdits(250);
}

TEST_F(TextDocumentModel, UndoOfOneEditGivesTheTextBackAndSavedClearsTheFlag) {
    Start({"alpha", "beta", "gamma"});
    // The order is first line, last line, first column, last column: from column 2 of "alpha" to
    // column 1 of "gamma". "al" and "amma" remain and are joined.
    TextRange range{0, 2, 2, 1};
    ASSERT_TRUE(doc->Delete(range));
    EXPECT_EQ(DocText(*doc), (Lines{"alamma"}));
    int32_t line = 0;
    int32_t col = 2;
    TextRange sel{0, 0, 2, 2};
    ASSERT_TRUE(doc->Undo(line, col, sel));
    EXPECT_EQ(DocText(*doc), (Lines{"alpha", "beta", "gamma"}));
    EXPECT_EQ(sel, (TextRange{0, 2, 2, 1})) << "the text put back is selected";
    EXPECT_EQ(shadow->Text(), DocText(*doc));

    // This only tells the document that it was saved, and with which line ends; the test writes no
    // file.
    doc->Saved(LineEnd::CrLf);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->Traits().lineEnd, LineEnd::CrLf);
    // The Undo above restored the first text but sent no notice of its own; the flag was cleared
    // by Saved alone.
    EXPECT_EQ(shadow->modifiedNotices, (std::vector<bool>{true, false}));
    // A refused edit tells nothing and leaves the flag alone.
    EXPECT_FALSE(doc->TypeChar(7, 0, 'x'));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(shadow->modifiedNotices.size(), 2u);
}

}  // namespace
