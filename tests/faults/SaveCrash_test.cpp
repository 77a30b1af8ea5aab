// A save killed at random points: a rename save of a plain file and an
// in-place save of a file with a second link. After each kill the file
// holds the old or the new bytes, or a kept copy of the old bytes is found
// for the next start, and nothing else of the kept copy is left; the
// temporary files of the killed saves are removed by the next save in their
// directory.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/KeptCopy.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "text/LineStore.h"
#include "text/TextFile.h"

namespace {

constexpr int kKillPoints = 20;
constexpr int kNewLines = 200000;  // about 16 MB of text
constexpr size_t kLineLength = 78;

class SaveCrash : public ::testing::Test {
protected:
    void SetUp() override {
        // In memory where that is possible: without the cost of flushing to
        // a disk the kills fall on the writes rather than on the flushes.
        dir_ = MakeTempDir("scrivo-crash", ::access(kMemoryDir, W_OK) == 0 ? kMemoryDir : "");
        ASSERT_FALSE(dir_.empty());
        const std::string home = dir_ + "/home";
        ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
        const char* oldHome = std::getenv("SCRIVO_HOME");
        oldHome_ = oldHome != nullptr ? oldHome : "";
        ::setenv("SCRIVO_HOME", home.c_str(), 1);
        // Kept copies that do not fit into the settings directory go there.
        const std::string temp = dir_ + "/temp";
        ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
        const char* oldTemp = std::getenv("TMPDIR");
        oldTemp_ = oldTemp != nullptr ? oldTemp : "";
        ::setenv("TMPDIR", temp.c_str(), 1);
        store_ = LineStore::Create(kNewLines, 16);
        const std::string text(kLineLength, 'n');
        for (int i = 0; i < kNewLines; ++i) {
            Line line = nullptr;
            ASSERT_TRUE(MakeLine(text.data(), text.size(), &line));
            store_->Append(line);
        }
        newBytes_.reserve(kNewLines * (kLineLength + 2));
        for (int i = 0; i < kNewLines; ++i) {
            newBytes_ += (i > 0 ? "\r\n" : "") + text;
        }
        oldBytes_ = std::string(newBytes_.size() * 3 / 4, 'o');
    }
    void TearDown() override {
        ::setenv("SCRIVO_HOME", oldHome_.c_str(), 1);
        if (oldTemp_.empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", oldTemp_.c_str(), 1);
        }
        std::filesystem::remove_all(dir_);
    }
    static constexpr const char* kMemoryDir = "/dev/shm";

    // Starts a save of the document into target in a child and kills it
    // after delay (or lets it end when delay is negative); the time it ran.
    std::chrono::nanoseconds SaveInChild(const std::string& target,
                                         std::chrono::nanoseconds delay) const {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::_exit(SaveText(target.c_str(), store_.get(), nullptr) ? 0 : 1);
        }
        if (delay.count() >= 0) {
            const timespec pause{static_cast<time_t>(delay.count() / 1'000'000'000),
                                 static_cast<long>(delay.count() % 1'000'000'000)};
            ::nanosleep(&pause, nullptr);
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return std::chrono::steady_clock::now() - start;
    }

    void KillAtRandomPoints(bool inPlace) {
        const std::string target = dir_ + "/doc.txt";
        const std::string link = dir_ + "/link.txt";
        auto reset = [&] {
            std::filesystem::remove(target);
            std::filesystem::remove(link);
            WriteAll(target, oldBytes_);
            if (inPlace) {
                ASSERT_EQ(::link(target.c_str(), link.c_str()), 0);
            }
        };
        reset();
        const auto whole = SaveInChild(target, std::chrono::nanoseconds(-1));
        ASSERT_TRUE(ReadAll(target) == newBytes_) << "an uninterrupted save";
        std::mt19937 random(inPlace ? 17 : 29);
        std::uniform_int_distribution<int64_t> point(0, whole.count() * 6 / 5);
        int mixed = 0;
        for (int i = 0; i < kKillPoints; ++i) {
            reset();
            SaveInChild(target, std::chrono::nanoseconds(point(random)));
            const std::string now = ReadAll(target);
            const std::vector<KeptCopyInfo> kept = FindKeptCopies();
            if (now != oldBytes_ && now != newBytes_) {
                ++mixed;
                ASSERT_EQ(kept.size(), 1u) << "kill " << i << ": mixed bytes without a kept copy";
                EXPECT_EQ(kept[0].original, target);
                EXPECT_TRUE(ReadAll(kept[0].copy) == oldBytes_) << "kill " << i;
            }
            // A kill while the copy was being made leaves nothing behind
            // once the next start has looked.
            EXPECT_EQ(SortedNames(dir_ + "/home").size(), 2 * kept.size()) << "kill " << i;
            for (const KeptCopyInfo& info : kept) {
                EXPECT_EQ(info.original, target);
                RemoveKeptCopy(info);
            }
            if (inPlace) {
                EXPECT_TRUE(ReadAll(link) == now) << "kill " << i << ": the links parted";
            }
        }
        std::printf("%s save: %d of %d kills left mixed bytes with a kept copy\n",
                    inPlace ? "in-place" : "rename", mixed, kKillPoints);
        if (!inPlace) {
            EXPECT_EQ(mixed, 0) << "a rename save never mixes the bytes";
        }
        // The next save removes what the killed ones left.
        reset();
        SaveInChild(target, std::chrono::nanoseconds(-1));
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            if (entry.path().filename() == "home" || entry.path().filename() == "temp") {
                continue;
            }
            EXPECT_EQ(entry.path().filename().string().find(kSaveTempMarker), std::string::npos)
                << entry.path();
        }
    }

    std::string dir_;
    std::string oldHome_;
    std::string oldTemp_;
    std::unique_ptr<LineStore> store_;
    std::string newBytes_;
    std::string oldBytes_;
};

TEST_F(SaveCrash, RenameSaveKilledAtRandomPoints) {
    KillAtRandomPoints(false);
}

TEST_F(SaveCrash, InPlaceSaveKilledAtRandomPoints) {
    KillAtRandomPoints(true);
}

}  // namespace
