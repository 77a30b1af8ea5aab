// The program's version, as the build gives it.
#pragma once

#ifndef SCRIVO_VERSION
#define SCRIVO_VERSION "0"
#endif

inline constexpr char kProgramVersion[] = SCRIVO_VERSION;
