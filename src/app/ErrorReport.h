// The run-time error report: a program that ends because of an unrecoverable
// error shows one stop box with the error number instead of the run-time
// library's own report.
#pragma once

// Error numbers shown in the box.
inline constexpr int kRunErrorUnhandled = 1;  // a failure nothing handled

// Installs the report for the rest of the run.
void InstallRunTimeErrorReport();
// Shows the box for error number (also used by the report itself).
void ShowRunTimeError(int number);
// The box's text for an error number.
const char* RunTimeErrorFormat();
