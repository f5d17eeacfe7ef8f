// The version list of modular processors: building, choosing, grouping, results and the upgrade-time estimate.
#include "VersionList.h"

#include "SenderManagement.h"
#include "SenderModel.h"
#include "SenderServices.h"
#include "SenderView.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Program codes in entry order; 0 marks the two entries without a program.
constexpr int kSelectionCodes[SUpgradeSelection::kEntries] = {
    34,  36,  37,  0,   40,  41,  43,  48,  44,  49,  45,  50,  46,  51,  52,  53,  55,  56,  57,  58,  59,
    60,  61,  62,  0,   64,  69,  65,  70,  66,  71,  67,  72,  75,  76,  77,  78,  79,  80,  81,  82,  94,
    95,  108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};

int CeilDiv(int v, int d) { return v / d + (v % d ? 1 : 0); }

// Test replacements of the pack lookups, by modular identity.
std::map<int, ModularImageLength>& ImageLengthOverrides() {
  static std::map<int, ModularImageLength> m;
  return m;
}

// The image lengths of the rows' targets in the pack of a modular identity, read once with the pack class of the
// identity's row; an identity without one gives 0.
class CModularImageLengths {
 public:
  CModularImageLengths(int identity, const CString& packPath) : m_identity(identity), m_path(packPath) {
    if (ImageLengthOverrides().count(identity)) return;
    const SSenderModelRow* row = FindSenderModel(DC_MODULAR, identity);
    if (row && row->modularPack) m_pack = row->modularPack(packPath);
  }

  int Of(const SVersionUpgradeList& r) const {
    auto o = ImageLengthOverrides().find(m_identity);
    if (o != ImageLengthOverrides().end()) return o->second ? o->second(m_path, r) : 0;
    return m_pack ? m_pack->Of(r) : 0;
  }

 private:
  int m_identity;
  CString m_path;
  std::unique_ptr<IModularImageLengths> m_pack;
};

CString ProgramName(const CString& board, const wchar_t* kind, int number, int total) {
  CString name;
  if (total > 1) name.Format(L"%s-%s%d", board.GetString(), kind, number);
  else name.Format(L"%s-%s", board.GetString(), kind);
  return name;
}

void AppendBoardRows(IModularDeviceList* list, int device, int category, int board, CVersionUpgradeArray* out) {
  const SModularBoardInfo* info = list->GetBoard(device, category, board);
  if (!info) return;
  const int code = static_cast<int>(info->u32(SModularBoardInfo::kCode));
  const int slot = static_cast<int>(info->u32(SModularBoardInfo::kSlot));
  const CString boardName = FormatCardSlotName(code, slot);
  // FPGA, ARM, RK: the order of the rows on the board.
  struct KindText {
    int kind;
    size_t countAt;
    const wchar_t* text;
    int programClass;
  };
  constexpr KindText kKinds[] = {{1, SModularBoardInfo::kFpgaCount, L"FPGA", PC_FPGA},
                                 {0, SModularBoardInfo::kArmCount, L"ARM", PC_ARM},
                                 {2, SModularBoardInfo::kRkCount, L"RK", PC_OTHER}};
  for (const KindText& k : kKinds) {
    int total = static_cast<int>(info->u32(k.countAt));
    for (int i = 0; i < total; ++i) {
      const SModularProgramInfo* p = list->GetProgram(device, category, board, k.kind, i);
      if (!p) continue;
      SVersionUpgradeList row;
      row.nTargetCode = code;
      row.nSubIndex = slot;
      row.nDevice = static_cast<int>(info->u32(SModularBoardInfo::kDevice));
      row.nBoardKind = static_cast<int>(info->u32(SModularBoardInfo::kCategory));
      row.nProgramKind = k.kind;
      row.nProgramIndex = static_cast<int>(p->nIndex);
      row.nProgramClass = k.programClass;
      row.nForced = static_cast<int>(p->nForced);
      row.nHardware = static_cast<int>(p->nHardware);
      row.nRegionKiB = p->nRegionKiB;
      row.nRegionBytes = static_cast<int>(p->nRegionBytes);
      row.nFlashAddress = p->nFlashAddress;
      row.strName = ProgramName(boardName, k.text, i + 1, total);
      row.nCurMajor = p->bMajor;
      row.nCurMinor = p->bMinor;
      row.strCurrent.Format(L"%d.%02d", row.nCurMajor, row.nCurMinor);
      out->Add(row);
    }
  }
}

}  // namespace

void SetModularImageLength(int identity, ModularImageLength length) {
  if (length)
    ImageLengthOverrides()[identity] = length;
  else
    ImageLengthOverrides().erase(identity);
}

int SUpgradeSelection::EntryOfProgram(int programCode) {
  if (programCode == 0) return -1;
  for (int i = 0; i < kEntries; ++i)
    if (kSelectionCodes[i] == programCode) return i;
  return -1;
}

bool SUpgradeSelection::IsChosen(int programCode) const {
  int i = EntryOfProgram(programCode);
  return i >= 0 && flags[static_cast<size_t>(i)] != 0;
}

void SVersionUpgradeList::Reset() {
  nTargetCode = nSubIndex = nDevice = nBoardKind = nProgramKind = nProgramIndex = nProgramClass = 0;
  nForced = nHardware = nRegionKiB = nRegionBytes = 0;
  nFlashAddress = 0;
  nCurMajor = nCurMinor = nPackMajor = nPackMinor = 0;
  bChecked = bAvailable = 0;
  bFlag = 0;
  nState = nValue = 0;
  strMessage.Empty();
}

void BuildModularProgramList(int device, CVersionUpgradeArray* list) {
  if (!list) return;
  CDeviceLock lock;
  SSenderView view(lock);
  // Without a sending device the caller's list stays as it is.
  if (!view.sender) return;
  list->RemoveAll();
  IModularDeviceList* modular = view.manager->GetModularDeviceList();
  if (!modular) return;
  int first = device < 0 ? 0 : device;
  int last = device < 0 ? modular->GetCount() - 1 : device;
  for (int d = first; d <= last; ++d)
    for (int category = 1; category <= 6; ++category) {
      int boards = modular->GetBoardCount(d, category);
      for (int b = 0; b < boards; ++b) AppendBoardRows(modular, d, category, b, list);
    }
}

void CSenderManagement::BuildModularProgramList(CVersionUpgradeArray* list) { ::BuildModularProgramList(-1, list); }

void CSenderManagement::CopyVersionList(CVersionUpgradeArray* out) const {
  if (!out) return;
  for (const SVersionUpgradeList& row : m_VersionList) out->Add(row);
}

void CSenderManagement::SelectDifferentVersions() {
  for (INT_PTR i = 0; i < m_VersionList.GetSize(); ++i) {
    SVersionUpgradeList& row = m_VersionList[i];
    if (!row.bAvailable) continue;
    if (row.nCurMajor == row.nPackMajor && row.nCurMinor == row.nPackMinor) {
      row.bChecked = 0;
      row.nState = RS_UPTODATE;
    } else {
      row.nState = RS_WAITING;
      SetSelected(static_cast<int>(i), 1);
    }
  }
}

void CSenderManagement::SetSelected(int row, int value) {
  if (row < 0 || row >= m_VersionList.GetSize()) return;
  const SVersionUpgradeList key = m_VersionList[row];
  m_VersionList[row].bChecked = value;
  for (SVersionUpgradeList& r : m_VersionList)
    if (r.bAvailable && r.SameKey(key)) r.bChecked = value;
}

void CSenderManagement::SelectAll(int value) {
  for (SVersionUpgradeList& r : m_VersionList) {
    if (!r.bAvailable) continue;
    r.bChecked = value;
    r.nState = value ? RS_WAITING : RS_NONE;
  }
}

void CSenderManagement::SelectNewerVersions() {
  for (SVersionUpgradeList& r : m_VersionList) {
    if (!r.bAvailable) continue;
    r.bChecked = 0;
    bool newer = r.nPackMajor > r.nCurMajor || (r.nPackMajor == r.nCurMajor && r.nPackMinor > r.nCurMinor);
    r.bChecked = newer ? 1 : 0;
    r.nState = newer ? RS_WAITING : RS_UPTODATE;
  }
}

bool CSenderManagement::IsSameVersionText(int row) const {
  if (row < 0 || row >= m_VersionList.GetSize()) return false;
  return m_VersionList[row].strCurrent == m_VersionList[row].strPack;
}

void CSenderManagement::GroupSelectedByBoard(std::vector<SBoardUpgradeGroup>* groups) const {
  if (!groups) return;
  for (const SVersionUpgradeList& r : m_VersionList) {
    if (!r.bAvailable || !r.bChecked) continue;
    auto it = std::find_if(groups->begin(), groups->end(), [&](const SBoardUpgradeGroup& g) {
      return g.nTargetCode == r.nTargetCode && g.nProgramKind == r.nProgramKind && g.nProgramIndex == r.nProgramIndex;
    });
    if (it == groups->end()) {
      SBoardUpgradeGroup g;
      g.nTargetCode = r.nTargetCode;
      g.nProgramKind = r.nProgramKind;
      g.nProgramIndex = r.nProgramIndex;
      g.bForced = r.nForced;
      g.nFlashAddress = r.nFlashAddress;
      groups->push_back(g);
      it = groups->end() - 1;
    }
    it->pairs.push_back({r.nDevice, r.nSubIndex});
  }
}

void CSenderManagement::CollectKind3Items(std::vector<SBoardUpgradeGroup>* groups) const {
  if (!groups) return;
  for (const SVersionUpgradeList& r : m_VersionList) {
    if (r.nBoardKind != 3) continue;
    SBoardUpgradeGroup g;
    g.pairs.push_back({r.nDevice, r.nSubIndex});
    g.nTargetCode = r.nTargetCode;
    g.nProgramKind = r.nProgramKind;
    g.nProgramIndex = r.nProgramIndex;
    g.bForced = r.nForced;
    g.nFlashAddress = r.nFlashAddress;
    groups->push_back(g);
  }
}

void CSenderManagement::ResetSelectedState() {
  for (SVersionUpgradeList& r : m_VersionList) {
    if (!r.bChecked) continue;
    r.nState = RS_WAITING;
    r.strMessage.Empty();
  }
}

void CSenderManagement::SetResultByKey(int targetCode, int kind, int index, const SVersionUpgradeResult& result) {
  for (SVersionUpgradeList& r : m_VersionList) {
    if (!r.bChecked || r.nTargetCode != targetCode || r.nProgramKind != kind || r.nProgramIndex != index) continue;
    r.nState = result.nState;
    r.nValue = result.nValue;
    r.strMessage = result.strMessage;
  }
}

void CSenderManagement::SetResultByFullKey(int device, int targetCode, int kind, int index,
                                           const SVersionUpgradeResult& result) {
  for (SVersionUpgradeList& r : m_VersionList) {
    if (!r.bChecked || r.nDevice != device || r.nTargetCode != targetCode || r.nProgramKind != kind ||
        r.nProgramIndex != index)
      continue;
    r.nState = result.nState;
    r.nValue = result.nValue;
    r.strMessage = result.strMessage;
  }
}

int CSenderManagement::EstimateTimeArmProgram(int size, int* blocks64K, int* blocks1K) {
  int b64 = CeilDiv(size, 65536), b1 = CeilDiv(size, 1024);
  if (blocks64K) *blocks64K = b64;
  if (blocks1K) *blocks1K = b1;
  return std::max(6 * b1, 4000 * b64) + 3 * (CeilDiv(size, 256) + 10000);
}

int CSenderManagement::EstimateTimeFpgaProgram(int size, int* blocks64K, int* blocks256) {
  int b64 = CeilDiv(size, 65536), b256 = CeilDiv(size, 256);
  if (blocks64K) *blocks64K = b64;
  if (blocks256) *blocks256 = b256;
  return 4000 * b64 + 6 * (b256 + 5000);
}

void CSenderManagement::EstimateUpgradeTime(int* ms, int* count, CString packPath) {
  if (!ms || !count) return;
  *ms = 0;
  *count = 0;
  CDeviceLock lock;
  SSenderView view(lock);
  if (!view.sender) return;
  const bool modular = view.Category() == DC_MODULAR;
  const int identity = view.ModelId();
  std::vector<SRecordUpgradeInfo> counted;
  std::unique_ptr<CModularImageLengths> lengths;
  if (modular) lengths = std::make_unique<CModularImageLengths>(identity, packPath);
  for (const SVersionUpgradeList& r : m_VersionList) {
    if (!r.bAvailable || !r.bChecked || r.nState != RS_WAITING) continue;
    *count += 1;
    SRecordUpgradeInfo key{r.nTargetCode, r.nProgramKind, r.nProgramIndex};
    if (std::find(counted.begin(), counted.end(), key) != counted.end()) continue;
    counted.push_back(key);
    if (!modular) continue;
    int length = lengths->Of(r);
    if (length < 1) continue;
    if (r.nProgramClass == PC_ARM) *ms += EstimateTimeArmProgram(length, nullptr, nullptr);
    else if (r.nProgramClass == PC_FPGA) *ms += EstimateTimeFpgaProgram(length, nullptr, nullptr);
  }
}
