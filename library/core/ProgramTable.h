// The program tables of a sending device's record: flash addresses and FPGA image lengths.
#pragma once
#include "win32/WinTypes.h"

#include <cstdint>

struct SDeviceInfo;

// Flash byte address (KiB << 10) of the first entry of the table (fpgaTable: FPGA, else ARM) with this kind and
// sub-index; device 0xFFFF means device 0; -1 when the device, its record or the entry is missing.
int GetProgramAddress(uint16_t device, BOOL fpgaTable, BYTE kind);
int GetProgramAddressSub(uint16_t device, BOOL fpgaTable, BYTE kind, BYTE subIndex);
int GetProgramAddressType0(uint16_t device, BOOL fpgaTable);

// TRUE when no device reports exactly `length` for the FPGA entry of this kind and sub-index (0 unless given),
// when a record is missing or when the chain to the info table breaks. Device 0xFFFF asks each of the `count`
// devices in turn; any other index asks that device.
BOOL IsProgramSizeMismatch(uint16_t device, int length, BYTE kind, int count);
BOOL IsProgramSizeMismatch(uint16_t device, int length, BYTE kind, int ignored, int count);
BOOL IsProgramSizeMismatchSub(uint16_t device, int length, BYTE kind, BYTE subIndex, int count);
BOOL IsProgramSizeMismatchType0(uint16_t device, int length, int count);

// Record-level lookups behind them; the counts the device reports are clamped to the table room.
int FindProgramAddress(const SDeviceInfo& record, bool fpgaTable, int kind, int subIndex);
bool FindFpgaLength(const SDeviceInfo& record, int kind, int subIndex, uint32_t* length);
