// The free-memory query, cached briefly because editing commands ask for it
// on every change.
//
// A control group's room is its limit less its usage, where the usage
// counts the inactive file cache that the kernel reclaims before it kills:
// that cache is counted as free, as MemAvailable counts it.
#include "platform/Memory.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr int64_t kBytesPerKilobyte = 1024;
// /proc/self/mountinfo can hold hundreds of mounts; memory.stat is ~1.5 KB.
constexpr size_t kMaxProcFile = 1 << 20;
constexpr size_t kReadChunk = 4096;
constexpr int64_t kCacheNanoseconds = 100'000'000;
constexpr int kDecimalBase = 10;

std::atomic<int64_t> gTestOverride{-1};
std::atomic<int64_t> gCachedBytes{-1};
std::atomic<int64_t> gCachedAt{0};

int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The file's text (at most kMaxProcFile bytes); empty when it cannot be read.
std::string ReadText(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return text;
    }
    while (text.size() < kMaxProcFile) {
        const size_t used = text.size();
        text.resize(used + kReadChunk);
        const ssize_t got = ::read(fd, text.data() + used, kReadChunk);
        if (got < 0 && errno == EINTR) {
            text.resize(used);
            continue;
        }
        text.resize(used + static_cast<size_t>(got > 0 ? got : 0));
        if (got <= 0) {
            break;
        }
    }
    ::close(fd);
    return text;
}

// A decimal number at the start of text (after blanks); false when there is
// none or it overflows.
bool ParseNumber(std::string_view text, int64_t& value) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    value = 0;
    const size_t first = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        if (value > (INT64_MAX - digit) / kDecimalBase) {
            return false;
        }
        value = value * kDecimalBase + digit;
    }
    return at > first;
}

// The lines of text.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The value of "key <number>" (or "key: <number> kB") in a keyed file.
bool KeyedValue(std::string_view text, std::string_view key, int64_t& value) {
    for (std::string_view line : Lines(text)) {
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            (line[key.size()] == ' ' || line[key.size()] == '\t' || line[key.size()] == ':')) {
            return ParseNumber(line.substr(key.size() + (line[key.size()] == ':' ? 1 : 0)), value);
        }
    }
    return false;
}

// Limits at or above this (version 1 writes "no limit" as a page-rounded
// INT64_MAX) mean none.
constexpr int64_t kNoLimitFloor = INT64_MAX / 4;

// A group directory's room; kUnlimitedMemory when it sets no limit or does
// not say.
int64_t GroupRoom(const std::string& dir, bool version2) {
    const std::string limitText =
        ReadText(dir + (version2 ? "/memory.max" : "/memory.limit_in_bytes"));
    int64_t limit = 0;
    if (!ParseNumber(limitText, limit) || limit >= kNoLimitFloor) {
        return kUnlimitedMemory;  // "max", missing, or unreadable
    }
    int64_t usage = 0;
    if (!ParseNumber(ReadText(dir + (version2 ? "/memory.current" : "/memory.usage_in_bytes")),
                     usage)) {
        return kUnlimitedMemory;
    }
    int64_t inactive = 0;
    const std::string stat = ReadText(dir + "/memory.stat");
    if (!KeyedValue(stat, version2 ? "inactive_file" : "total_inactive_file", inactive)) {
        inactive = 0;
    }
    inactive = std::clamp<int64_t>(inactive, 0, usage);
    const int64_t used = usage - inactive;
    return limit > used ? limit - used : 0;
}

// Mount point and mounted root of a cgroup file system in mountinfo lines:
// "id parent major:minor root mountpoint options [optional...] - type source super".
struct CgroupMount {
    std::string root;
    std::string point;
};

bool IsOctal(char ch) {
    return ch >= '0' && ch <= '7';
}

// Octal escapes of mountinfo ("\040" for a blank) undone.
std::string Unescape(std::string_view field) {
    constexpr int kOctal = 8;
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
            IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
            const int value = ((field[i + 1] - '0') * kOctal + (field[i + 2] - '0')) * kOctal +
                              (field[i + 3] - '0');
            out.push_back(static_cast<char>(value));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = line.find(' ', at);
        const size_t stop = end == std::string_view::npos ? line.size() : end;
        if (stop > at) {
            fields.push_back(line.substr(at, stop - at));
        }
        at = stop + 1;
    }
    return fields;
}

bool HasOption(std::string_view options, std::string_view wanted) {
    size_t at = 0;
    while (at <= options.size()) {
        const size_t end = options.find(',', at);
        const size_t stop = end == std::string_view::npos ? options.size() : end;
        if (options.substr(at, stop - at) == wanted) {
            return true;
        }
        at = stop + 1;
    }
    return false;
}

// The mounts of the version 2 hierarchy, or of version 1's memory controller.
std::vector<CgroupMount> FindMounts(std::string_view mountInfo, bool version2) {
    std::vector<CgroupMount> mounts;
    for (std::string_view line : Lines(mountInfo)) {
        const std::vector<std::string_view> f = Fields(line);
        size_t dash = 0;
        while (dash < f.size() && f[dash] != "-") {
            ++dash;
        }
        if (dash < 5 || dash + 3 > f.size()) {
            continue;
        }
        const std::string_view type = f[dash + 1];
        const bool wanted =
            version2 ? type == "cgroup2" : type == "cgroup" && HasOption(f[dash + 3], "memory");
        if (wanted) {
            mounts.push_back({Unescape(f[3]), Unescape(f[4])});
        }
    }
    return mounts;
}

// The room of the group at path (as /proc/self/cgroup names it) and of its
// parents below each mount that shows it.
int64_t HierarchyRoom(const std::string& root, const std::vector<CgroupMount>& mounts,
                      const std::string& path, bool version2) {
    int64_t least = kUnlimitedMemory;
    for (const CgroupMount& mount : mounts) {
        // The mount shows the part of the hierarchy below its root.
        std::string relative;
        if (mount.root == "/") {
            relative = path;
        } else if (path.compare(0, mount.root.size(), mount.root) == 0 &&
                   (path.size() == mount.root.size() || path[mount.root.size()] == '/')) {
            relative = path.substr(mount.root.size());
        } else {
            continue;
        }
        std::string dir = root + mount.point + relative;
        const std::string top = root + mount.point;
        for (;;) {
            while (dir.size() > top.size() && dir.back() == '/') {
                dir.pop_back();
            }
            least = std::min(least, GroupRoom(dir, version2));
            if (dir.size() <= top.size()) {
                break;
            }
            dir.erase(dir.rfind('/'));
        }
    }
    return least;
}

}  // namespace

int64_t MemAvailableBytes(const std::string& root) {
    int64_t kilobytes = 0;
    if (!KeyedValue(ReadText(root + "/proc/meminfo"), "MemAvailable", kilobytes) ||
        kilobytes > kUnlimitedMemory / kBytesPerKilobyte) {
        return kUnlimitedMemory;
    }
    return kilobytes * kBytesPerKilobyte;
}

int64_t CgroupFreeBytes(const std::string& root) {
    const std::string groups = ReadText(root + "/proc/self/cgroup");
    if (groups.empty()) {
        return kUnlimitedMemory;
    }
    const std::string mountInfo = ReadText(root + "/proc/self/mountinfo");
    int64_t least = kUnlimitedMemory;
    for (std::string_view line : Lines(groups)) {
        // "id:controllers:path"; version 2 has id 0 and no controllers.
        const size_t first = line.find(':');
        const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) {
            continue;
        }
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string path(line.substr(second + 1));
        if (path.empty() || path[0] != '/') {
            continue;
        }
        const bool version2 = line.substr(0, first) == "0" && controllers.empty();
        if (!version2 && !HasOption(controllers, "memory")) {
            continue;
        }
        least =
            std::min(least, HierarchyRoom(root, FindMounts(mountInfo, version2), path, version2));
    }
    return least;
}

int64_t AddressSpaceFreeBytes(const std::string& root) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= static_cast<rlim_t>(kUnlimitedMemory)) {
        return kUnlimitedMemory;
    }
    int64_t kilobytes = 0;
    if (!KeyedValue(ReadText(root + "/proc/self/status"), "VmSize", kilobytes) ||
        kilobytes > kUnlimitedMemory / kBytesPerKilobyte) {
        return kUnlimitedMemory;
    }
    const auto cap = static_cast<int64_t>(limit.rlim_cur);
    const int64_t size = kilobytes * kBytesPerKilobyte;
    return cap > size ? cap - size : 0;
}

int64_t FreeMemory() {
    const int64_t forced = gTestOverride.load(std::memory_order_relaxed);
    if (forced >= 0) {
        return forced;
    }
    const int64_t now = NowNanoseconds();
    const int64_t cached = gCachedBytes.load(std::memory_order_relaxed);
    if (cached >= 0 && now - gCachedAt.load(std::memory_order_relaxed) < kCacheNanoseconds) {
        return cached;
    }
    const int64_t bytes =
        std::min({MemAvailableBytes(""), CgroupFreeBytes(""), AddressSpaceFreeBytes("")});
    gCachedBytes.store(bytes, std::memory_order_relaxed);
    gCachedAt.store(now, std::memory_order_relaxed);
    return bytes;
}

void SetFreeMemoryForTesting(int64_t bytes) {
    gTestOverride.store(bytes < 0 ? -1 : bytes, std::memory_order_relaxed);
    gCachedBytes.store(-1, std::memory_order_relaxed);  // the next query measures again
}
