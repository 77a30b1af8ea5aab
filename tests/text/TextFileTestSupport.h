// Helpers for the text file tests: a temporary directory, whole-file reads and
// writes, stores built from and turned into vectors of strings.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Memory.h"
#include "support/TempDir.h"
#include "text/LineStore.h"

namespace textfile_test {

using ::TempDir;

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::optional<std::string> ReadFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    char buf[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (n < 0) {
        return std::nullopt;
    }
    return bytes;
}

// The lines of a store as strings; an empty line stored as "" instead of as no
// line breaks the store's invariant and fails the test.
inline std::vector<std::string> LinesOf(const LineStore& store) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(store.Count()));
    for (int32_t i = 0; i < store.Count(); ++i) {
        const char* s = store.Get(i);
        if (s && *s == '\0') {
            ADD_FAILURE() << "line " << i << " stored as an empty string";
        }
        lines.emplace_back(s ? s : "");
    }
    return lines;
}

inline std::unique_ptr<LineStore> StoreOf(const std::vector<std::string>& lines) {
    auto store = LineStore::Create(static_cast<int32_t>(lines.size()), 10);
    for (const auto& s : lines) {
        Line line = nullptr;
        EXPECT_TRUE(MakeLine(s.data(), s.size(), &line));
        store->Append(line);
    }
    return store;
}

// The lines a text splits into, by the plain rule: CR, LF and CR LF end a
// line, and the text after the last line end is the last line.
inline std::vector<std::string> ReferenceLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            cur += c;
        }
    }
    lines.push_back(cur);
    return lines;
}

// A deterministic text of lines of 0 .. maxLen characters with mixed line
// ends (CR LF mostly, some lone CR and LF); every byte is printable or a tab.
inline std::string MixedText(size_t bytes, unsigned seed, size_t maxLen) {
    std::string text;
    text.reserve(bytes + maxLen + 2);
    uint32_t x = seed * 2654435761u + 1;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    while (text.size() < bytes) {
        const size_t len = next() % (maxLen + 1);
        for (size_t i = 0; i < len; ++i) {
            const uint32_t r = next() % 96;
            text += r == 95 ? '\t' : static_cast<char>(' ' + r);
        }
        const uint32_t end = next() % 8;
        text += end == 0 ? "\r" : end == 1 ? "\n" : "\r\n";
    }
    text.resize(bytes);
    return text;
}

// Sets the free-memory figure for the lifetime of the object.
class FreeMemoryOverride {
public:
    explicit FreeMemoryOverride(int64_t bytes) { SetFreeMemoryForTesting(bytes); }
    FreeMemoryOverride(const FreeMemoryOverride&) = delete;
    FreeMemoryOverride& operator=(const FreeMemoryOverride&) = delete;
    ~FreeMemoryOverride() { SetFreeMemoryForTesting(-1); }
};

// Runs fn in a forked child and returns its exit code (-1 when it did not
// exit normally). With asUser, a child running as root first becomes an
// ordinary user so that permissions apply to it.
inline int RunInChild(const std::function<int()>& fn, bool asUser) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        if (asUser && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(100);
        }
        ::_exit(fn());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace textfile_test
