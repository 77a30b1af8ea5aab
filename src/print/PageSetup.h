// The page setup (heading templates and margins) and the print options that
// the print and page setup dialogs edit, with the rules of the template codes
// and of the margin fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/SettingsFile.h"  // PageSetupValues

// The main window's page setup is the record the settings file keeps.
using PageSetup = PageSetupValues;

// The longest heading template the page setup dialog takes.
inline constexpr size_t kTemplateMax = 60;
// The largest margin in hundredths of a centimetre (50 cm).
inline constexpr uint16_t kMarginLimit = 5000;

// The template code letters that the page setup dialog's check boxes stand
// for, in the order of the boxes.
inline constexpr char kTemplateCodes[] = {'N', 'D', 'T', 'P'};
inline constexpr int kTemplateCodeCount = 4;

// Whether the template holds "&" followed by letter (either case).
bool TemplateHasCode(std::string_view tmpl, char letter);
// Appends two spaces, "&" and the letter, as far as kTemplateMax allows.
std::string AddTemplateCode(std::string_view tmpl, char letter);
// Removes the first "&" followed by the upper-case letter (else the
// lower-case one) together with the spaces directly before it.
std::string RemoveTemplateCode(std::string_view tmpl, char letter);

// A margin as the dialog shows it: value / 100 with two decimals and a
// comma (250 is "2,50").
std::string FormatMargin(uint16_t hundredths);
// A typed margin in centimetres, "," or "." as the decimal separator, at
// most the first 14 characters read: its hundredths, rounded; nothing when
// it is not a number or lies outside 0 .. 50.
std::optional<uint16_t> ParseMargin(std::string_view text);

// The print range.
enum class PrintRange : uint8_t {
    CurrentScreen = 0,
    WholeFile = 1,
    Selection = 2,
    AddressRange = 3,
    LineRange = 4,
};

// What the print dialog edits; kept for the run. A run starts with the
// draft font and the current screen.
struct PrintOptions {
    bool hexMode = false;
    bool draftFont = true;
    PrintRange range = PrintRange::CurrentScreen;
    int32_t fromLine = 0;  // counted from 1
    int32_t toLine = 0;
    int64_t fromAddress = 0;  // byte offsets, both inclusive
    int64_t toAddress = 0;
};
