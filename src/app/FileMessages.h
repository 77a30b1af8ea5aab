// The captions and message boxes of the document flows: the save-changes
// question, the question of the other mode, the file errors and the
// standard warning box.
#pragma once

#include <QString>

#include <string>

class DocumentSession;
class QWidget;
struct FileOutcome;
struct OpenRequest;

// The name part of a path as the messages show it (its bytes kept).
QString FileNameText(const std::string& path);

// ProgramTitle, ": " and string stringId (at most 39 characters).
QString CaptionFor(int stringId);

// String textId with the caption CaptionFor(captionId), exclamation icon, OK.
void WarnBox(QWidget* owner, int captionId, int textId);

enum class SaveAnswer { Yes, No, Cancel };
// "File NAME\n was changed ! ..." with Yes, No and Cancel.
SaveAnswer AskSaveChanges(QWidget* owner, const std::string& path);

enum class OtherModeKind { TooLarge, NotText };
// Asks "Switch to Hex mode ?" (or, with hexMark, "Create new text file ?");
// true when the file is to be shown in hexadecimal mode: Yes without the
// mark, No with it.
bool AskOtherMode(QWidget* owner, const std::string& path, OtherModeKind kind, bool hexMark);

enum class FileErrorKind { Open, Insert, Save, BlockSave };
// The file's name and the text of the failure, then on a line of its own the
// system's reason, so the user can act on it: the strerror of the errno of
// the call that failed, as the outcome carries it (none when no call failed).
// Insert (a file that is not text) gives no reason. Stop icon.
void ShowFileError(QWidget* owner, const std::string& path, FileErrorKind kind,
                   const FileOutcome& outcome);
// The same without an outcome: the reason of an Open is found by trying to
// open the file once more, the others' is errno as the failed call left it.
void ShowFileError(QWidget* owner, const std::string& path, FileErrorKind kind);

// Opens request.path as text in session (the other fields as in the request);
// a text too large or not text asks AskOtherMode with hexMark, whose answer
// showInHex receives. The outcome is the text load's.
FileOutcome OpenTextAsking(QWidget* owner, DocumentSession& session, const OpenRequest& request,
                           bool hexMark, bool& showInHex);
