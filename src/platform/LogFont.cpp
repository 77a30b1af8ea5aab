// The logical-font record's face name.
#include "platform/LogFont.h"

#include <cstring>

// Clears all 32 bytes, then copies at most 31, so a zero ends the name; null leaves it empty.
void SetFaceName(LogFontRecord& record, const char* face) {
    std::memset(record.faceName, 0, sizeof(record.faceName));
    if (face != nullptr)
        std::strncpy(record.faceName, face, sizeof(record.faceName) - 1);
}
