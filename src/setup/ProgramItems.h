// The program items the installer puts into a menu group, and the
// registration file that describes the editor's documents.
#pragma once

#include "setup/SetupPlaces.h"

#include <string>
#include <vector>

namespace setup {

struct ProgramItem {
    std::string command;  // the program's full path
    std::string title;
};

// Items 301 on (their number is string 300), their directory keys
// expanded; an item whose command leaves its directory is left out.
std::vector<ProgramItem> ProgramItems(const SetupPlaces& places);

// The program's file name for the final message: the text of item 301
// between its last '\' and the '|'.
std::string ProgramFileName();

// The lines of the registration file, without their line ends.
std::vector<std::string> RegistrationLines(const SetupPlaces& places);

// Writes SCRIVO.REG into the destination (lines ended by CR LF), replacing
// what has the name; false when it cannot be written.
bool WriteRegistrationFile(const SetupPlaces& places);

}  // namespace setup
