// The check of a file filter's pattern.
#include "settings/ui/FilterCheck.h"

#include <climits>
#include <string>

#include "platform/Tokens.h"

namespace {

constexpr char kSpecSeparators[] = ",;";
constexpr char kPathSeparator = '/';

// A specification is matched against the names of one directory, so it is
// usable when some file name could match it.
bool ValidSpec(std::string_view fileSpec) {
    return !fileSpec.empty() && fileSpec.size() <= static_cast<size_t>(NAME_MAX) &&
           fileSpec.find(kPathSeparator) == std::string_view::npos && fileSpec != "." &&
           fileSpec != "..";
}

}  // namespace

bool ValidPattern(std::string_view text) {
    if (text.empty())
        return false;
    // The scan cuts its string in place, so it works on a copy.
    std::string copy(text);
    TokenScan scan;
    for (char* token = SplitToken(scan, copy.data(), kSpecSeparators, true); token != nullptr;
         token = SplitToken(scan, nullptr, kSpecSeparators, true)) {
        if (!ValidSpec(token))
            return false;
    }
    return true;
}
