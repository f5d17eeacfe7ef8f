// CRcvFileFwPack: the pack of a receiving card's FPGA program, with the conversion copies of its pack-info table.
#pragma once
#include "packs/ModelFileFwPack.h"
#include "packs/RcvPackInfoTable.h"

// Product class 1: the header's model byte is the receiver type, its size words the program size. The
// constructor reads the pack-info table.
class CRcvFileFwPack : public CModelFileFwPack {
 public:
  CRcvFileFwPack(BYTE receiverType, int sizeKiB, int extraBytes);

  // The plain writer, or, when the table gives the receiver type conversion entries, one copy per entry: the
  // entry of the pack's own type under the path itself, every other entry's as "<path less .fw>_<Name>.fw" with
  // its type, the extra bytes grown by its AppendLength, three marker bytes at 8 to 6 bytes before the end of
  // the program's whole KiB and AppendLength bytes of 0xFF after the program. The files are written together
  // (WriteFilesTogether, the pack itself last), so a pack always stands beside copies of the same program. FALSE
  // with status 4 for a program without room for the markers or a copy whose extra bytes would pass the header's
  // 16 bits, with status 3 (and GetUnwrittenFile) when any file could not be written; then no file has changed.
  // After a save the header keeps the type and extra bytes of the last copy.
  BOOL Save(LPCWSTR path) override;
  // The file that made the last Save fail with status 3; empty after a good save.
  const CString& GetUnwrittenFile() const { return m_unwritten; }
  void GetModelName(CString* out) override;
  void GetAuxText(CString* out) override;

  // A header whose length differs from the data's is refused and the section stays as it was.
  BOOL SetSection0(SSectionHeader header, const BYTE* data, int length) {
    return SetSectionAt(0, header, data, length);
  }
  void ResetSectionLengths() { ResetLengths(); }
  const CRcvPackInfoTable& PackInfo() const { return m_table; }

 private:
  BOOL SaveConversions(LPCWSTR path, int count);

  CRcvPackInfoTable m_table;
  CString m_unwritten;
};

// A name from the pack-info table as one file-name component: separators and control characters become '_', a
// name of only "." or ".." becomes "_", at most 64 characters are kept.
CString SafeFileNameComponent(const CString& name);
