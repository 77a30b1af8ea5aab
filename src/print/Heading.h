// Header and footer texts composed from the page setup's templates, and the
// page number put into them page after page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

// The longest heading text; the composed text stops growing here.
inline constexpr size_t kHeadingMax = 99;

struct Heading {
    std::string text;      // with "1" where the page number goes
    int32_t pagePos = -1;  // index of that "1", -1 when there is none
};

// Expands the template codes: &N the document name after its last "/", &D
// the date as month/day/year, &T or &U the time as hour:minutes, &P or &S
// the page number (its last occurrence is the one counted on); "&" with
// anything else stays, and the next character is copied as usual. An empty
// template gives no heading (an empty text and no page position).
Heading ComposeHeading(std::string_view tmpl, std::string_view documentName,
                       const LocalDateTime& now);

// The heading's text on page page: the number's digits in place of the "1",
// the rest moved to the right as the number grows, cut at kHeadingMax.
std::string HeadingForPage(const Heading& heading, int32_t page);
