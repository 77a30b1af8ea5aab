// Keeps the state the toolkit's own dialogs save (directory history, custom
// colours, view modes) in memory for the run instead of a settings file of
// its own beside SCRIVO.INI.
#pragma once

// Called before any of the toolkit's dialogs is made (again is harmless):
// from then on the toolkit's settings are read from and written to memory
// only; nothing is read from or written to the user's directories.
void KeepToolkitSettingsInMemory();
