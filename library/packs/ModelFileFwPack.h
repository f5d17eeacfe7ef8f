// CModelFileFwPack: the one engine of the model packs with a fixed list of sections, driven by a layout table.
#pragma once
#include "core/FileFwPack.h"

#include <memory>
#include <span>
#include <vector>

// A position that only a loaded file can fill has no program code.
constexpr int kNoCode = -1;
// A table entry that holds for every model byte; entries for one model come before it.
constexpr int kAnyModel = -1;
// The model value of the classes that keep none.
constexpr int kNoModel = -1;
// A built section whose component id byte is the builder row's id.
constexpr int kRowId = -1;

// One section position: its type byte on disk, the builder row id that fills it, the target word written with it
// and the component id byte the builder writes.
struct SSectionSlot {
  BYTE type;
  int code;
  DWORD target = 0;
  int builtId = kRowId;
};

struct SProgramName {
  int code;
  const wchar_t* name;
  int model = kAnyModel;
};

struct SModelText {
  int model;
  const wchar_t* text;
};

// The program codes the pack builder offers, in row order.
struct SBuilderRows {
  int model;
  std::span<const BYTE> codes;
};

// A board is missing when any version slot of [firstSlot, lastSlot] is empty while the position is present.
struct SMissingBoardTest {
  int firstSlot;
  int lastSlot;
  int position;
  const wchar_t* key;
  int model = kAnyModel;
};

// The TARGET word of a section: device target code, 0, program kind (0 ARM/MCU, 1 FPGA, 2 SoC), index of that kind.
constexpr DWORD TargetWord(int targetCode, int kind, int index) {
  return static_cast<DWORD>(targetCode & 0xFF) | static_cast<DWORD>(kind & 0xFF) << 16 |
         static_cast<DWORD>(index & 0xFF) << 24;
}

// A kind or index of a target rule that matches every value.
constexpr int kAnyValue = -1;

// One rule of the image lookups by device target: the first rule that matches (target code, kind, index) names
// the program whose section is sent, whole or only up to its last whole 64 KiB block.
struct STargetRule {
  int targetCode;
  int kind;
  int index;
  int code;
  bool rounded;
};

struct SPackLayout {
  std::span<const SSectionSlot> sections = {};  // by position
  std::span<const int> writeOrder = {};         // positions in the order Save writes them; empty: position order
  std::span<const int> matchOrder = {};  // positions in the order MatchTargets visits them; empty: position order
  std::span<const SProgramName> programNames = {};
  std::span<const SModelText> modelNames = {};
  std::span<const SBuilderRows> builderRows = {};
  std::span<const SMissingBoardTest> missingBoards = {};
  std::span<const STargetRule> targetRules = {};
  bool keepsDocumentOnClear = false;  // Clear and ResetLengths leave the attached document alone (Load does not)
  bool stepsOverFiller = false;       // Load steps over records of other types whatever their size words say
};

class CModelFileFwPack : public CFileFwPack, private IPackSectionSink {
 public:
  CModelFileFwPack(const SPackLayout& layout, int model = kNoModel);

  void Clear() override;
  void ResetLengths() override;
  BOOL Save(LPCWSTR path) override;
  BOOL Load(LPCWSTR path) override;
  void GetModelName(CString* out) override;
  void GetAuxText(CString* out) override;
  void GetProgramName(CString* out, int programType) override;
  BYTE GetProgramTypeByIndex(int index) override;
  void MatchTargets(CFileInfoList* rows, CString text) override;
  void BuildFromFiles(CFileInfoList* rows) override;
  BOOL CheckMissingBoards(SVersionTable table, CString* message) override;

  // The setter of every position: FALSE for null data, a length other than the header's or no memory, and then
  // nothing changes; else the header is copied (size word and type byte stay) and the data replaced by a copy.
  // A loaded section is a view into the loaded file and is copied only here.
  BOOL SetSectionAt(int position, SSectionHeader header, const BYTE* data, int length);

  // What the procedures read of a position; a section is present when its length is not 0.
  int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
  const SSectionHeader& SectionHeader(int position) const;
  const BYTE* SectionData(int position) const;
  int SectionLength(int position) const;
  // The position of a type byte or of a program code (its first position); -1 when the class has none.
  int PositionOfType(BYTE type) const;
  int PositionOfCode(int code) const;
  int Model() const { return m_model; }

  // The lookups by program code behind the classes' named ones; a code fills its first position here.
  // The length field, 0 for a code the class does not hold.
  int SectionLengthOfCode(int code) const;
  // Copies the first length bytes of the section into *holder; FALSE (nothing written) for a null holder or
  // buffer, a code the class does not hold, an absent section or a length outside 0 to the section's length.
  BOOL CopySectionOfCode(int code, BYTE** holder, int length) const;
  // Hardware-set byte and version words; zeros for an absent section; FALSE for a null output or unknown code.
  BOOL SectionVersionOfCode(int code, BYTE* hardware, WORD* major, WORD* minor) const;
  // The image length the target rules give: 0 without a matching rule or when the section is absent.
  int ImageLengthOfTarget(int targetCode, int kind, int index) const;
  // Copies as CopySectionOfCode the section the target rules choose and gives the CRC-32 of the copied bytes;
  // FALSE with holder and crc untouched when no rule matches or the copy is refused.
  BOOL CopyImageOfTarget(int targetCode, int kind, int index, BYTE** holder, int length, DWORD* crc) const;
  const SPackLayout& Layout() const { return m_layout; }

 private:
  bool HoldsSectionType(BYTE type) const override;
  bool StoreSection(BYTE type, const SSectionHeader& header, const BYTE* image) override;
  bool SkipsForeignSizeWords() const override { return m_layout.stepsOverFiller; }
  bool ValidPosition(int position) const { return position >= 0 && position < GetSectionCount(); }
  const STargetRule* RuleOfTarget(int targetCode, int kind, int index) const;
  template <typename F>
  void ForEachInOrder(std::span<const int> order, F&& visit) const;

  const SPackLayout& m_layout;
  int m_model;
  std::vector<SSectionHeader> m_sections;
  std::vector<std::shared_ptr<const BYTE>> m_data;
};
