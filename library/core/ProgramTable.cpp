// Program-table lookups on the device records.
#include "ProgramTable.h"

#include "SenderView.h"

#include <optional>

namespace {

int ClampedCount(const SDeviceInfo& r, size_t at, int room) {
  int n = r.u8(at);
  return n > room ? room : n;
}

}  // namespace

int FindProgramAddress(const SDeviceInfo& r, bool fpgaTable, int kind, int subIndex) {
  int n = ClampedCount(r, fpgaTable ? SDeviceInfo::kFpgaCount : SDeviceInfo::kArmCount,
                       fpgaTable ? SDeviceInfo::kMaxFpga : SDeviceInfo::kMaxArm);
  for (int i = 0; i < n; ++i) {
    size_t e = fpgaTable ? SDeviceInfo::FpgaEntry(i) : SDeviceInfo::ArmEntry(i);
    if (r.u16(e + SDeviceInfo::kEntryKind) != kind || r.u8(e + SDeviceInfo::kEntrySub) != subIndex) continue;
    uint16_t kib = r.u16(e + (fpgaTable ? SDeviceInfo::kFpgaFlashKiB : SDeviceInfo::kArmFlashKiB));
    return static_cast<int>(static_cast<uint32_t>(kib) << 10);
  }
  return -1;
}

bool FindFpgaLength(const SDeviceInfo& r, int kind, int subIndex, uint32_t* length) {
  int n = ClampedCount(r, SDeviceInfo::kFpgaCount, SDeviceInfo::kMaxFpga);
  for (int i = 0; i < n; ++i) {
    size_t e = SDeviceInfo::FpgaEntry(i);
    if (r.u16(e + SDeviceInfo::kEntryKind) == kind && r.u8(e + SDeviceInfo::kEntrySub) == subIndex) {
      *length = r.u32(e + SDeviceInfo::kFpgaSize);
      return true;
    }
  }
  return false;
}

int GetProgramAddressSub(uint16_t device, BOOL fpgaTable, BYTE kind, BYTE subIndex) {
  CDeviceLock lock;
  IDeviceInfoTable* table = SSenderView(lock).InfoTable();
  if (!table) return -1;
  const SDeviceInfo* record = table->GetRecord(device == 0xFFFF ? 0 : device);
  return record ? FindProgramAddress(*record, fpgaTable != FALSE, kind, subIndex) : -1;
}

int GetProgramAddress(uint16_t device, BOOL fpgaTable, BYTE kind) { return GetProgramAddressSub(device, fpgaTable, kind, 0); }

int GetProgramAddressType0(uint16_t device, BOOL fpgaTable) { return GetProgramAddressSub(device, fpgaTable, 0, 0); }

BOOL IsProgramSizeMismatchSub(uint16_t device, int length, BYTE kind, BYTE subIndex, int count) {
  CDeviceLock lock;
  IDeviceInfoTable* table = SSenderView(lock).InfoTable();
  if (!table) return TRUE;
  // Starts as "none", so a device without the entry never accepts an image by accident.
  std::optional<uint32_t> remembered;
  for (int i = 0; i < count; ++i) {
    const SDeviceInfo* record = table->GetRecord(device == 0xFFFF ? static_cast<uint16_t>(i) : device);
    if (!record) return TRUE;
    uint32_t found = 0;
    if (FindFpgaLength(*record, kind, subIndex, &found)) remembered = found;
    if (remembered && length >= 0 && *remembered == static_cast<uint32_t>(length)) return FALSE;
  }
  return TRUE;
}

BOOL IsProgramSizeMismatch(uint16_t device, int length, BYTE kind, int count) {
  return IsProgramSizeMismatchSub(device, length, kind, 0, count);
}

BOOL IsProgramSizeMismatch(uint16_t device, int length, BYTE kind, int /*ignored*/, int count) {
  return IsProgramSizeMismatchSub(device, length, kind, 0, count);
}

BOOL IsProgramSizeMismatchType0(uint16_t device, int length, int count) {
  return IsProgramSizeMismatchSub(device, length, 0, 0, count);
}
