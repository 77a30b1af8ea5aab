// Copies with markers: made under names no one else can take, committed by
// the marker, found by the next start and cleared of what a killed process
// left half made.
#include "platform/MarkedCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/FileIo.h"
#include "platform/Paths.h"

namespace {

constexpr mode_t kCopyMode = 0600;
constexpr size_t kMaxMarkerBytes = 8192;  // a path and then some
constexpr int kDecimalBase = 10;
// The random part mkostemp makes is 6 characters; older copies were
// numbered. Anything longer is not one of ours.
constexpr size_t kMaxUniquePart = 16;
constexpr const char* kUniqueTemplate = "XXXXXX";

using Fd = FileDescriptor;

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') {
        dir.push_back('/');
    }
    return dir;
}

// What a directory entry is to FindMarkedCopies: the copy's name (without
// the marker suffix), its process, and whether the entry is the marker.
struct CopyName {
    std::string copy;
    pid_t pid = 0;
    bool marker = false;
};

// "<prefix><pid>-<letters and digits>" with or without the marker suffix;
// false for every other name.
bool ParseCopyName(const char* name, const char* prefix, CopyName& out) {
    const size_t prefixLength = std::strlen(prefix);
    if (std::strncmp(name, prefix, prefixLength) != 0) {
        return false;
    }
    std::string copy = name;
    const size_t suffixLength = std::strlen(kCopyMarkerSuffix);
    out.marker = copy.size() > suffixLength &&
                 copy.compare(copy.size() - suffixLength, suffixLength, kCopyMarkerSuffix) == 0;
    if (out.marker) {
        copy.resize(copy.size() - suffixLength);
    }
    const char* p = copy.c_str() + prefixLength;
    char* end = nullptr;
    const long pid = std::strtol(p, &end, kDecimalBase);
    if (end == p || *end != '-' || pid <= 0 || !std::isdigit(static_cast<unsigned char>(*p))) {
        return false;
    }
    const char* unique = end + 1;
    const size_t length = std::strlen(unique);
    if (length == 0 || length > kMaxUniquePart) {
        return false;
    }
    for (const char* q = unique; *q != '\0'; ++q) {
        if (!std::isalnum(static_cast<unsigned char>(*q))) {
            return false;
        }
    }
    out.copy = std::move(copy);
    out.pid = static_cast<pid_t>(pid);
    return true;
}

// A regular file of this user, not a link.
bool OwnRegularFile(int dirFd, const std::string& name) {
    struct stat st {};
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

// The path a marker names; empty when it cannot be read or names nothing.
std::string ReadMarker(int dirFd, const std::string& name) {
    const Fd fd(
        ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || st.st_size > static_cast<off_t>(kMaxMarkerBytes)) {
        return {};
    }
    std::string text(static_cast<size_t>(st.st_size), '\0');
    const ssize_t got = ReadFullyAt(fd.Get(), text.data(), text.size(), 0);
    if (got != st.st_size || text.find('\0') != std::string::npos) {
        return {};
    }
    return text;
}

// Whether a copy's marker and the copy itself are in the directory.
struct Presence {
    bool copy = false;
    bool marker = false;
};

void CollectFrom(const std::string& dir, const char* prefix, std::vector<MarkedCopyInfo>& found) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(d);
    std::map<std::string, Presence> copies;
    while (const dirent* entry = ::readdir(d)) {
        CopyName name;
        // This process looks before it makes a copy of its own, so a copy
        // under its id is one of an earlier process that had the same id.
        if (!ParseCopyName(entry->d_name, prefix, name) ||
            (name.pid != ::getpid() && ProcessRuns(name.pid)) ||
            !OwnRegularFile(dirFd, entry->d_name)) {
            continue;
        }
        Presence& presence = copies[name.copy];
        (name.marker ? presence.marker : presence.copy) = true;
    }
    for (const auto& [copy, presence] : copies) {
        const std::string marker = copy + kCopyMarkerSuffix;
        const std::string original = presence.marker ? ReadMarker(dirFd, marker) : std::string();
        if (presence.copy && !original.empty()) {
            found.push_back({original, WithSlash(dir) + copy, WithSlash(dir) + marker});
            continue;
        }
        // Its process ended before the marker was complete (the file the
        // copy was made of was not yet touched), or after the copy was done
        // with and its marker already gone.
        if (presence.marker) {
            ::unlinkat(dirFd, marker.c_str(), 0);
        }
        if (presence.copy) {
            ::unlinkat(dirFd, copy.c_str(), 0);
        }
    }
    ::closedir(d);
}

}  // namespace

bool ProcessRuns(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

std::vector<std::string> MarkedCopyDirectories() {
    std::vector<std::string> dirs;
    const std::string settings = SettingsDirectory();
    if (!settings.empty()) {
        dirs.push_back(settings);
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string temp = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
    if (temp != settings) {
        dirs.push_back(temp);
    }
    return dirs;
}

int CreateCopyFile(const std::string& dir, const char* prefix, FileDescriptor& fd,
                   std::string& name) {
    std::string path = WithSlash(dir) + prefix + std::to_string(::getpid()) + "-" + kUniqueTemplate;
    const int handle = ::mkostemp(path.data(), O_CLOEXEC);
    if (handle < 0) {
        return errno;
    }
    fd.Reset(handle);
    name = std::move(path);
    return 0;
}

int WriteCopyMarker(const std::string& copy, const std::string& original) {
    const std::string marker = copy + kCopyMarkerSuffix;
    Fd m(::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kCopyMode));
    if (m.Get() < 0) {
        return errno;
    }
    int error = WriteAllBytes(m.Get(), original.data(), original.size());
    if (error == 0 && ::fsync(m.Get()) != 0) {
        error = errno;
    }
    if (!m.Close() && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(marker.c_str());
        return error;
    }
    SyncDirectory(DirectoryPart(copy).value_or("."));
    return 0;
}

std::vector<MarkedCopyInfo> FindMarkedCopies(const char* prefix) {
    std::vector<MarkedCopyInfo> found;
    for (const std::string& dir : MarkedCopyDirectories()) {
        CollectFrom(dir, prefix, found);
    }
    return found;
}

void RemoveMarkedCopy(const MarkedCopyInfo& info) {
    if (!info.marker.empty()) {
        ::unlink(info.marker.c_str());
    }
    if (!info.copy.empty()) {
        ::unlink(info.copy.c_str());
    }
}
