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

// The copy of earlier releases, when the settings file still names it. The
// name is taken out of the settings file at once.
std::optional<RecoveryCopyInfo> TakeOldRecoveryCopy() {
    ProfileFile settings;
    if (settings.Load(SettingsFilePath()) != ProfileFile::LoadStatus::Loaded) {
        return std::nullopt;
    }
    const std::optional<std::string> original = settings.Find(kRecoverySection, kRecoveryKey);
    if (!original) {
        return std::nullopt;
    }
    settings.DeleteSection(kRecoverySection);
    settings.Save();
    const std::string copy = RecoveryFilePath();
    struct stat st {};
    if (original->empty() || ::lstat(copy.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid()) {
        return std::nullopt;
    }
    return RecoveryCopyInfo{*original, copy, {}};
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
