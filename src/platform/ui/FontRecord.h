// The platform font made from the logical-font record the settings keep
// for each view, and the record of a chosen font.
#pragma once

#include <cstdint>

#include "platform/LogFont.h"

class QFont;

// The views' default description: the system fixed font's face with height
// -13, ANSI character set, output precision 1, clip precision 2, draft
// quality and fixed pitch, modern family.
LogFontRecord DefaultLogFont();

// The font of a record. A face that is not installed ("Fixedsys" included)
// falls back to the platform's fixed font with the record's height; the
// face "System" is the application font. forceFixed makes the result fixed
// pitch whatever the record says (the hex view's font).
QFont FontFromRecord(const LogFontRecord& record, bool forceFixed = false);

// The record of a font chosen in the font dialog, to be stored again.
LogFontRecord RecordFromFont(const QFont& font);

// The platform's fixed font, and the system variable font (the application
// font), as the old stock fonts.
QFont SystemFixedFont();
QFont SystemVariableFont();
