// The free-memory query: its test override, and each of its measures read
// from a made-up /proc and /sys tree.
#include "platform/Memory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/TempDir.h"

namespace {

// The type is 64 bits wide so that products with it do not overflow a 32-bit int.
constexpr int64_t kMiB = 1024 * 1024;

// A forced value of 0 counts as a value; -1 lifts the override. The override outlasts the call
// that set it, so ending with -1 also leaves later tests in this process with the measured amount.
TEST(Memory, FreeMemoryIsPositiveAndCanBeForced) {
    EXPECT_GT(FreeMemory(), 0);
    SetFreeMemoryForTesting(12345);
    EXPECT_EQ(FreeMemory(), 12345);
    SetFreeMemoryForTesting(0);
    EXPECT_EQ(FreeMemory(), 0);
    SetFreeMemoryForTesting(-1);
    EXPECT_GT(FreeMemory(), 0);
}

// A tree of files below a temporary root.
void MakeTree(const std::string& root, const std::map<std::string, std::string>& files) {
    // The keys start with a slash, so root and key are joined as strings: the path operator "/"
    // would drop the root before an absolute path and reach for the real /proc and /sys. A file
    // that exists already is overwritten.
    for (const auto& [path, text] : files) {
        std::filesystem::create_directories(std::filesystem::path(root + path).parent_path());
        std::ofstream(root + path, std::ios::binary) << text;
    }
}

std::string Num(int64_t bytes) {
    return std::to_string(bytes) + "\n";
}

// The fourth field is the part of the hierarchy that is mounted, the fifth the place it is mounted
// at. Here the whole hierarchy is mounted, so a group's path can be appended to the mount point.
constexpr const char* kV2Mount =
    "30 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 rw\n";
// The cpu mount comes before the memory mount and has the same type, so the reader has to go by
// the controller named at the end of the line.
constexpr const char* kV1Mounts =
    "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";

// The files map goes from absolute paths, as a process would see them, to contents; expected is in
// bytes, with kUnlimitedMemory for no bound.
struct CgroupCase {
    const char* name;
    std::map<std::string, std::string> files;
    int64_t expected;
};

// At each level the room is the limit less the usage plus the inactive file cache, not below 0,
// and the smallest room counts.
TEST(Memory, CgroupRoomIsTheLeastAlongTheHierarchy) {
    const std::string v2 = "/sys/fs/cgroup/user/app/";
    const std::string v1 = "/sys/fs/cgroup/memory/jobs/one/";
    // In MiB, the first case gives 300 - 100 + 20 = 220. In the second the group itself has 200
    // left, but its parent only 150 - 120 = 30. Usage of 101 under a limit of 100 gives 0, not -1.
    // In the container case the mounted part "/box/7" is taken off the group's path, so the files
    // lie right at the mount point: 64 - 4 = 60. The v1 case gives 200 - 50 + 10 = 160, as the
    // huge limit at its root does not bind.
    const CgroupCase cases[] = {
        {"v2 own limit, inactive file cache counted as free",
         {{"/proc/self/cgroup", "0::/user/app\n"},
          {"/proc/self/mountinfo", kV2Mount},
          {v2 + "memory.max", Num(300 * kMiB)},
          {v2 + "memory.current", Num(100 * kMiB)},
          {v2 + "memory.stat", "anon 1\ninactive_file " + std::to_string(20 * kMiB) + "\n"}},
         220 * kMiB},
        {"v2 a parent's tighter limit",
         {{"/proc/self/cgroup", "0::/user/app\n"},
          {"/proc/self/mountinfo", kV2Mount},
          {v2 + "memory.max", Num(300 * kMiB)},
          {v2 + "memory.current", Num(100 * kMiB)},
          {"/sys/fs/cgroup/user/memory.max", Num(150 * kMiB)},
          {"/sys/fs/cgroup/user/memory.current", Num(120 * kMiB)}},
         30 * kMiB},
        {"v2 max everywhere",
         {{"/proc/self/cgroup", "0::/user/app\n"},
          {"/proc/self/mountinfo", kV2Mount},
          {v2 + "memory.max", "max\n"},
          {v2 + "memory.current", Num(100 * kMiB)}},
         kUnlimitedMemory},
        {"v2 usage above the limit",
         {{"/proc/self/cgroup", "0::/user/app\n"},
          {"/proc/self/mountinfo", kV2Mount},
          {v2 + "memory.max", Num(100 * kMiB)},
          {v2 + "memory.current", Num(101 * kMiB)}},
         0},
        {"v2 mounted at the group itself (a container)",
         {{"/proc/self/cgroup", "0::/box/7\n"},
          {"/proc/self/mountinfo", "30 23 0:26 /box/7 /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
          {"/sys/fs/cgroup/memory.max", Num(64 * kMiB)},
          {"/sys/fs/cgroup/memory.current", Num(4 * kMiB)}},
         60 * kMiB},
        {"v1 memory controller among others",
         {{"/proc/self/cgroup", "8:pids:/\n4:memory:/jobs/one\n1:cpu:/\n0::/\n"},
          {"/proc/self/mountinfo", kV1Mounts},
          {v1 + "memory.limit_in_bytes", Num(200 * kMiB)},
          {v1 + "memory.usage_in_bytes", Num(50 * kMiB)},
          {v1 + "memory.stat", "cache 5\ntotal_inactive_file " + std::to_string(10 * kMiB) + "\n"},
          {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
          {"/sys/fs/cgroup/memory/memory.usage_in_bytes", Num(900 * kMiB)}},
         160 * kMiB},
        {"garbage and missing files set no bound",
         {{"/proc/self/cgroup", "junk\n4:memory:relative\n0::/user/app\n"},
          {"/proc/self/mountinfo", "nonsense line\n" + std::string(kV2Mount)},
          {v2 + "memory.max", "-5\n"},
          {v2 + "memory.current", "lots\n"}},
         kUnlimitedMemory},
        {"no mount of the hierarchy", {{"/proc/self/cgroup", "0::/user/app\n"}}, kUnlimitedMemory},
    };
    for (const CgroupCase& c : cases) {
        // A new directory for each case keeps files of an earlier one, such as the parent's
        // tighter limit, from bounding the next.
        TempDir dir;
        MakeTree(dir.Path(), c.files);
        EXPECT_EQ(CgroupFreeBytes(dir.Path()), c.expected) << c.name;
    }
    EXPECT_EQ(CgroupFreeBytes("/nonexistent-root"), kUnlimitedMemory);
}

// The figure is in units of 1024 bytes, so 2048 kB is 2 MiB. The second tree overwrites the first
// file; without the MemAvailable line the total is not used in its place.
TEST(Memory, MemAvailableAndItsAbsence) {
    TempDir dir;
    MakeTree(dir.Path(),
             {{"/proc/meminfo", "MemTotal:  100 kB\nMemFree: 5 kB\nMemAvailable:    2048 kB\n"}});
    EXPECT_EQ(MemAvailableBytes(dir.Path()), 2 * kMiB);
    MakeTree(dir.Path(), {{"/proc/meminfo", "MemTotal:  100 kB\n"}});
    EXPECT_EQ(MemAvailableBytes(dir.Path()), kUnlimitedMemory);
}

// Under an address-space limit the room is the limit less the current size,
// and FreeMemory is no larger.
TEST(Memory, AddressSpaceLimitBoundsFreeMemory) {
    // The limit is set in a child so that it ends with it and does not squeeze the other tests.
    // The child reports through its exit code, since a failed expectation there would not be
    // counted in the parent.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (AddressSpaceFreeBytes("") != kUnlimitedMemory) {
            ::_exit(1);  // the tests run without an address-space limit
        }
        // A limit above the current size (large under the sanitizers).
        std::ifstream status("/proc/self/status");
        std::string line;
        int64_t sizeKb = -1;
        while (std::getline(status, line)) {
            // The prefix is 7 characters long; stoll skips the blanks after it and stops before
            // the unit.
            if (line.rfind("VmSize:", 0) == 0) {
                sizeKb = std::stoll(line.substr(7));
            }
        }
        if (sizeKb < 0) {
            ::_exit(5);
        }
        // VmSize is in kB. A size of 100000 kB gives 102400000 + 536870912 = 639270912 bytes.
        const int64_t cap = sizeKb * 1024 + 512 * kMiB;
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        // Just the soft limit is lowered; the hard one stays as getrlimit reported it.
        limit.rlim_cur = static_cast<rlim_t>(cap);
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            ::_exit(2);
        }
        // The child may have grown since its size was read, so the room can be a little under 512
        // MiB and is checked as a range.
        const int64_t room = AddressSpaceFreeBytes("");
        if (room <= 0 || room > 512 * kMiB) {
            ::_exit(3);
        }
        // An override inherited from the parent through fork would hide the measured value.
        SetFreeMemoryForTesting(-1);
        ::_exit(FreeMemory() <= room ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // A code other than 0 names the step that failed in the child.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
