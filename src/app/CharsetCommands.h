// What the main window's flows ask of the text view's character set: the
// name on the status line, the set the search texts are typed in, the set a
// found file's lines show in, and the choice the recent files keep for a
// file. Hex mode has no text view and no text document: its searches type in
// code page 1252 and it names no set.
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "platform/CodePage.h"
#include "settings/SettingsFile.h"
#include "text/ClipConvert.h"
#include "text/TextTraits.h"

class SearchOpts;
class TextDocument;
class TxtEdit;

// The set as the status line names it.
QString CharsetInfo(const TextTraits& traits);
// The search texts are typed and searched in the encoding of the view shown
// (none in hex mode).
void SyncSearchTexts(SearchOpts* opts, const TxtEdit* text);
// The set path's lines show in when path is the file shown in text.
std::optional<TextCharset> CharsetOfFile(const TxtEdit* text, const std::string& shownFile,
                                         const std::string& path);
// Keeps the set chosen for doc's file, or forgets it when the file reads so
// by itself.
void RememberCharset(const TextDocument* doc, const std::string& file, FileCharsets& charsets);
