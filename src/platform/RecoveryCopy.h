// Recovery copies: the unsaved text of a document, kept when a signal or the
// session ends the program, and offered at the next start. Every process
// keeps its own copy, each beside a marker with the name of its document
// (platform/MarkedCopy.h), so two editors of one user never take each
// other's text or name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/MarkedCopy.h"

inline constexpr const char* kRecoveryCopyPrefix = "scrivo-recover-";

// The one recovery copy of earlier releases, still offered when found:
// RECOVER.TXT in the settings directory, with the name of its document under
// [Recover] FILE= in the settings file.
inline constexpr const char* kRecoveryFileName = "RECOVER.TXT";
inline constexpr const char* kRecoverySection = "Recover";
inline constexpr const char* kRecoveryKey = "FILE";
std::string RecoveryFilePath();

using RecoveryCopyInfo = MarkedCopyInfo;

// Keeps a recovery copy of the document named original. write puts the text
// into the file at the path it is given: a new, empty file of this process
// (mode 0600, never a link), which it may replace by the save rule; true
// when the text is there. The copy goes to the settings directory, else,
// when that cannot take it (missing, not writable, full), to the temporary
// directory. Standard error says where the copy went, or that none could be
// made. The copy's path, or empty.
std::string KeepRecoveryCopy(const std::string& original,
                             const std::function<bool(const std::string& path)>& write);

// The recovery copies of processes of this user that no longer run. The
// copy of earlier releases becomes one of them, and its [Recover] section
// goes from the settings file.
std::vector<RecoveryCopyInfo> FindRecoveryCopies();
// Removes a copy that has been dealt with (opened, or declined).
void RemoveRecoveryCopy(const RecoveryCopyInfo& info);
