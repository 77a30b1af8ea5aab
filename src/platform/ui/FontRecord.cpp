// The logical-font record of the settings and the platform font made from it.
#include "platform/ui/FontRecord.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cstring>

namespace {

// Converts between the stored font record and QFont in both directions. FontFromRecord first
// settles the family, then the pitch, and only then applies size, weight and style, because
// choosing the family replaces the whole QFont. RecordFromFont starts from DefaultLogFont, so
// fields it does not set keep their defaults. A round trip can change a record: a height of 12
// comes back as -12.
constexpr int kWeightNormal = 400;
constexpr int kWeightMin = 100;
constexpr int kWeightMax = 900;
constexpr uint8_t kPitchMask = 0x03;
constexpr uint8_t kOutPrecisionString = 1;
constexpr uint8_t kClipPrecisionStroke = 2;
constexpr uint8_t kDraftQuality = 1;
constexpr char kSystemFace[] = "System";

bool IsInstalled(const QString& family) {
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(), [&family](const QString& installed) {
        return installed.compare(family, Qt::CaseInsensitive) == 0;
    });
}

// Sets the record's height on font: negative is the character height in
// pixels, positive the cell height (also taken as the pixel size, the
// nearest a font offers), zero the font's own default size.
void ApplyHeight(QFont& font, int16_t height) {
    // Both -13 and 13 give 13 pixels. Widening to int first keeps -32768 in range, and zero is
    // left out because setPixelSize needs a positive size.
    if (height != 0)
        font.setPixelSize(std::abs(static_cast<int>(height)));
}

}  // namespace

QFont SystemFixedFont() {
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

QFont SystemVariableFont() {
    return QApplication::font();
}

LogFontRecord DefaultLogFont() {
    LogFontRecord record;
    record.height = kDefaultFontHeight;
    record.weight = kWeightNormal;
    record.charSet = kAnsiCharSet;
    record.outPrecision = kOutPrecisionString;
    record.clipPrecision = kClipPrecisionStroke;
    record.quality = kDraftQuality;
    record.pitchAndFamily = kDefaultPitchAndFamily;
    SetFaceName(record, SystemFixedFont().family().toLatin1().constData());
    return record;
}

QFont FontFromRecord(const LogFontRecord& record, bool forceFixed) {
    // The extra zeroed byte ends the string even when the name fills its field without a
    // terminator.
    char face[kFaceNameBytes + 1] = {};
    std::memcpy(face, record.faceName, sizeof(record.faceName));
    const QString family = QString::fromLatin1(face);
    const bool wantsFixed = forceFixed || (record.pitchAndFamily & kPitchMask) == kFixedPitch;

    QFont font;
    // Tested before the installed families, so this name gives the application's font even if a
    // family is called that.
    if (family.compare(QLatin1String(kSystemFace), Qt::CaseInsensitive) == 0) {
        font = SystemVariableFont();
    } else if (!family.isEmpty() && IsInstalled(family)) {
        font = QFont(family);
    } else {
        font = SystemFixedFont();
    }
    // QFontInfo describes the font actually matched, not the one requested, so a family that
    // resolves to a proportional font is caught here.
    if (wantsFixed && !QFontInfo(font).fixedPitch()) {
        const QFont fixed = SystemFixedFont();
        // Only the family list is replaced; if families() is empty, the single family name serves
        // as the list.
        font.setFamilies(fixed.families().isEmpty() ? QStringList{fixed.family()}
                                                    : fixed.families());
        font.setStyleHint(QFont::TypeWriter);
    }
    if (wantsFixed)
        font.setFixedPitch(true);
    ApplyHeight(font, record.height);
    // Zero or less means normal: 0 gives 400, while 50 is raised to 100 and 950 lowered to 900.
    const int weight =
        record.weight <= 0 ? kWeightNormal : std::clamp<int>(record.weight, kWeightMin, kWeightMax);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    return font;
}

LogFontRecord RecordFromFont(const QFont& font) {
    LogFontRecord record = DefaultLogFont();
    // pixelSize() is -1 for a font sized in points, so the resolved size is used instead. It is
    // stored negated, as a character height: 16 pixels becomes -16.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    record.height = static_cast<int16_t>(-pixels);
    record.weight = static_cast<int16_t>(font.weight());
    record.italic = font.italic() ? 1 : 0;
    record.underline = font.underline() ? 1 : 0;
    record.strikeOut = font.strikeOut() ? 1 : 0;
    // Pitch is also taken from the matched font, so the record reflects what is really displayed.
    record.pitchAndFamily = QFontInfo(font).fixedPitch() ? kDefaultPitchAndFamily : kVariablePitch;
    SetFaceName(record, font.family().toLatin1().constData());
    return record;
}
