// The free-memory query, read from /proc/meminfo and cached briefly because
// editing commands ask for it on every change.
#include "platform/Memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

namespace {

constexpr const char* kMemInfoPath = "/proc/meminfo";
constexpr const char* kAvailableKey = "MemAvailable:";
constexpr int64_t kBytesPerKilobyte = 1024;
// /proc/meminfo is about 1.5 KB; MemAvailable is on its third line.
constexpr size_t kMemInfoBuffer = 4096;
constexpr int64_t kCacheNanoseconds = 100'000'000;
constexpr int64_t kUnknownMemory = std::numeric_limits<int64_t>::max() / 2;
constexpr int kDecimalBase = 10;

std::atomic<int64_t> gTestOverride{-1};
std::atomic<int64_t> gCachedBytes{-1};
std::atomic<int64_t> gCachedAt{0};

int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t ReadMemAvailable() {
    const int fd = ::open(kMemInfoPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return kUnknownMemory;
    }
    char buffer[kMemInfoBuffer];
    size_t used = 0;
    while (used < sizeof buffer - 1) {
        const ssize_t got = ::read(fd, buffer + used, sizeof buffer - 1 - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        used += static_cast<size_t>(got);
    }
    ::close(fd);
    buffer[used] = '\0';

    const char* line = std::strstr(buffer, kAvailableKey);
    if (line == nullptr) {
        return kUnknownMemory;
    }
    const char* p = line + std::strlen(kAvailableKey);
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    int64_t kilobytes = 0;
    bool anyDigit = false;
    constexpr int64_t kMaxKilobytes = kUnknownMemory / kBytesPerKilobyte;
    while (*p >= '0' && *p <= '9') {
        anyDigit = true;
        if (kilobytes > kMaxKilobytes / kDecimalBase) {
            return kUnknownMemory;
        }
        kilobytes = kilobytes * kDecimalBase + (*p - '0');
        ++p;
    }
    if (!anyDigit) {
        return kUnknownMemory;
    }
    return kilobytes * kBytesPerKilobyte;
}

}  // namespace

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
    const int64_t bytes = ReadMemAvailable();
    gCachedBytes.store(bytes, std::memory_order_relaxed);
    gCachedAt.store(now, std::memory_order_relaxed);
    return bytes;
}

void SetFreeMemoryForTesting(int64_t bytes) {
    gTestOverride.store(bytes < 0 ? -1 : bytes, std::memory_order_relaxed);
}
