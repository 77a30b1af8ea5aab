// The free-memory query: what the program may still allocate, the least of
// the system's available memory, its control group's room and its
// address-space limit.
#pragma once

#include <cstdint>
#include <string>

// Bytes of memory the program may still use: the least of MemAvailable, the
// room left in each memory control group the process belongs to (its own
// and every parent with a limit) and the address-space limit less the
// current size; a large value when none says. Cached briefly.
int64_t FreeMemory();

// Tests replace the measure with a fixed figure; a negative value restores
// the real query.
void SetFreeMemoryForTesting(int64_t bytes);

// The parts of FreeMemory, reading their files below root ("" for the real
// system, a directory tree for tests); kUnlimitedMemory where a part sets no
// bound.
inline constexpr int64_t kUnlimitedMemory = INT64_MAX / 2;
// MemAvailable of root/proc/meminfo.
int64_t MemAvailableBytes(const std::string& root);
// The least room (limit less usage, the reclaimable inactive file cache
// counted as free) of the memory control groups named in
// root/proc/self/cgroup (version 2, or version 1's memory controller), found
// through the mounts of root/proc/self/mountinfo, from the process's own
// group up to the mount's top.
int64_t CgroupFreeBytes(const std::string& root);
// RLIMIT_AS less VmSize of root/proc/self/status.
int64_t AddressSpaceFreeBytes(const std::string& root);
