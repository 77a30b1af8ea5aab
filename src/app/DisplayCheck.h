// Whether the editor can open a window at all, decided before the toolkit
// starts, so that a start without a display ends with a message instead of
// the toolkit's abort.
#pragma once

#include <optional>
#include <string>

// Why no window can be opened (no display named, or the named one does not
// answer); nothing when the start may go on.
std::optional<std::string> MissingDisplayReason();
