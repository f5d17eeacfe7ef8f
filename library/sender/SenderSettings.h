// Settings of the sending-device page. The library keeps no settings file, so they are named constants here.
#pragma once

// Words typed on the page right after a left click: the first unlocks the custom device name dialog, the second
// switches the detailed version texts of the board list on and off.
struct SSenderUnlockWords {
  const wchar_t* customName;
  const wchar_t* detailedVersions;
};
inline constexpr SSenderUnlockWords kSenderUnlockWords{L"qfxa", L"wkreo"};
