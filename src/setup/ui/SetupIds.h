// The numbers of the installer's dialogs and controls; every control is
// named "ctl<id>" (ControlName) so tests find it.
#pragma once

namespace setup {

inline constexpr int kCtlSetup = 101;
inline constexpr int kCtlHelpButton = 102;
inline constexpr int kCtlSourceEdit = 111;
inline constexpr int kCtlDestEdit = 112;
inline constexpr int kCtlSourceList = 113;
inline constexpr int kCtlDestList = 114;
inline constexpr int kCtlNewGroup = 121;
inline constexpr int kCtlNoGroup = 122;
inline constexpr int kCtlExistingGroup = 123;
inline constexpr int kCtlGroupName = 131;
inline constexpr int kCtlGroupList = 132;
inline constexpr int kCtlPercentBar = 100;
inline constexpr int kCtlFromText = 500;
inline constexpr int kCtlToText = 501;

// groupChoice of the install dialog.
inline constexpr int kGroupNew = 0;
inline constexpr int kGroupNone = 1;
inline constexpr int kGroupExisting = 2;

}  // namespace setup
