// The information dialog (400): logo, program icon and a line about the
// program, closed by its one button.
#pragma once

class QWidget;

inline constexpr int kDlgInfo = 400;
inline constexpr int kCtlInfoLogo = 1521;
inline constexpr int kCtlInfoClose = 520;

// Runs "Tarn Quillet: Info ..." through RunModal.
void InfoDialog(QWidget* owner);
