// Pack assembly without the dialog: the checks of the files a pack is built from, the pack built from builder rows
// with its header, and a proposed file name that the file system takes.
#pragma once
#include "core/FileFwPack.h"
#include "mfc/CString.h"

#include <cstdint>
#include <optional>

// A pack's identity as the type choice gives it.
struct SPackIdentity {
  int kind = 0;
  BYTE model = 0;
  WORD sizeKB = 0;
  WORD sizeExtra = 0;
};

// What the header and the document section carry besides the identity and the rows.
struct SPackDetails {
  WORD versionMajor = 0;
  WORD versionMinor = 0;
  CString packer;
  SPackDateTime time{};
  CString document;  // the attached document's file; empty for none
};

enum class EPackInput { Ok, NotRegular, Empty, TooLarge, NoProgram };

// What keeps a file from a pack: it exists but is not a regular file (looked at without opening it), it is empty
// (a program) or larger than a section (or the document section) can hold. A file that does not exist is not
// refused here: it is left out of the pack (and still counted in its header).
EPackInput CheckPackInputFile(const CString& path, bool document);

struct SPackInputFault {
  EPackInput fault = EPackInput::Ok;
  CString file;  // the file refused
};
// The first refused file among the rows' and the document, else NoProgram when no row names a file that can
// become a section.
SPackInputFault CheckPackInputs(CFileInfoList* rows, const CString& document);
struct SProgramLength {
  CString file;
  uint64_t length = 0;
};
// The first row's file that exists as a regular file and has another length than `expected` bytes.
std::optional<SProgramLength> FindProgramOfOtherLength(CFileInfoList* rows, uint64_t expected);
// The translated message of a refusal, naming the file.
CString PackInputMessage(EPackInput fault, const CString& file);

// Makes the model pack of the identity in `pack`, builds its sections from the rows and sets its header (file
// count and CRCs from the rows, the details, the identity; receiver sizes for receiving cards only) and its
// document. FALSE, with nothing built, when the identity has no pack class.
BOOL AssemblePack(CFileFwPack& pack, const SPackIdentity& identity, CFileInfoList* rows, const SPackDetails& details);

// `stem` followed by `extension`, the stem cut between characters so that the whole name takes at most 255 bytes.
CString FitFileName(const CString& stem, const CString& extension);
