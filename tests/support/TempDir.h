// A fresh directory for a test's files: made under $TMPDIR (or /tmp), and
// for TempDir removed with everything in it.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Makes base/prefix-XXXXXX, base being $TMPDIR (or /tmp) unless given; its
// path, or an empty string when it cannot be made.
inline std::string MakeTempDir(const std::string& prefix, std::string base = {}) {
    if (base.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    }
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Removes path with everything in it, giving read-only directories that a
// test left behind their permissions back first. A link is never followed:
// one that leads out of the tree must not change a directory outside it.
inline void RemoveTempDir(const std::string& path) {
    if (path.empty()) {
        return;
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored)) {
        if (!entry.is_symlink(ignored) && entry.is_directory(ignored)) {
            ::chmod(entry.path().c_str(), S_IRWXU);
        }
    }
    ::chmod(path.c_str(), S_IRWXU);
    std::filesystem::remove_all(path, ignored);
}

// The names in directory dir, sorted.
inline std::vector<std::string> SortedNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Ends the test program when no directory can be made, so that no test
// writes its files beside the root.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "scrivo-test") : path_(MakeTempDir(prefix)) {
        if (path_.empty()) {
            std::perror("scrivo tests: no temporary directory");
            std::abort();
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() { RemoveTempDir(path_); }

    bool Ok() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // The names in the directory, sorted.
    std::vector<std::string> Names() const { return SortedNames(path_); }

private:
    std::string path_;
};
