// A temporary home for one installer test: HOME, the XDG directories and
// SCRIVO_HOME all point into it, and files are made and read there.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "support/TempDir.h"

class SetupHome {
public:
    SetupHome() {
        root_ = MakeTempDir("scrivo-setup");
        for (const char* dir :
             {"home", "home/.config", "home/.local", "home/.local/share", "run"}) {
            ::mkdir((root_ + "/" + dir).c_str(), S_IRWXU);
        }
        Set("HOME", root_ + "/home");
        Set("XDG_CONFIG_HOME", root_ + "/home/.config");
        Set("XDG_DATA_HOME", root_ + "/home/.local/share");
        Set("XDG_RUNTIME_DIR", root_ + "/run");
        Set("SCRIVO_HOME", root_ + "/home/.config/scrivo");
    }
    SetupHome(const SetupHome&) = delete;
    SetupHome& operator=(const SetupHome&) = delete;
    ~SetupHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = Path(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool Exists(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }
    // The names in a directory, sorted.
    static std::vector<std::string> Names(const std::string& dir) {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& e : std::filesystem::directory_iterator(dir, ignored)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    static void Set(const char* name, const std::string& value) {
        ::setenv(name, value.c_str(), 1);
    }

    std::string root_;
};

// Bytes that compress a little and differ from line to line.
inline std::string SampleText(size_t size) {
    std::string text;
    text.reserve(size);
    for (size_t i = 0; text.size() < size; ++i) {
        text += "line " + std::to_string(i * 7919 % 100003) + " of the sample\r\n";
    }
    text.resize(size);
    return text;
}

// Compresses the file at path with the SZDD compressor into path + "_"
// (the compressor's own naming) and returns that name; empty when the
// compressor is missing or fails.
inline std::string Compress(const std::string& path) {
    const std::string command = "mscompress '" + path + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    return path + "_";
}

// Stores ch as the last character of the original name in an SZDD header.
inline void StoreMissingChar(const std::string& path, char ch) {
    constexpr std::streamoff kMissingCharOffset = 9;
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(kMissingCharOffset);
    f.put(ch);
}
