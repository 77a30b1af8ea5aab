// The logical-font record that the settings keep for each view, in the old
// platform's layout; the toolkit font made from it lives in the UI layer.
#pragma once

#include <cstdint>

inline constexpr int kFaceNameBytes = 32;

// The record's fields keep the old platform's meanings: a negative height is
// the character height in pixels (-13: 13 pixels), a positive one the cell
// height, 0 the font's default size; weight 100..900 (400 normal, 700 bold).
struct LogFontRecord {
    int16_t height = 0;
    int16_t width = 0;
    int16_t escapement = 0;
    int16_t orientation = 0;
    int16_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char faceName[kFaceNameBytes] = {};  // zero-terminated
};

inline constexpr int16_t kDefaultFontHeight = -13;
inline constexpr uint8_t kAnsiCharSet = 0;
inline constexpr uint8_t kOemCharSet = 255;
inline constexpr uint8_t kFixedPitch = 0x01;
inline constexpr uint8_t kVariablePitch = 0x02;
inline constexpr uint8_t kFamilyModern = 0x30;
inline constexpr uint8_t kDefaultPitchAndFamily = kFixedPitch | kFamilyModern;  // 49

// Copies a face name into the record, cut to 31 characters.
void SetFaceName(LogFontRecord& record, const char* face);
