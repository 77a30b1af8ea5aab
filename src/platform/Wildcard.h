// File specifications with DOS wildcards: '*' and '?', letters without case.
#pragma once

#include <string_view>

// Whether name matches the file specification pattern. '*' matches any run
// of characters (none included), '?' exactly one; ASCII letters compare
// without case, every other byte exactly. As on DOS, a pattern ending in
// ".*" also matches names without a dot ("*.*" matches every name, "read.*"
// matches "read"), and a pattern ending in a single "." matches only names
// without a dot ("*." the names that have no extension).
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Whether pattern holds a '*' or '?'.
bool HasWildcards(std::string_view pattern);
