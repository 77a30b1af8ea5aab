// The colour dialog, with the 16 custom colours kept for the whole run.
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <optional>

#include "platform/ui/DialogLook.h"

class QWidget;

inline constexpr int kDlgColour = 415;
inline constexpr int kCustomColourCount = 16;

// Runs the colour dialog through RunModal with title as its caption,
// starting at initial; returns the chosen colour, nothing when cancelled.
// The custom colours the user set (all white at start) appear again in the
// next colour dialog of the run.
std::optional<QColor> ColourDialog(QWidget* owner, const QColor& initial, const QString& title,
                                   const HelpCallback& onHelp = {});

// The kept custom colours; reset to white (for tests, as at start).
std::array<QColor, kCustomColourCount> CustomColours();
void ResetCustomColours();
