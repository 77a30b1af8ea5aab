// A printer's output file: created exclusively, kept open so that the file
// can be told from whatever may later stand under its name, and read back
// from its end.
#include "print/PrintOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/FileIo.h"

namespace {

constexpr mode_t kNewFileMode = 0666;
// The end of a PDF file: its mark, then at most a line end or some blanks.
constexpr std::string_view kPdfEndMark = "%%EOF";
constexpr size_t kTailBytes = 64;

bool IsBlank(char c) {
    return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '\0';
}

}  // namespace

int PrintOutputFile::Create(const std::string& path) {
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        return errno;
    }
    fd_.Reset(fd);
    path_ = path;
    return 0;
}

bool PrintOutputFile::StillOurs() const {
    struct stat made {};
    struct stat named {};
    return fd_.Get() >= 0 && ::fstat(fd_.Get(), &made) == 0 &&
           ::lstat(path_.c_str(), &named) == 0 && made.st_dev == named.st_dev &&
           made.st_ino == named.st_ino;
}

bool PrintOutputFile::HoldsCompletePdf() const {
    struct stat st {};
    if (!StillOurs() || ::fstat(fd_.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fsync(fd_.Get()) != 0) {
        return false;
    }
    const auto size = static_cast<int64_t>(st.st_size);
    const int64_t from = size > static_cast<int64_t>(kTailBytes) ? size - kTailBytes : 0;
    char tail[kTailBytes];
    const ssize_t got = ReadFullyAt(fd_.Get(), tail, static_cast<size_t>(size - from), from);
    if (got != size - from) {
        return false;
    }
    std::string_view text(tail, static_cast<size_t>(got));
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text.size() >= kPdfEndMark.size() &&
           text.substr(text.size() - kPdfEndMark.size()) == kPdfEndMark;
}

void PrintOutputFile::Remove() {
    if (StillOurs()) {
        ::unlink(path_.c_str());
    }
}
