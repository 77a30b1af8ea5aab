// File stamps from stat.
#include "platform/FileStamp.h"

#include <sys/stat.h>

namespace {

// Turns one stat call into a comparable stamp; an empty path or any stat failure, not just a
// missing file, gives the default stamp, whose exists is false.
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    FileStamp stamp;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        return stamp;
    }
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.mtimeNs =
        static_cast<int64_t>(st.st_mtim.tv_sec) * kNanosecondsPerSecond + st.st_mtim.tv_nsec;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    return stamp;
}
