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

// One section position: its type byte on disk, the builder row id that fills it and the target word written with it.
struct SSectionSlot {
  BYTE type;
  int code;
  DWORD target = 0;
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

struct SPackLayout {
  std::span<const SSectionSlot> sections = {};  // by position
  std::span<const int> writeOrder = {};         // positions in the order Save writes them; empty: position order
  std::span<const int> matchOrder = {};  // positions in the order MatchTargets visits them; empty: position order
  std::span<const SProgramName> programNames = {};
  std::span<const SModelText> modelNames = {};
  std::span<const SBuilderRows> builderRows = {};
  std::span<const SMissingBoardTest> missingBoards = {};
  bool keepsDocumentOnClear = false;  // Clear and ResetLengths leave the attached document alone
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
  const SPackLayout& Layout() const { return m_layout; }

 private:
  bool HoldsSectionType(BYTE type) const override;
  bool StoreSection(BYTE type, const SSectionHeader& header, const BYTE* image) override;
  bool ValidPosition(int position) const { return position >= 0 && position < GetSectionCount(); }
  template <typename F>
  void ForEachInOrder(std::span<const int> order, F&& visit) const;

  const SPackLayout& m_layout;
  int m_model;
  std::vector<SSectionHeader> m_sections;
  std::vector<std::unique_ptr<BYTE[]>> m_data;
};
