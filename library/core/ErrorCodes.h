// The system's own result codes (HRESULT form, prefix 0xE083); 0 is success, below 0 a failure. The codes the
// device library returns are its own, in vyxdevice/DeviceErrors.h.
#pragma once
#include "vyxdevice/DeviceErrors.h"

enum EUpgradeError : HRESULT {
  ERR_INVALIDARG = MakeUpgradeError(0x0000),
  ERR_NODEVICEINFO = MakeUpgradeError(0x0001),
  ERR_MODELMISMATCH = MakeUpgradeError(0x0003),
  ERR_OUTOFMEMORY = MakeUpgradeError(0x0004),
  ERR_NOFUNCARDIMAGE = MakeUpgradeError(0x0010),
  ERR_NOIMAGEFORDEVICE = MakeUpgradeError(0x0011),  // the pack holds no program the device takes
  ERR_NORECEIVER = MakeUpgradeError(0x1221),
  ERR_NONIC = MakeUpgradeError(0x1602),
  NIC_DETECTED = MakeUpgradeError(0x1603),
  NIC_FIRSTGIGABIT = MakeUpgradeError(0x1604),
  NIC_ONLYGIGABIT = MakeUpgradeError(0x1605),
  NIC_FIRST = MakeUpgradeError(0x1606),
  NIC_ONLY = MakeUpgradeError(0x1607),
  ERR_SOCKET = MakeUpgradeError(0x1701),
};
