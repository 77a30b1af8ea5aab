// The DOS-mode font.
#include "app/OemFont.h"

#include <memory>

#include "platform/ui/FontRecord.h"

namespace {

// Builds the OEM font on first demand and keeps it in one function-local static slot that the
// three public functions share, so a call to OemFont after DeleteOemFont builds a new font.
constexpr uint8_t kOutPrecisionString = 1;
constexpr uint8_t kClipPrecisionStroke = 2;
constexpr uint8_t kDraftQuality = 1;

std::unique_ptr<QFont>& OemFontSlot() {
    static std::unique_ptr<QFont> font;
    return font;
}

}  // namespace

const QFont& OemFont() {
    std::unique_ptr<QFont>& slot = OemFontSlot();
    if (!slot) {
        LogFontRecord record = DefaultLogFont();
        record.charSet = kOemCharSet;
        record.outPrecision = kOutPrecisionString;
        record.clipPrecision = kClipPrecisionStroke;
        record.quality = kDraftQuality;
        record.pitchAndFamily = kDefaultPitchAndFamily;
        slot = std::make_unique<QFont>(FontFromRecord(record, true));
    }
    return *slot;
}

bool OemFontExists() {
    return OemFontSlot() != nullptr;
}

// A reference taken from OemFont earlier dangles once the slot is emptied.
void DeleteOemFont() {
    OemFontSlot().reset();
}
