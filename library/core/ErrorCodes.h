// The system's own result codes (0xE083xxxx) and the target statuses.
#pragma once
#include "win32/WinTypes.h"

constexpr HRESULT MakeUpgradeError(uint32_t low) { return static_cast<HRESULT>(0xE0830000u | low); }

constexpr HRESULT ERR_INVALIDARG = MakeUpgradeError(0x0000);
