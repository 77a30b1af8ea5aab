// The message boxes of the document flows, with their exact texts.
#include "app/FileMessages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "editor/ui/Resources.h"
#include "platform/Paths.h"
#include "platform/ui/Dialogs.h"
#include "text/FileOutcome.h"

namespace {

// Builds the texts of the document message boxes from string resources and a file's bare name,
// cuts them to fixed lengths and turns the button pressed into an answer. File errors meet in
// ShowFileErrorBox, which adds the system's reason. That reason comes from the caller's outcome,
// from opening the file once more, or from errno, so a save error without an outcome must be shown
// before another call changes errno.
constexpr int kMaxCaptionPart = 39;
constexpr int kMaxCaption = 79;
constexpr int kMaxWarnText = 199;
constexpr int kMaxOtherModeText = 100;
constexpr int kMaxFileErrorText = 399;

// The name part of a path; case is part of a name here and is kept.
QString NameOf(const std::string& path) {
    const std::string_view name = NamePart(path);
    return QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size()));
}

// Why the file cannot be opened for reading: the errno of one more try, or
// 0 when it opens now (a read failed, or it changed meanwhile).
int OpenFailure(const std::string& path) {
    // O_NONBLOCK keeps this from hanging on a FIFO that has no writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    struct stat st {};
    // A directory opens for reading without an error, so it has to be recognised here to be given
    // a reason.
    const bool directory = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    return directory ? EISDIR : 0;
}

}  // namespace

QString FileNameText(const std::string& path) {
    return NameOf(path);
}

QString CaptionFor(int stringId) {
    // The second cut matters only for a title of more than 38 characters: 38 + 2 + 39 is exactly
    // 79.
    return (LoadResString(kStrProgramTitle) + QStringLiteral(": ") +
            ResString(stringId).left(kMaxCaptionPart))
        .left(kMaxCaption);
}

void WarnBox(QWidget* owner, int captionId, int textId) {
    MessageBoxFor(owner, ResString(textId).left(kMaxWarnText), CaptionFor(captionId),
                  kMbOk | kMbIconExclamation);
}

SaveAnswer AskSaveChanges(QWidget* owner, const std::string& path) {
    const QString text = ResString(kStrAskSave).replace(QStringLiteral("%s"), NameOf(path));
    const int answer =
        MessageBoxFor(owner, text, CaptionFor(kStrCapClose), kMbYesNoCancel | kMbIconQuestion);
    if (answer == kIdYes) {
        return SaveAnswer::Yes;
    }
    // Any answer other than Yes or No counts as Cancel.
    return answer == kIdNo ? SaveAnswer::No : SaveAnswer::Cancel;
}

bool AskOtherMode(QWidget* owner, const std::string& path, OtherModeKind kind, bool hexMark) {
    const QString text =
        (NameOf(path) + ResString(kind == OtherModeKind::TooLarge ? kStrTooLarge : kStrNotText) +
         ResString(hexMark ? kStrCreateNewText : kStrSwitchToHex))
            .left(kMaxOtherModeText);
    const bool yes =
        MessageBoxFor(owner, text, CaptionFor(kStrCapOpen), kMbYesNo | kMbIconQuestion) == kIdYes;
    // With hexMark, Yes asks for a new text file, so every other answer, not just No, gives true.
    return hexMark ? !yes : yes;
}

namespace {

void ShowFileErrorBox(QWidget* owner, const std::string& path, FileErrorKind kind, int error) {
    const FileOutcome reason{kLoadOk, FileStep::None, error};
    int captionId = kStrCapOpen;
    int textId = kStrCannotOpen;
    switch (kind) {
        case FileErrorKind::Open:
            break;
        case FileErrorKind::Insert:
            captionId = kStrCapInsert;
            textId = kStrCannotInsert;
            break;
        case FileErrorKind::Save:
            captionId = kStrCapSave;
            textId = kStrCannotSave;
            break;
        case FileErrorKind::BlockSave:
            captionId = kStrCapSaveBlock;
            textId = kStrCannotSave;
            break;
    }
    QString text = (NameOf(path) + ResString(textId)).left(kMaxFileErrorText);
    // The reason is added after the cut to 399 characters, so a long name cannot push it out.
    if (kind != FileErrorKind::Insert && error != 0) {
        text += QLatin1Char('\n') + QString::fromLocal8Bit(ReasonText(reason));
    }
    MessageBoxFor(owner, text, CaptionFor(captionId), kMbOk | kMbIconStop);
}

}  // namespace

void ShowFileError(QWidget* owner, const std::string& path, FileErrorKind kind,
                   const FileOutcome& outcome) {
    ShowFileErrorBox(owner, path, kind, outcome.error);
}

void ShowFileError(QWidget* owner, const std::string& path, FileErrorKind kind) {
    // Taken first, since the calls that build the message may overwrite errno.
    const int error = errno;
    ShowFileErrorBox(owner, path, kind, kind == FileErrorKind::Open ? OpenFailure(path) : error);
}
