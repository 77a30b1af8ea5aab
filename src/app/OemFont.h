// The one font of DOS mode, shared by both views.
#pragma once

#include <QFont>

// Made on first use from the system's fixed font with the OEM character set;
// lives until DeleteOemFont at the end of the run.
const QFont& OemFont();
bool OemFontExists();
void DeleteOemFont();
