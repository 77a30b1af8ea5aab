// The installer's string table: every text it shows and the lists of files
// and program items it installs, under their numbers.
#pragma once

#include <string>

namespace setup {

// Numbers of the strings the installer reads.
inline constexpr int kStrProduct = 201;
inline constexpr int kStrDefaultDestination = 202;
inline constexpr int kStrDefaultGroup = 203;
inline constexpr int kStrItemCount = 300;
inline constexpr int kStrFirstItem = 301;
inline constexpr int kStrFileCount = 400;
inline constexpr int kStrFirstFile = 401;
inline constexpr int kStrIconFile = 402;  // the file entry of the program's icon
inline constexpr int kStrTotalBytes = 500;
inline constexpr int kStrSetupCaption = 1001;
inline constexpr int kStrInformation = 1002;
inline constexpr int kStrSetupWord = 1003;
inline constexpr int kStrWasCancelled = 1004;
inline constexpr int kStrWasSuccessful = 1005;
inline constexpr int kStrStartFromDirectory = 1006;
inline constexpr int kStrStartFromGroup = 1007;
inline constexpr int kStrConfirm = 1008;
inline constexpr int kStrOverwrite = 1009;
inline constexpr int kStrError = 1010;
inline constexpr int kStrFilePrefix = 1011;
inline constexpr int kStrCannotCopy = 1012;
inline constexpr int kStrCannotCreate = 1013;
inline constexpr int kStrCannotFind = 1014;
inline constexpr int kStrCannotInsert = 1015;
inline constexpr int kStrCannotInsertEnd = 1016;
inline constexpr int kStrHelpCaption = 1017;
inline constexpr int kStrNoMenu = 1018;
inline constexpr int kStrVersion = 1019;
inline constexpr int kStrOverwriteLink = 1020;
inline constexpr int kStrCommandLinked = 1021;
inline constexpr int kStrCommandNotOnPath = 1022;

// How many characters of a file entry and of a program item are read.
inline constexpr int kFileEntryChars = 24;
inline constexpr int kItemChars = 100;
inline constexpr int kItemNameChars = 24;

// Whether the table holds string id.
bool HasSetupString(int id);
// The text of string id (empty when there is none), cut to maxChars
// characters when maxChars is positive. String 202 is the destination for
// the user running the installer (DefaultDestination).
std::string SetupString(int id, int maxChars = 0);
// String id read as a whole number: 0 when it is missing or not a number.
int SetupNumber(int id);

// Replaces the first "%s" of format by each argument in turn.
std::string FormatSetupString(int id, const std::string& first, const std::string& second = {});

}  // namespace setup
