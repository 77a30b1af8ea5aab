// LoadedCharset: the character set the loader names for a text that is not
// UTF-8, from the detector's guess at its first bytes.
#pragma once

#include "text/LineStore.h"
#include "text/TextTraits.h"

// For a text that is neither UTF-8 nor UTF-16: traits take the set the
// detector is confident of for the first lines (joined by LF, as far as
// kCharsetGuessBytes), with guessed set; otherwise code page 1252 stays.
void GuessLoadedCodePage(const LineStore& lines, TextTraits& traits);
