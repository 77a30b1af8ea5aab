// The fixed numbers of the editor's resources: commands, menus, accelerator
// table, strings, bitmaps and icons, and the help contexts that are not
// command numbers.
#pragma once

// Menus and the accelerator table.
inline constexpr int kMenuText = 200;
inline constexpr int kMenuHex = 201;
inline constexpr int kAcceleratorTable = 300;

// Commands; a menu item, toolbar button or accelerator carries one of these.
inline constexpr int kCmdNew = 112;
inline constexpr int kCmdOpen = 113;
inline constexpr int kCmdInsertFile = 114;
inline constexpr int kCmdSave = 115;
inline constexpr int kCmdSaveAs = 116;
inline constexpr int kCmdPrint = 117;
inline constexpr int kCmdBlockSaveAs = 118;
inline constexpr int kCmdRecentFirst = 119;  // recent file k is 119 + k
inline constexpr int kCmdRecentLast = 123;
inline constexpr int kCmdUndo = 128;  // hex mode: undo all
inline constexpr int kCmdCut = 129;
inline constexpr int kCmdCopy = 130;
inline constexpr int kCmdDelete = 131;
inline constexpr int kCmdPaste = 132;
inline constexpr int kCmdSelectAll = 133;
inline constexpr int kCmdUndoAtCursor = 134;
inline constexpr int kCmdEditMode = 135;
inline constexpr int kCmdConvert = 136;
inline constexpr int kCmdCopyHexDump = 137;
inline constexpr int kCmdRedo = 139;  // above one undo level
inline constexpr int kCmdSearch = 144;
inline constexpr int kCmdSearchNext = 145;
inline constexpr int kCmdReplace = 146;
inline constexpr int kCmdGoTo = 147;
inline constexpr int kCmdBeginOfFile = 149;
inline constexpr int kCmdEndOfFile = 150;
inline constexpr int kCmdGrep = 151;
inline constexpr int kCmdShowSearches = 152;
inline constexpr int kCmdDosMode = 160;
inline constexpr int kCmdShowAllChars = 161;
inline constexpr int kCmdChooseFont = 162;
inline constexpr int kCmdHexMode = 163;
inline constexpr int kCmdTextMode = 164;
inline constexpr int kCmdTextModeNew = 165;
inline constexpr int kCmdUtf8View = 166;
// The View menu's "Character set": UTF-8, then the set of CodePageId k as
// kCmdCharsetFirst + k.
inline constexpr int kCmdCharsetUtf8 = 240;
inline constexpr int kCmdCharsetFirst = 241;
inline constexpr int kCmdCharsetLast = 267;
inline constexpr int kCmdAutoIndent = 176;
inline constexpr int kCmdFileFilters = 179;
inline constexpr int kCmdMoreOptions = 180;
inline constexpr int kCmdTextColor = 181;
inline constexpr int kCmdBackgroundColor = 182;
inline constexpr int kCmdAddressColor = 183;
inline constexpr int kCmdTabBase = 184;  // the item of tab width w is 184 + w
inline constexpr int kCmdTabFirst = 186;
inline constexpr int kCmdTabLast = 200;
inline constexpr int kCmdHelpIndex = 208;
inline constexpr int kCmdHelpOnHelp = 209;
inline constexpr int kCmdInfo = 210;
inline constexpr int kCmdUpperCase = 220;
inline constexpr int kCmdLowerCase = 221;
inline constexpr int kCmdExit = 24340;

// Help contexts that are not command numbers.
inline constexpr int kHelpColors = 178;    // colour commands and dialog
inline constexpr int kHelpTabs = 184;      // tab width commands
inline constexpr int kHelpCharsets = 240;  // the character set commands
inline constexpr int kHelpGrepDialog = 1001;
inline constexpr int kHelpGrepResults = 1002;
inline constexpr int kHelpPageSetup = 1034;
inline constexpr int kHelpPrinterSetup = 1035;

// Strings of the string table (the command hints use the command numbers).
inline constexpr int kStrClassName = 1;     // "SCRIVOE"
inline constexpr int kStrProgramTitle = 2;  // "Tarn Quillet"
inline constexpr int kStrSettingsFile = 3;  // "SCRIVO.INI"
inline constexpr int kStrHelpFile = 4;      // "SCRIVO.HLP"
inline constexpr int kStrWinHelpFile = 5;   // "WINHELP.HLP"
inline constexpr int kStrNoName = 6;        // "[noname]"
inline constexpr int kStrCapClose = 16;
inline constexpr int kStrCapOpen = 17;
inline constexpr int kStrCapSave = 18;
inline constexpr int kStrCapSaveAs = 19;
inline constexpr int kStrCapInsert = 20;
inline constexpr int kStrCapSaveBlock = 21;
inline constexpr int kStrCapSearch = 22;
inline constexpr int kStrCapReplace = 23;
inline constexpr int kStrCapPrint = 25;
inline constexpr int kStrCapGrep = 26;
inline constexpr int kStrCapFileFilters = 27;
inline constexpr int kStrCapError = 28;
inline constexpr int kStrBytes = 32;
inline constexpr int kStrInsert = 33;
inline constexpr int kStrOverwrite = 34;
inline constexpr int kStrChanged = 35;
inline constexpr int kStrGoToLine = 36;
inline constexpr int kStrGoToAddress = 37;
inline constexpr int kStrCreateNewText = 38;
inline constexpr int kStrSwitchToHex = 39;
inline constexpr int kStrTooLarge = 48;
inline constexpr int kStrNotText = 49;
inline constexpr int kStrCannotInsertMore = 50;
inline constexpr int kStrCannotOpen = 51;
inline constexpr int kStrCannotSave = 52;
inline constexpr int kStrCannotInsert = 53;
inline constexpr int kStrReadError = 54;
inline constexpr int kStrCannotUndo = 58;
inline constexpr int kStrCharsetGuessed = 59;  // %s: the set
inline constexpr int kStrAskSave = 64;
inline constexpr int kStrNotFound = 65;
inline constexpr int kStrTitleTextColor = 80;
inline constexpr int kStrTitleBackColor = 81;
inline constexpr int kStrTitleAddressColor = 82;
inline constexpr int kStrDeleteEntry = 83;
inline constexpr int kStrFilterNotCorrect = 84;
inline constexpr int kStrGrepFoundCaption = 95;
inline constexpr int kStrGrepCopy = 100;
inline constexpr int kStrGrepOpenFile = 101;
inline constexpr int kStrGrepHelp = 102;
inline constexpr int kStrGrepClose = 103;
inline constexpr int kStrMatchListTooLarge = 104;
inline constexpr int kStrNoFilesFound = 105;
inline constexpr int kStrSearchCancelled = 107;
inline constexpr int kStrHintUndoAll = 138;
inline constexpr int kStrHintGoToAddress = 148;
inline constexpr int kStrHintOpenRecent = 119;
inline constexpr int kStrHintSetTab = 184;
inline constexpr int kStrHintPopupFirst = 1008;  // popup p of the menu bar: 1008 + p
inline constexpr int kStrHintColors = 1014;
inline constexpr int kStrHintTabs = 1015;

// Bitmaps and icons.
inline constexpr int kBitmapToolbarFirst = 501;  // button i (0..9): 501 + i
inline constexpr int kToolbarButtonCount = 10;
inline constexpr int kBitmapLogo = 2521;  // the information dialog's logo
inline constexpr int kIconText = 100;
inline constexpr int kIconHex = 101;
