// The drives of the grep dialog from a table of mounts.
#include "grep/Drives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Replaces a query of the real system, so that the table alone decides the result. Only 0:99 is no
// block device, which makes /srv OtherLocal although btrfs on a block device would be a disk.
bool Block(const std::string& majorMinor) {
    return majorMinor != "0:99";
}
bool Removable(const std::string& majorMinor) {
    return majorMinor == "8:17";
}

TEST(Drives, MountInfoGivesTheFileSystemsWithTheirKinds) {
    // Thirteen mount rows give nine drives: proc, sysfs and devpts are left out, and the second
    // /tmp row adds no entry. The fields before the lone dash vary (shared:1, master:3 or none),
    // so the type has to be found from the dash, not by a fixed column. \040 is the octal escape
    // for a space.
    const char* const kTable =
        "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "22 21 0:20 / /proc rw - proc proc rw\n"
        "23 21 0:21 / /sys rw - sysfs sysfs rw\n"
        "24 21 0:22 / /dev/pts rw - devpts devpts rw\n"
        "25 21 0:23 / /tmp rw - tmpfs tmpfs rw\n"
        "26 21 8:17 / /media/usb\\040stick rw - vfat /dev/sdb1 rw\n"
        "27 21 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
        "28 21 0:40 / /net/home rw - nfs4 server:/home rw\n"
        "29 21 0:41 / /mnt/remote rw - fuse.sshfs host: rw\n"
        "30 21 0:42 / /mnt/fuse rw - fuse.other x rw\n"
        "31 21 0:99 / /srv rw master:3 - btrfs /dev/vdb rw\n"
        "32 21 8:1 /var /var rw - ext4 /dev/sda1 rw\n"
        "33 21 0:23 / /tmp rw - overlay overlay rw\n"
        "garbage line\n";
    const std::vector<Drive> drives = ParseMountInfo(kTable, Block, Removable);
    const std::vector<std::pair<std::string, DriveKind>> expected = {
        {"/", DriveKind::Fixed},
        {"/tmp", DriveKind::OtherLocal},
        {"/media/usb stick", DriveKind::Removable},
        {"/media/cd", DriveKind::Optical},
        {"/net/home", DriveKind::Network},
        {"/mnt/remote", DriveKind::Network},
        {"/mnt/fuse", DriveKind::Other},
        {"/srv", DriveKind::OtherLocal},
        {"/var", DriveKind::Fixed},
    };
    // Stops the test on a different count, since the loop indexes both lists together.
    ASSERT_EQ(drives.size(), expected.size());
    for (size_t i = 0; i < drives.size(); ++i) {
        EXPECT_EQ(drives[i].mountPoint, expected[i].first);
        EXPECT_EQ(drives[i].kind, expected[i].second) << drives[i].mountPoint;
    }
}

TEST(Drives, ThePathBelongsToTheLongestMountPointHoldingIt) {
    const std::vector<Drive> drives = {
        {"/", DriveKind::Fixed}, {"/home", DriveKind::Fixed}, {"/home/u/x", DriveKind::Other}};
    // The result is an index into the list. All three mounts hold this path, and the longest,
    // index 2, wins.
    EXPECT_EQ(DriveOfPath(drives, "/home/u/x/y"), 2);
    // Mount points match by whole path components: /home/u/xy begins with the characters of
    // /home/u/x but is not below it, so /home at index 1 holds it.
    EXPECT_EQ(DriveOfPath(drives, "/home/u/xy"), 1);
    EXPECT_EQ(DriveOfPath(drives, "/home"), 1);
    EXPECT_EQ(DriveOfPath(drives, "/homework"), 0);
    EXPECT_EQ(DriveOfPath({{"/mnt", DriveKind::Fixed}}, "/usr"), -1);
    EXPECT_FALSE(SystemDrives().empty());
}

}  // namespace
