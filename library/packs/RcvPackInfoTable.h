// CRcvPackInfoTable: the receiver types of "RcvPackInfo.xml" with their names, program sizes and conversion copies.
#pragma once
#include "mfc/CString.h"
#include "mfc/Collections.h"
#include "win32/WinTypes.h"

// One program size: RealLength KiB and FileLength bytes beyond them.
struct SRcvLength {
  WORD RealLength = 0;
  WORD FileLength = 0;
  // "%dKB+%dB", or "%dKB" when FileLength is 0.
  CString Format() const;
};

// The most filler a copy can have: its header counts it with the extra bytes in 16 bits.
constexpr int kMaxAppendLength = 0xFFFF;

// One conversion copy written beside a pack: its receiver type, file-name suffix and count of 0xFF filler bytes
// (0..kMaxAppendLength).
struct SConvertRcvInfo {
  BYTE Type = 0;
  CString Name;
  int AppendLength = 0;
};

struct SRcvPackInfo {
  BYTE Type = 0;
  CString Name;
  CArray<SRcvLength> Lengths;
  CArray<SConvertRcvInfo> ConvertInfos;
};

// Entries in file order, looked up by a linear scan. Every lookup returns 0 or E_FAIL and leaves its output
// untouched on failure.
class CRcvPackInfoTable {
 public:
  // Reads "UpgradePack\RcvUpgrade\RcvPackInfo.xml" below the program folder.
  int Load();
  // Reads the given file; a missing file or a folder gives E_FAIL with the table unchanged. Also negative, with
  // what was read kept, when a card lacks a required part (reading stops there) or the file's last "Length" or
  // "ConvertInfo" is incomplete (it is skipped, as any incomplete one is).
  int LoadFrom(const CString& path);

  int GetCount() const { return static_cast<int>(m_entries.GetSize()); }
  int GetTypeAt(int index, BYTE* type) const;
  // Name and conversions come from the first entry of a type, the lengths from the last.
  int GetName(BYTE type, CString* name) const;
  int GetLengthCount(BYTE type, int* count) const;
  int GetLengthText(BYTE type, int index, CString* text) const;
  int GetLength(BYTE type, int index, WORD* realLength, WORD* fileLength) const;
  int GetConvertCount(BYTE type, int* count) const;
  int GetConvertInfo(BYTE type, int index, SConvertRcvInfo* info) const;

 private:
  const SRcvPackInfo* First(BYTE type) const;
  const SRcvPackInfo* Last(BYTE type) const;
  const SRcvLength* LengthAt(BYTE type, int index) const;

  CArray<SRcvPackInfo> m_entries;
};

// The table's file below the program folder.
CString RcvPackInfoPath();
