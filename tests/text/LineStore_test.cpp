// LineStore: growth, index checks, ownership.
#include "text/LineStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The caller owns the new line until a store takes it or DropLine frees it. out starts as nullptr,
// so it has a defined value before MakeLine writes to it.
Line L(const char* s) {
    Line out = nullptr;
    MakeLine(s, std::strlen(s), &out);
    return out;
}

TEST(LineStore, GrowsLinearlyByGrowBy) {
    auto store = LineStore::Create(2, 3);
    ASSERT_TRUE(store);
    // Two lines fill the two slots; the third needs one step of 3, so the capacity becomes 2 + 3 =
    // 5. Doubling would give 4.
    for (int i = 0; i < 3; ++i) {
        store->Append(L("x"));
    }
    EXPECT_EQ(store->Capacity(), 5);
    EXPECT_EQ(store->Count(), 3);
}

// Taking another store's lines keeps their order over more slots than one
// step of the copy moves, and leaves the other store empty.
TEST(LineStore, TakeLinesOfMovesEveryLineInOrder) {
    constexpr int32_t kTaken = 150000;  // more than two steps of the copy
    auto store = LineStore::Create(2, 5);
    auto other = LineStore::Create(kTaken, 1);
    ASSERT_TRUE(store && other);
    // These two lines, one of them without text, come first, so taken line i has to arrive at i +
    // 2.
    store->Append(L("first"));
    store->Append(nullptr);
    for (int32_t i = 0; i < kTaken; ++i) {
        // A line holds its own index as text, so a lost or swapped one shows up at once. Indexes
        // 0, 3, 6 and so on hold no line, and those slots must move along too.
        other->Append(i % 3 == 0 ? nullptr : L(std::to_string(i).c_str()));
    }
    ASSERT_TRUE(store->TakeLinesOf(*other));
    EXPECT_EQ(other->Count(), 0);
    ASSERT_EQ(store->Count(), kTaken + 2);
    EXPECT_STREQ(store->Get(0), "first");
    for (int32_t i = 0; i < kTaken; ++i) {
        const char* line = store->Get(i + 2);
        if (i % 3 == 0) {
            ASSERT_EQ(line, nullptr) << i;
        } else {
            ASSERT_STREQ(line, std::to_string(i).c_str());
        }
    }
    EXPECT_TRUE(store->TakeLinesOf(*other));  // nothing to take
    EXPECT_EQ(store->Count(), kTaken + 2);
}

TEST(LineStore, IndexErrors) {
    auto store = LineStore::Create(0, 4);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Capacity(), 0);
    store->Append(L("a"));
    EXPECT_EQ(store->Capacity(), 4);
    // Reading at Count(), here 1, is allowed and gives no line without an error. A negative index
    // also gives nullptr but sets the error, so the return value alone cannot tell the two apart.
    EXPECT_EQ(store->LineAt(1), nullptr);
    EXPECT_EQ(store->ErrorCode(), 0);
    EXPECT_EQ(store->LineAt(-1), nullptr);
    EXPECT_EQ(store->ErrorCode(), kStoreNegativeIndex);
    EXPECT_EQ(store->ErrorInfo(), -1);
    Line b = L("b");
    // With one line in the store, 1 is the highest position to insert at. The refused b stays with
    // the caller, which is why it is dropped below.
    store->InsertAt(2, b);
    EXPECT_EQ(store->ErrorCode(), kStoreIndexTooHigh);
    EXPECT_EQ(store->Count(), 1);
    DropLine(b);
}
}  // namespace

namespace {

// Counts the lines it is asked to free and can be told to refuse growth.
class ProbeStore : public LineStore {
public:
    ProbeStore() : LineStore(2) {}
    // Counts first, then lets the base class release the line, so the probe changes nothing about
    // ownership.
    void FreeLine(Line line) override {
        ++freed;
        LineStore::FreeLine(line);
    }
    // Only a size above the present capacity is refused; equal or smaller ones still reach
    // LineStore. The store's own growth comes through this override, so the flag also stops
    // InsertAt and InsertEmpty.
    bool SetCapacity(int32_t n) override {
        return refuseGrowth && n > Capacity() ? false : LineStore::SetCapacity(n);
    }
    int freed = 0;
    bool refuseGrowth = false;
};

TEST(LineStore, RemoveAndReplace) {
    auto store = LineStore::Create(4, 4);
    // An empty store reports kStoreEmpty for index 0, not an index that is too high.
    store->RemoveAt(0);
    EXPECT_EQ(store->ErrorCode(), kStoreEmpty);
    store->ReplaceAt(0, nullptr);
    EXPECT_EQ(store->ErrorCode(), kStoreEmpty);
    Line a = L("a");
    Line b = L("b");
    store->Append(a);
    store->Append(nullptr);
    store->Append(b);
    // Index 3 equals Count() here. LineAt accepts that position, but RemoveAt needs a line that
    // exists.
    store->RemoveAt(3);
    EXPECT_EQ(store->ErrorCode(), kStoreIndexTooHigh);
    store->RemoveAt(2);  // not freed: the caller has it
    EXPECT_EQ(store->Count(), 2);
    EXPECT_EQ(store->LineAt(2), nullptr);
    EXPECT_EQ(store->ErrorCode(), 0);
    // b was only taken out, so the same pointer can go back in, this time over the slot without a
    // line. Nothing is lost by the replacement.
    store->ReplaceAt(1, b);
    EXPECT_EQ(store->IndexOf(b), 1);
    EXPECT_EQ(store->IndexOf(a), 0);
    // Inserting at the front moves the later lines up by one, so b goes from 1 to 2.
    store->InsertAt(0, L("first"));
    EXPECT_STREQ(store->Get(0), "first");
    EXPECT_EQ(store->IndexOf(b), 2);
    EXPECT_EQ(store->LengthAt(0), 5u);
}

TEST(LineStore, DetachFreesNothingFreeAllFreesEveryLine) {
    Line kept[2] = {L("x"), L("y")};
    {
        ProbeStore store;
        store.Append(kept[0]);
        store.Append(nullptr);
        store.Append(kept[1]);
        // Detach gives the lines up without freeing them. The pointers in kept therefore outlive
        // this store and can go into the second one below.
        store.Detach();
        EXPECT_EQ(store.Count(), 0);
        EXPECT_EQ(store.freed, 0);
    }
    ProbeStore store;
    store.Append(kept[0]);
    store.Append(nullptr);
    store.Append(kept[1]);
    store.FreeAll();
    // Three slots but two calls: a slot without a line is not passed to FreeLine.
    EXPECT_EQ(store.freed, 2);
    EXPECT_EQ(store.Count(), 0);
}

TEST(LineStore, FailedGrowthKeepsTheLines) {
    ProbeStore store;
    Line a = L("a");
    Line b = L("b");
    Line c = L("c");
    // Two lines fill the capacity of 2 exactly, so the next insertion cannot succeed without
    // growing.
    store.Append(a);
    store.Append(b);
    EXPECT_EQ(store.Capacity(), 2);
    store.refuseGrowth = true;
    store.InsertAt(0, c);
    EXPECT_EQ(store.ErrorCode(), kStoreCannotGrow);
    EXPECT_EQ(store.ErrorInfo(), 4);
    EXPECT_EQ(store.Count(), 2);
    // The pointers are compared, not the texts: a refused insertion at 0 must not have shifted a
    // and b before it found that there was no room.
    EXPECT_EQ(store.Get(0), a);
    EXPECT_EQ(store.Get(1), b);
    DropLine(c);
    // With the flag off, the refusals that follow are LineStore's own.
    store.refuseGrowth = false;
    EXPECT_FALSE(store.SetCapacity(1));  // never below Count: the lines would lose their slots
    EXPECT_FALSE(store.SetCapacity(0));
    EXPECT_EQ(store.Capacity(), 2);
}

}  // namespace

namespace {

// A slot without a line becomes "-", while a stored empty string would come out as "". The
// comparisons can thus tell the two apart.
std::vector<std::string> Texts(const LineStore& store) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < store.Count(); ++i) {
        out.emplace_back(store.Get(i) ? store.Get(i) : "-");
    }
    return out;
}

TEST(LineStore, InsertEmptyAndRemoveRange) {
    auto store = LineStore::Create(2, 3);
    store->Append(L("a"));
    store->Append(L("b"));
    ASSERT_TRUE(store->InsertEmpty(1, 4));  // 6 lines need two growth steps
    // One step gives 2 + 3 = 5, too few for 6 lines; the second gives 8.
    EXPECT_EQ(store->Capacity(), 8);
    EXPECT_EQ(Texts(*store), (std::vector<std::string>{"a", "-", "-", "-", "-", "b"}));
    Line x = L("x");
    store->ReplaceAt(2, x);
    // The second argument is a number of lines, not an end index: slots 1 and 2 go, an empty one
    // and x.
    store->RemoveRange(1, 2);  // x is handed back, not freed
    EXPECT_EQ(Texts(*store), (std::vector<std::string>{"a", "-", "-", "b"}));
    DropLine(x);
    EXPECT_EQ(store->LineAt(4), nullptr);
    EXPECT_EQ(store->ErrorCode(), 0);

    // With four lines, position 4 would still be allowed for an insertion; 5 is past it.
    EXPECT_FALSE(store->InsertEmpty(5, 1));
    EXPECT_EQ(store->ErrorCode(), kStoreIndexTooHigh);
    // The start is valid, but 2 + 3 = 5 runs past the four lines, so the whole call is refused and
    // none are removed.
    store->RemoveRange(2, 3);
    EXPECT_EQ(store->ErrorCode(), kStoreIndexTooHigh);
    store->RemoveRange(-1, 1);
    EXPECT_EQ(store->ErrorCode(), kStoreNegativeIndex);
    EXPECT_EQ(store->Count(), 4);
}

TEST(LineStore, InsertEmptyThatCannotGrowChangesNothing) {
    ProbeStore store;
    store.Append(L("a"));
    store.refuseGrowth = true;
    // Six lines do not fit into two slots. The refusal has to come before "a" is moved to make
    // room.
    EXPECT_FALSE(store.InsertEmpty(0, 5));
    EXPECT_EQ(store.ErrorCode(), kStoreCannotGrow);
    EXPECT_EQ(store.Count(), 1);
    EXPECT_STREQ(store.Get(0), "a");
}

}  // namespace

namespace {

// The free slots lie in one gap that follows the edits; whatever the order
// of insertions, removals, block moves and resizes, and wherever they fall,
// the store holds the lines a vector would.
TEST(LineStore, TheGapFollowsEditsAnywhereLikeAVector) {
    // The fixed seed repeats the same edits on each run, so a failing step number can be
    // reproduced.
    std::mt19937 rng(3);
    auto store = LineStore::Create(0, 7);
    std::vector<std::string> model;
    // About a quarter of the texts are empty, which stands for no line in the store. The others
    // are numbers and so have at least one digit.
    auto text = [&rng] { return rng() % 4 == 0 ? std::string() : std::to_string(rng() % 100000); };
    auto line = [](const std::string& s) { return s.empty() ? nullptr : L(s.c_str()); };
    for (int step = 0; step < 6000; ++step) {
        const auto count = static_cast<int32_t>(model.size());
        // The position may equal count, which suits insertions; the cases that need an existing
        // line check for it.
        const auto at = static_cast<int32_t>(rng() % (model.size() + 1));
        switch (rng() % 8) {
            case 0:
            case 1: {
                const std::string s = text();
                store->InsertAt(at, line(s));
                model.insert(model.begin() + at, s);
                break;
            }
            case 2:
                if (count > 0 && at < count) {
                    // RemoveAt does not free, so the line is dropped while its slot can still be
                    // found.
                    DropLine(store->SlotAt(at));
                    store->RemoveAt(at);
                    model.erase(model.begin() + at);
                }
                break;
            case 3: {
                const auto n = static_cast<int32_t>(rng() % 20);
                ASSERT_TRUE(store->InsertEmpty(at, n));
                model.insert(model.begin() + at, static_cast<size_t>(n), std::string());
                break;
            }
            case 4: {
                // The block is cut to the lines left: count 10, at 7 and a draw of 15 give 3. At
                // the end of the store it becomes 0, and RemoveRange is then called with nothing
                // to remove.
                const int32_t n = std::min<int32_t>(static_cast<int32_t>(rng() % 20), count - at);
                for (int32_t k = 0; k < n; ++k) {
                    DropLine(store->SlotAt(at + k));
                }
                store->RemoveRange(at, n);
                model.erase(model.begin() + at, model.begin() + at + std::max(n, 0));
                break;
            }
            case 5:
                if (at < count) {
                    const std::string s = text();
                    DropLine(store->SlotAt(at));
                    store->ReplaceAt(at, line(s));
                    model[static_cast<size_t>(at)] = s;
                }
                break;
            case 6: {
                // Some lines appended at once, then others taken from a store.
                std::vector<Line> lines;
                std::vector<std::string> appended;
                std::vector<std::string> taken;
                auto other = LineStore::Create(2, 3);
                for (int k = static_cast<int>(rng() % 30); k > 0; --k) {
                    const std::string s = text();
                    if (rng() % 2 == 0) {
                        lines.push_back(line(s));
                        appended.push_back(s);
                    } else {
                        other->Append(line(s));
                        taken.push_back(s);
                    }
                }
                // Ownership passes to the store, as the vector holds bare pointers. Either batch
                // may be empty and the calls must still succeed. The order of the two calls is the
                // order in which the model grows below.
                ASSERT_TRUE(store->AppendLines(lines.data(), static_cast<int32_t>(lines.size())));
                ASSERT_TRUE(store->TakeLinesOf(*other));
                model.insert(model.end(), appended.begin(), appended.end());
                model.insert(model.end(), taken.begin(), taken.end());
                break;
            }
            default:
                // The new capacity is Count() to Count() + 8, as less would be refused. An
                // addition of 0 leaves no free slot, so the next insertion has to grow.
                ASSERT_TRUE(store->SetCapacity(store->Count() + static_cast<int32_t>(rng() % 9)));
                break;
        }
        // Comparing every line is costly, so it is done on each 97th step and on the last 49.
        if (step % 97 == 0 || step > 5950) {
            ASSERT_EQ(Texts(*store), [&] {
                std::vector<std::string> out;
                for (const std::string& s : model) {
                    out.push_back(s.empty() ? "-" : s);
                }
                return out;
            }()) << step;
            // The slot behind the last line may be part of the gap; whatever an edit left there
            // must not be returned.
            ASSERT_EQ(store->LineAt(store->Count()), nullptr);
        }
    }
    EXPECT_EQ(store->Count(), static_cast<int32_t>(model.size()));
    for (int32_t i = 0; i < store->Count(); ++i) {
        ASSERT_EQ(store->LengthAt(i), model[static_cast<size_t>(i)].size());
        // Lines without text are left out, since many slots can hold nullptr. Two lines may have
        // equal texts, so the search has to go by pointer to give i.
        if (i % 101 == 0 && !model[static_cast<size_t>(i)].empty()) {
            ASSERT_EQ(store->IndexOf(store->SlotAt(i)), i);
        }
    }
}

}  // namespace
