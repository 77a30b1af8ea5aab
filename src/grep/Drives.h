// The drives of the grep dialog: the mounted file systems that hold files,
// by mount point, each with the kind of picture it is shown with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The picture cell of a drive.
enum class DriveKind {
    Removable = 0,   // a removable block device
    Fixed = 1,       // a fixed block device
    Optical = 2,     // iso9660 or udf
    Network = 3,     // nfs, cifs, smb3, 9p, sshfs
    OtherLocal = 4,  // another local file system (tmpfs, overlay, ...)
    Other = 5,       // anything else
};
inline constexpr int kDriveKinds = 6;

struct Drive {
    std::string mountPoint;
    DriveKind kind = DriveKind::Other;
};

// The file systems of a mountinfo text (the format of /proc/self/mountinfo)
// that hold files, in the order listed, each mount point once (the last
// mount over it decides its kind); file systems of the kernel's own (proc,
// sysfs, cgroup, devpts and the like) are left out. isRemovable tells
// whether the block device "major:minor" is removable; blockDevice whether
// it is a block device at all.
std::vector<Drive> ParseMountInfo(std::string_view text,
                                  bool (*isBlockDevice)(const std::string& majorMinor),
                                  bool (*isRemovable)(const std::string& majorMinor));

// The drives of this system, from /proc/self/mountinfo and /sys/dev/block;
// "/" alone when the table cannot be read.
std::vector<Drive> SystemDrives();

// The drive whose mount point is the longest one containing path (a
// directory of it or the point itself); -1 when none does.
int DriveOfPath(const std::vector<Drive>& drives, std::string_view path);
