// Drives from the kernel's table of mounts.
#include "grep/Drives.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace {

// File systems that hold no files of the user's.
constexpr std::array<std::string_view, 21> kKernelFileSystems = {
    "proc",    "sysfs",       "cgroup",   "cgroup2",    "devpts",   "mqueue",    "debugfs",
    "tracefs", "securityfs",  "pstore",   "bpf",        "configfs", "fusectl",   "hugetlbfs",
    "autofs",  "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",     "selinuxfs", "devtmpfs"};
// Matched as whole names, so "fuse.sshfs" has to be looked up before the general "fuse" prefix
// test in ParseMountInfo.
constexpr std::array<std::string_view, 8> kNetworkFileSystems = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "fuse.sshfs", "afs"};

// Mount points escape space, tab, newline and backslash as \ooo.
std::string Unescape(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Requires three characters after the backslash. If they are not all octal digits, the
        // backslash is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(),
                            [](char c) { return c >= '0' && c <= '7'; })) {
                // For \040 this is 0 * 64 + 4 * 8 + 0 = 32, a space.
                out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) |
                                         (digits[2] - '0'));
                // Moves to the last digit, and the loop's ++i then steps past it.
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

template <size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The kernel keeps an entry named "major:minor" here for each block device.
bool SysBlockExists(const std::string& majorMinor) {
    struct stat st {};
    return ::stat(("/sys/dev/block/" + majorMinor).c_str(), &st) == 0;
}

bool SysBlockRemovable(const std::string& majorMinor) {
    // A partition's own directory has no "removable"; its disk's has.
    for (const char* rel : {"/removable", "/../removable"}) {
        // The entry is a link, and ".." is resolved from its target. For a partition that leads to
        // the directory of its disk.
        std::ifstream in("/sys/dev/block/" + majorMinor + rel);
        int value = 0;
        // A missing file fails here and the next path is tried. The first value that can be read
        // decides.
        if (in >> value) {
            return value == 1;
        }
    }
    return false;
}

}  // namespace

// Works on the text alone and asks the two callbacks about devices, so it needs no real mounts.
// Either callback may be null: without isBlockDevice no drive becomes Fixed or Removable, and
// without isRemovable block devices count as Fixed.
std::vector<Drive> ParseMountInfo(std::string_view text, bool (*isBlockDevice)(const std::string&),
                                  bool (*isRemovable)(const std::string&)) {
    std::vector<Drive> drives;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        // Splitting at white space works because spaces inside a mount point are still escaped.
        for (std::string f; fields >> f;) {
            parts.push_back(f);
        }
        // id parent major:minor root mount-point options [optional...] - type source super
        const auto dash = std::find(parts.begin(), parts.end(), "-");
        // The number of optional fields varies, so the type is found from the dash. In "36 35 8:1
        // / /home rw shared:1 - ext4 /dev/sda1 rw" the dash is parts[7] and the type parts[8].
        // Shorter lines are skipped, which keeps the indexes below in range.
        if (parts.size() < 5 || dash == parts.end() || dash + 1 == parts.end()) {
            continue;
        }
        const std::string& majorMinor = parts[2];
        const std::string type = *(dash + 1);
        if (OneOf(kKernelFileSystems, type)) {
            continue;
        }
        Drive drive;
        drive.mountPoint = Unescape(parts[4]);
        // Tested first, because a disc is also a block device and would otherwise become Removable
        // or Fixed.
        if (type == "iso9660" || type == "udf") {
            drive.kind = DriveKind::Optical;
        } else if (OneOf(kNetworkFileSystems, type)) {
            drive.kind = DriveKind::Network;
        } else if (majorMinor.rfind("0:", 0) != 0 && isBlockDevice && isBlockDevice(majorMinor)) {
            drive.kind =
                isRemovable && isRemovable(majorMinor) ? DriveKind::Removable : DriveKind::Fixed;
        } else if (type.rfind("fuse", 0) == 0) {
            drive.kind = DriveKind::Other;
        } else {
            drive.kind = DriveKind::OtherLocal;
        }
        const auto same = std::find_if(drives.begin(), drives.end(), [&](const Drive& d) {
            return d.mountPoint == drive.mountPoint;
        });
        if (same != drives.end()) {
            // The later mount hides the earlier one, but the drive keeps its place in the list.
            same->kind = drive.kind;
        } else {
            drives.push_back(drive);
        }
    }
    return drives;
}

std::vector<Drive> SystemDrives() {
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    // If the file did not open, nothing is inserted and the text stays empty, which leads to the
    // fallback below.
    text << in.rdbuf();
    std::vector<Drive> drives = ParseMountInfo(text.str(), SysBlockExists, SysBlockRemovable);
    if (drives.empty()) {
        drives.push_back({"/", DriveKind::Fixed});
    }
    return drives;
}

// Compares every drive and returns an index into drives. With "/" and "/home", the path "/home/u"
// matches both and the longer "/home" wins.
int DriveOfPath(const std::vector<Drive>& drives, std::string_view path) {
    int best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < drives.size(); ++i) {
        const std::string& mp = drives[i].mountPoint;
        // The '/' after the mount point keeps "/mnt/ab" out of "/mnt/a". The root needs its own
        // case, as the character after it is already part of a name.
        const bool inside =
            path == mp || mp == "/" ||
            (path.size() > mp.size() && path.substr(0, mp.size()) == mp && path[mp.size()] == '/');
        // The prefix test matters for "/", which the line above accepts for any path: a relative
        // path is rejected here.
        if (inside && path.rfind(mp, 0) == 0 && (best < 0 || mp.size() > bestLength)) {
            best = static_cast<int>(i);
            bestLength = mp.size();
        }
    }
    return best;
}
