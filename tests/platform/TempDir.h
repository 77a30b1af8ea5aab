// A temporary directory for one test, removed with everything in it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Creates a directory of its own under TMPDIR, or under /tmp when that is unset or empty, and
// deletes the whole tree on destruction. Path() stays empty when mkdtemp fails, and the destructor
// then returns at once. Copying is deleted because two owners would delete the same tree.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = (base != nullptr && *base != '\0') ? base : "/tmp";
        pattern += "/scrivo-platform-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        if (path_.empty()) {
            return;
        }
        std::error_code ignored;
        // Tests may have made parts read-only; give them back first.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
            // The iterator enters a directory only on its next step, so this chmod comes before
            // its contents are listed.
            if (entry.is_directory(ignored)) {
                ::chmod(entry.path().c_str(), S_IRWXU);
            }
        }
        ::chmod(path_.c_str(), S_IRWXU);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
