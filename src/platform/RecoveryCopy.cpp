// Recovery copies: one pair of files per process, written under names of its
// own and committed by the marker.
#include "platform/RecoveryCopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "platform/Paths.h"
#include "platform/ProfileFile.h"

namespace {

constexpr mode_t kCopyMode = 0600;

// The copy of earlier releases, when the settings file still names it,
// made a copy of the present kind: renamed to a name of this process's own
// with its marker beside it, so that it is offered, kept or removed as every
// other copy is. The name is taken out of the settings file. The copy under
// its old name when it cannot be renamed.
std::optional<RecoveryCopyInfo> TakeOldRecoveryCopy() {
    ProfileFile settings;
    if (settings.Load(SettingsFilePath()) != ProfileFile::LoadStatus::Loaded) {
        return std::nullopt;
    }
    const std::optional<std::string> original = settings.Find(kRecoverySection, kRecoveryKey);
    if (!original) {
        return std::nullopt;
    }
    const std::string old = RecoveryFilePath();
    struct stat st {};
    std::optional<RecoveryCopyInfo> found;
    if (!original->empty() && ::lstat(old.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid()) {
        found = RecoveryCopyInfo{*original, old, {}};
        FileDescriptor fd;
        std::string copy;
        if (CreateCopyFile(SettingsDirectory(), kRecoveryCopyPrefix, fd, copy) == 0) {
            if (::rename(old.c_str(), copy.c_str()) != 0) {
                ::unlink(copy.c_str());  // the empty file made for it
            } else if (WriteCopyMarker(copy, *original) == 0) {
                ::chmod(copy.c_str(), kCopyMode);  // it was made 0644
                found.reset();                     // found with the others
            } else if (::rename(copy.c_str(), old.c_str()) != 0) {
                found->copy = copy;
            }
        }
    }
    settings.DeleteSection(kRecoverySection);
    settings.Save();
    return found;
}

}  // namespace

std::string RecoveryFilePath() {
    std::string dir = SettingsDirectory();
    if (dir.empty() || dir.back() != '/') {
        dir.push_back('/');
    }
    return dir + kRecoveryFileName;
}

std::string KeepRecoveryCopy(const std::string& original,
                             const std::function<bool(const std::string& path)>& write) {
    for (const std::string& dir : MarkedCopyDirectories()) {
        FileDescriptor fd;
        std::string copy;
        if (CreateCopyFile(dir, kRecoveryCopyPrefix, fd, copy) != 0) {
            continue;
        }
        fd.Close();
        if (write(copy) && WriteCopyMarker(copy, original) == 0) {
            std::fprintf(stderr, "scrivo: the unsaved text of %s is kept in %s\n", original.c_str(),
                         copy.c_str());
            return copy;
        }
        ::unlink(copy.c_str());
    }
    std::fprintf(stderr, "scrivo: the unsaved text of %s could not be kept\n", original.c_str());
    return {};
}

std::vector<RecoveryCopyInfo> FindRecoveryCopies() {
    std::vector<RecoveryCopyInfo> found;
    if (std::optional<RecoveryCopyInfo> old = TakeOldRecoveryCopy()) {
        found.push_back(std::move(*old));
    }
    for (RecoveryCopyInfo& info : FindMarkedCopies(kRecoveryCopyPrefix)) {
        found.push_back(std::move(info));
    }
    return found;
}

void RemoveRecoveryCopy(const RecoveryCopyInfo& info) {
    RemoveMarkedCopy(info);
}
