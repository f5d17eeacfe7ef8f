// The result codes the device library's jobs and scans return (HRESULT form, prefix 0xE083).
#pragma once
#include "win32/WinTypes.h"

#include <cstdint>

constexpr HRESULT MakeUpgradeError(uint32_t low) { return static_cast<HRESULT>(0xE0830000u | low); }

enum EDeviceError : HRESULT {
  ERR_SOLIDIFY = MakeUpgradeError(0x0600),
  ERR_ERASE = MakeUpgradeError(0x0601),
  ERR_WRITE = MakeUpgradeError(0x0602),
  ERR_CRCVERIFY = MakeUpgradeError(0x0603),
  ERR_WRITEDDR = MakeUpgradeError(0x0605),
  ERR_BOARDNOTCONNECTED = MakeUpgradeError(0x0606),
  ERR_SENDERTYPESDIFFER = MakeUpgradeError(0x122A),
};
