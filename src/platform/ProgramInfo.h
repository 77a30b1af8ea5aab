// The two options every program of this platform answers without starting:
// --help prints the usage and --version the version, each then exits.
#pragma once

#include <optional>
#include <string>

// The text to print when an argument is "--help" or "--version" (the first
// such argument decides), or nothing when the program should start as
// usual. Arguments after an empty one do not count, as they do not for the
// command line itself.
std::optional<std::string> InfoOptionText(int argc, const char* const* argv);

// The usage text and the version line.
std::string UsageText();
std::string VersionText();
