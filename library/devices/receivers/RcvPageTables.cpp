// The receiving-card page's fixed tables.
#include "devices/receivers/RcvPageTables.h"

#include "core/TargetRecord.h"

#include <algorithm>

namespace {

struct SStepTexts {
  int step;
  const wchar_t* start;
  const wchar_t* ok;
  const wchar_t* fail;
};

constexpr SStepTexts kSteps[] = {
    {18, L"IDS_Checking", nullptr, nullptr},
    {19, L"IDS_Erasing", L"IDS_EraseOK", L"IDS_EraseFail"},
    {20, L"IDS_Writing", L"IDS_WriteOK", L"IDS_WriteFail"},
    {21, L"IDS_Reading", L"IDS_ReadOK", L"IDS_ReadFail"},
    {29, L"IDS_Upgrading", L"IDS_UpgradeOK", L"IDS_UpgradeFail"},
    {32, L"IDS_Loading_RCV_FPGAProgram", L"IDS_LoadProgramOk", L"IDS_LoadProgramFail"},
    {84, L"IDS_WritingLogo", L"IDS_WriteOK", L"IDS_WriteFail"},
    {85, L"IDS_WritingFont", L"IDS_WriteOK", L"IDS_WriteFail"},
    {92, L"IDS_UpgradingGrivo", L"IDS_UpgradeOK", L"IDS_UpgradeFail"},
    {96, L"IDS_Upgrading_DaskoLodRia_ARM", L"IDS_UpgradeOK", L"IDS_UpgradeFail"},
    {97, L"IDS_Upgrading_RCV_ARM", L"IDS_UpgradeOK", L"IDS_UpgradeFail"},
    {98, L"IDS_Upgrading_DaskoLodRia_ARM", L"IDS_UpgradeOK", L"IDS_UpgradeFail"},
    {99, L"IDS_Upgrading_RCV_ARM", L"IDS_UpgradeOK", L"IDS_UpgradeFail"},
    {100, L"IDS_Upgrading_RCV_ARM", L"IDS_UpgradeOK", L"IDS_UpgradeFail"},
    {101, L"IDS_Upgrading_RCV_LCD", L"IDS_UpgradeOK", L"IDS_UpgradeFail"},
    {102, L"IDS_Upgrading_Marvane", L"IDS_UpgradeOK", L"IDS_UpgradeFail"},
};

const SStepTexts* StepOf(int step) {
  for (const SStepTexts& s : kSteps)
    if (s.step == step) return &s;
  return nullptr;
}

constexpr const wchar_t* kStatusKeys[] = {
    L"IDS_IDD1100_UnUpgrade",        L"IDS_IDD1100_UpgradeSuccess",  nullptr,
    L"IDS_IDD1100_EraseFail",        L"IDS_IDD1100_WriteFail",       L"IDS_IDD1100_CheckFail",
    L"IDS_IDD1100_NoDetectIndex",    L"IDS_IDD1100_UnSupport",       L"IDS_IDD1100_TypeUnSame",
    L"IDS_IDD1100_GetUpgradeInfoFail", L"IDS_IDD1100_InvalidFile",   nullptr,
    L"IDS_IDD1100_WriteOK",          L"IDS_IDD1100_FileDamaged",     L"IDS_IDD1100_UpgradeComplete",
    L"IDS_IDD1100_LoadProgramFail",  L"IDS_IDD1100_LoadProgramOk",
};

constexpr int kPresetSizes[] = {0xB0020, 0xB0080, 0xB0010, 0xB003C, 0xB0012,
                                0xB0004, 0x110050, 0x140000, 0x220000, 0xB0005};

struct SPresetRow {
  const wchar_t* variant;
  std::vector<std::wstring> normal, pwm, kovrel;
};

const SPresetRow& PresetRow(int kind) {
  static const SPresetRow rows[] = {
      {L"3in1", {L"normal-12.14"}, {L"PWM-5.26", L"PWM-9.20"}, {L"kovrel-5.48"}},
      {L"4in1", {L"normal-11.09"}, {L"PWM-8.75", L"PWM-9.67"}, {L"kovrel-6.38"}},
      {L"OvriTekRiaV7.0", {L"normal-7.07"}, {L"PWM-8.02"}, {L"kovrel-6.22", L"kovrel-7.26"}},
      {L"OvriTekRiaV8.0", {L"normal-8.01"}, {L"PWM-6.12"}, {L"kovrel-2.00", L"kovrel-3.00"}},
      {L"DaskoLodRiaV3.0", {L"normal-5.01"}, {L"PWM-6.22", L"PWM-6.23"}, {L"kovrel-5.20", L"kovrel-5.34"}},
      {L"DaskoLodRiaV3.1", {L"normal-5.19"}, {}, {L"kovrel-4.35", L"kovrel-4.52"}},
      {L"OvriBom", {L"normal-4.56"}, {L"PWM-4.30"}, {}},
      {L"OvriHox", {}, {L"PWM-1.63"}, {L"kovrel-4.07"}},
      {L"OvriHoxRia", {}, {L"PWM-1.70"}, {}},
      {L"DaskoLodRiaV5.0", {}, {L"PWM-6.10"}, {}},
  };
  return rows[kind];
}

bool Has(const SRcvCardInfo& info, ERcvAddon addon) { return info.addons[addon].nPresent != 0; }

}  // namespace

bool RcvHasPortColumn(EConnectionMode mode) { return mode == CONNECTION_SENDERCARD; }

int RcvColumnIndex(ERcvColumn column, EConnectionMode mode) {
  if (column < RC_INDEX || column >= RC_COUNT) return -1;
  if (RcvHasPortColumn(mode)) return column;
  if (column == RC_PORT) return -1;
  return column == RC_INDEX ? 0 : column - 1;
}

const wchar_t* RcvStepStartKey(int step) {
  const SStepTexts* s = StepOf(step);
  return s ? s->start : nullptr;
}

const wchar_t* RcvStepEndKey(int step, bool ok) {
  const SStepTexts* s = StepOf(step);
  return s ? (ok ? s->ok : s->fail) : nullptr;
}

bool RcvStepBlankBeforePercent(int step) { return step == 84 || step == 92 || (step >= 96 && step <= 102); }

const wchar_t* RcvStatusKey(int status) {
  if (status >= 0 && status < static_cast<int>(std::size(kStatusKeys)) && kStatusKeys[status]) return kStatusKeys[status];
  return L"IDS_IDD1100_Unknown";
}

const wchar_t* RcvStatusTipKey(int status) {
  switch (status) {
    case TS_ERASEFAILED: return L"IDS_IDD1100_EraseFailNoPowerOff";
    case TS_TRANSFERFAILED: return L"IDS_IDD1100_WriteFailNoPowerOff";
    case TS_VERIFYFAILED: return L"IDS_IDD1100_CheckFailNoPowerOff";
    default: return nullptr;
  }
}

bool RcvStatusSucceeded(int status) { return status == TS_SUCCESS || status == TS_WRITTEN || status == TS_ADDONDONE; }

bool RcvStatusDrawnRed(int status) {
  return status == TS_ERASEFAILED || status == TS_TRANSFERFAILED || status == TS_VERIFYFAILED;
}

int RcvPresetKind(int sizeCode) {
  for (int kind = 0; kind < static_cast<int>(std::size(kPresetSizes)); ++kind)
    if (kPresetSizes[kind] == sizeCode) return kind;
  return -1;
}

int RcvPresetSizeCode(int kind) {
  return kind >= 0 && kind < static_cast<int>(std::size(kPresetSizes)) ? kPresetSizes[kind] : 0;
}

SRcvPresetKind RcvPresetTree(int kind) {
  SRcvPresetKind tree;
  if (kind < 0 || kind >= static_cast<int>(std::size(kPresetSizes))) return tree;
  const SPresetRow& row = PresetRow(kind);
  tree.variant = row.variant;
  const std::pair<const wchar_t*, const std::vector<std::wstring>*> groups[] = {
      {L"normal", &row.normal}, {L"PWM", &row.pwm}, {L"kovrel", &row.kovrel}};
  for (const auto& [name, packs] : groups)
    if (!packs->empty()) tree.groups.push_back({name, *packs});
  return tree;
}

int RcvAddonKindOf(const SRcvCardInfo& c) {
  if (Has(c, RA_GRIVO)) return 92;
  if (c.bType == 50 && Has(c, RA_ARM)) return 96;
  if (c.bType == 99 && Has(c, RA_ARM)) return 98;
  if (Has(c, RA_MARVANE)) return 102;
  if (Has(c, RA_ARM2)) return 97;
  if (c.bType == 98 && Has(c, RA_ARM)) return 100;
  if (c.bType == 101 && Has(c, RA_ARM)) return 99;
  return 0;
}

bool RcvCarriesAddon(const SRcvCardInfo& c, int kind) {
  switch (kind) {
    case 92: return Has(c, RA_GRIVO);
    case 96: return c.bType == 50 && Has(c, RA_ARM);
    case 97: return Has(c, RA_ARM2);
    case 98: return c.bType == 99 && Has(c, RA_ARM);
    case 99: return c.bType == 101 && Has(c, RA_ARM);
    case 100: return c.bType == 98 && Has(c, RA_ARM);
    case 102: return Has(c, RA_MARVANE);
    default: return false;
  }
}

const wchar_t* RcvAddonCaptionKey(int kind) {
  switch (kind) {
    case 92: return L"IDS_IDD1100_Upgrade_Grivo";
    case 96:
    case 98: return L"IDS_IDD1100_Upgrade_DaskoLodRia_ARM";
    case 97:
    case 99:
    case 100: return L"IDS_IDD1100_Upgrade_RCV_ARM";
    case 102: return L"IDS_IDD1100_Upgrade_Marvane";
    default: return L"IDS_IDD1100_Upgrade_Other";
  }
}

CString RcvReadBackName(const CString& versionText) {
  const int open = versionText.Find(L'(');
  if (open >= 0) return versionText.Left(std::max(open - 1, 0)) + L".fw";
  return versionText + L".fw";
}

CString RcvFileStem(const CString& path) {
  const std::wstring& s = path.str();
  const size_t cut = s.find_last_of(L"/\\");
  std::wstring name = cut == std::wstring::npos ? s : s.substr(cut + 1);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  return CString(name.c_str());
}

bool RcvIsPackPath(const CString& path) {
  const int n = path.GetLength();
  return n >= 2 && path.Right(2).CompareNoCase(L"fw") == 0;
}
