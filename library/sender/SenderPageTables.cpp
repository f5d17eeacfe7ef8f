// The sending-device page's fixed tables and the one walker of the board-row table.
#include "sender/SenderPageTables.h"

#include "core/StepCode.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool In(int value, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), value) != list.end(); }
bool InRange(int value, int first, int last) { return value >= first && value <= last; }

struct SStepKey {
  int step;
  const wchar_t* key;
};
const SStepKey kStepKeys[] = {
    {20, L"IDS_Writing"},
    {29, L"IDS_UpgradingRcv"},
    {30, L"IDS_UpgradingArm"},
    {33, L"IDS_UpgradingFpga"},
    {34, L"IDS_UpgradingMainArm"},
    {35, L"IDS_UpgradingMainFpga"},
    {36, L"IDS_UpgradingMainFpga1"},
    {37, L"IDS_UpgradingMainFpga2"},
    {38, L"IDS_UpgradingMainFpga3"},
    {39, L"IDS_UpgradingMainFpga4"},
    {40, L"IDS_UpgradingFrontArm"},
    {41, L"IDS_UpgradingBackFpga"},
    {42, L"IDS_UpgradingHdmiFpga"},
    {43, L"IDS_UpgradingHdmi1Fpga"},
    {44, L"IDS_UpgradingHdmi2Fpga"},
    {45, L"IDS_UpgradingHdmi3Fpga"},
    {46, L"IDS_UpgradingHdmi4Fpga"},
    {47, L"IDS_UpgradingHdmiArm"},
    {48, L"IDS_UpgradingHdmi1Arm"},
    {49, L"IDS_UpgradingHdmi2Arm"},
    {50, L"IDS_UpgradingHdmi3Arm"},
    {51, L"IDS_UpgradingHdmi4Arm"},
    {52, L"IDS_UpgradingHdmiDvi1Fpga"},
    {53, L"IDS_UpgradingHdmiDvi2Fpga"},
    {54, L"IDS_UpgradingDviFpga"},
    {55, L"IDS_UpgradingDvi1Fpga"},
    {56, L"IDS_UpgradingDvi2Fpga"},
    {57, L"IDS_UpgradingDvi3Fpga"},
    {58, L"IDS_UpgradingDvi4Fpga"},
    {59, L"IDS_UpgradingNetwork1"},
    {60, L"IDS_UpgradingNetwork2"},
    {61, L"IDS_UpgradingNetwork3"},
    {62, L"IDS_UpgradingNetwork4"},
    {63, L"IDS_UpgradingDPArm"},
    {64, L"IDS_UpgradingDP1Arm"},
    {65, L"IDS_UpgradingDP2Arm"},
    {66, L"IDS_UpgradingDP3Arm"},
    {67, L"IDS_UpgradingDP4Arm"},
    {68, L"IDS_UpgradingDPFpga"},
    {69, L"IDS_UpgradingDP1Fpga"},
    {70, L"IDS_UpgradingDP2Fpga"},
    {71, L"IDS_UpgradingDP3Fpga"},
    {72, L"IDS_UpgradingDP4Fpga"},
    {73, L"IDS_UpgradingSDIFpga1"},
    {74, L"IDS_UpgradingSDIFpga2"},
    {75, L"IDS_UpgradingSDI1Fpga1"},
    {76, L"IDS_UpgradingSDI1Fpga2"},
    {77, L"IDS_UpgradingSDI2Fpga1"},
    {78, L"IDS_UpgradingSDI2Fpga2"},
    {79, L"IDS_UpgradingSDI3Fpga1"},
    {80, L"IDS_UpgradingSDI3Fpga2"},
    {81, L"IDS_UpgradingSDI4Fpga1"},
    {82, L"IDS_UpgradingSDI4Fpga2"},
    {84, L"IDS_WritingLogo"},
    {85, L"IDS_WritingFont"},
    {87, L"IDS_ReadingFPGA"},
    {88, L"IDS_ReadingARM"},
    {89, L"IDS_ReadingLCD"},
    {94, L"IDS_UpgradingFiber1"},
    {95, L"IDS_UpgradingFiber2"},
    {108, L"IDS_Upgradingdvix2_1Fpga"},
    {109, L"IDS_Upgradingdvix2_2Fpga"},
    {110, L"IDS_Upgradingdvix2_3Fpga"},
    {111, L"IDS_Upgradingdvix2_4Fpga"},
    {112, L"IDS_Upgrading4IN1_1Fpga"},
    {113, L"IDS_Upgrading4IN1_2Fpga"},
    {114, L"IDS_Upgrading4IN1_3Fpga"},
    {115, L"IDS_Upgrading4IN1_4Fpga"},
    {116, L"IDS_Upgrading3IN1_1Fpga"},
    {117, L"IDS_Upgrading3IN1_2Fpga"},
    {118, L"IDS_Upgrading3IN1_3Fpga"},
    {119, L"IDS_Upgrading3IN1_4Fpga"},
    {120, L"IDS_UpgradingSDISplice1Fpga1"},
    {121, L"IDS_UpgradingSDISplice1Fpga2"},
    {122, L"IDS_UpgradingSDISplice2Fpga1"},
    {123, L"IDS_UpgradingSDISplice2Fpga2"},
    {124, L"IDS_UpgradingSDISplice3Fpga1"},
    {125, L"IDS_UpgradingSDISplice3Fpga2"},
    {126, L"IDS_UpgradingSDISplice4Fpga1"},
    {127, L"IDS_UpgradingSDISplice4Fpga2"},
    {128, L"IDS_UpgradingMstar"},
};

// Steps whose failure ends with the upgrade-failed text; the read-back steps end with their own pair.
bool EndsWithUpgradeText(int step) {
  return In(step, {STEP_WRITE, STEP_UPGRADE, STEP_ARM, STEP_SINGLEFPGA, STEP_MAINARM, STEP_MAINFPGA, STEP_MAINFPGA2,
                   STEP_LOGO, STEP_FONT, STEP_FIBER1, STEP_FIBER2, STEP_MSTAR}) ||
         InRange(step, STEP_FRONTARM, STEP_HDMI_LAST) || InRange(step, STEP_DVI_FIRST, STEP_DP_LAST);
}

struct SStatusKey {
  int status;
  const wchar_t* key;
};
const SStatusKey kStatusKeys[] = {
    {TS_NOTUPGRADED, L"IDS_IDD1100_UnUpgrade"},       {TS_SUCCESS, L"IDS_UpgradeOK"},
    {TS_WRITEFAILED, L"IDS_UpgradeFail"},             {TS_ERASEFAILED, L"IDS_EraseFail"},
    {TS_TRANSFERFAILED, L"IDS_WriteFail"},            {TS_VERIFYFAILED, L"IDS_CheckFail"},
    {TS_UNSUPPORTED, L"IDS_IDD1200_OperationNotSupport"}, {TS_MIXEDTYPES, L"IDS_IDD1200_TypeUnSame"},
    {TS_NODEVICEINFO, L"IDS_IDD1100_GetUpgradeInfoFail"}, {TS_INVALIDFILE, L"IDS_IDD1100_InvalidFile"},
    {TS_WRITTEN, L"IDS_IDD1100_WriteOK"},
};

// The text of one column of a board row: "NA", one slot, slot a followed by "/" and each of the slots a+1..b that
// is not empty, or the text of slot a after its first ":".
struct SSlotText {
  enum Kind { NA, Slot, Chain, AfterColon } kind;
  int a = 0;
  int b = 0;
  CString Read(const SVersionTable& v) const {
    switch (kind) {
      case NA: return L"NA";
      case Slot: return v[a];
      case Chain: {
        CString text = v[a];
        for (int slot = a + 1; slot <= b; ++slot)
          if (!v[slot].IsEmpty()) text += L"/" + v[slot];
        return text;
      }
      case AfterColon: {
        int colon = v[a].Find(L':');
        return colon < 0 ? CString() : v[a].Mid(colon + 1);
      }
    }
    return CString();
  }
};
constexpr SSlotText kNA{SSlotText::NA};
constexpr SSlotText S(int a) { return {SSlotText::Slot, a}; }
constexpr SSlotText P(int a, int b) { return {SSlotText::Chain, a, b}; }

struct SBoardRowSpec {
  const wchar_t* name;
  SSlotText arm;
  SSlotText fpga;
  const wchar_t* dpName = nullptr;  // the row's name on a category-2 device with the HDMI&DP flag
};
const SBoardRowSpec kBoardRows[] = {
    {L"Main", S(0), {SSlotText::Chain, 1, 4}},
    {L"Front", S(5), kNA},
    {L"Back", kNA, S(6)},
    {L"Network", {SSlotText::AfterColon, 25}, kNA},
    {L"Fiber1", kNA, S(42)},
    {L"Fiber2", kNA, S(43)},
    {L"OutputBoard1", kNA, S(21)},
    {L"OutputBoard2", kNA, S(22)},
    {L"OutputBoard3", kNA, S(23)},
    {L"OutputBoard4", kNA, S(24)},
    {L"HDMI1", S(8), S(7), L"HDMI&DP1"},
    {L"HDMI2", S(10), S(9), L"HDMI&DP2"},
    {L"HDMI3", S(12), S(11), L"HDMI&DP3"},
    {L"HDMI4", S(14), S(13), L"HDMI&DP4"},
    {L"HDMI&DP1", S(26), S(27)},
    {L"HDMI&DP2", S(28), S(29)},
    {L"HDMI&DP3", S(30), S(31)},
    {L"HDMI&DP4", S(32), S(33)},
    {L"SDI1", kNA, P(34, 35)},
    {L"SDI2", kNA, P(36, 37)},
    {L"SDI3", kNA, P(38, 39)},
    {L"SDI4", kNA, P(40, 41)},
    {L"HDMI&DVI1", kNA, S(15)},
    {L"HDMI&DVI2", kNA, S(16)},
    {L"DVI1", kNA, S(17)},
    {L"DVI2", kNA, S(18)},
    {L"DVI3", kNA, S(19)},
    {L"DVI4", kNA, S(20)},
    {L"DVIx2_1", kNA, S(45)},
    {L"DVIx2_2", kNA, S(46)},
    {L"DVIx2_3", kNA, S(47)},
    {L"DVIx2_4", kNA, S(48)},
    {L"Receiver", kNA, S(44)},
    {L"2IN1_1", kNA, S(49)},
    {L"2IN1_2", kNA, S(50)},
    {L"2IN1_3", kNA, S(51)},
    {L"2IN1_4", kNA, S(52)},
    {L"3IN1_1", kNA, S(53)},
    {L"3IN1_2", kNA, S(54)},
    {L"3IN1_3", kNA, S(55)},
    {L"3IN1_4", kNA, S(56)},
    {L"SDIx4_1", kNA, P(57, 58)},
    {L"SDIx4_2", kNA, P(59, 60)},
    {L"SDIx4_3", kNA, P(61, 62)},
    {L"SDIx4_4", kNA, P(63, 64)},
};

bool IsBlank(const CString& text) { return text.IsEmpty() || text == L"NA"; }

}  // namespace

CString SenderTypeName(int typeCode) {
  const SSenderModelRow* row = FindSenderModel(DC_SENDER, typeCode & 0xFF);
  return row && row->displayName ? row->displayName : L"new";
}

ELcdButtons LcdButtonsOfModel(int model, int category) {
  const SSenderModelRow* row = FindSenderModel(category, model);
  return row ? row->lcdButtons : ELcdButtons::None;
}

SLogoLimit LogoLimitOf(int category, int model) {
  if (const SSenderModelRow* row = FindSenderModel(category, model)) return row->logo;
  return category == DC_LEGACY || category == DC_SENDER ? kSmallLogo : kAnyLogo;
}

const wchar_t* LogoRefusalKey(const SLogoLimit& limit) {
  return limit.exactWidth ? L"IDS_IDD1200_OlvanRikLogoSizeError" : L"IDS_IDD1200_LogoSizeError";
}

ESenderFont SenderFontOf(int category, int model) {
  if (const SSenderModelRow* row = FindSenderModel(category, model)) return row->font;
  return category == DC_MODULAR ? ESenderFont::Series3 : ESenderFont::Series1;
}

const wchar_t* SenderFontFile(ESenderFont font) {
  switch (font) {
    case ESenderFont::Series1: return L"UpgradePack\\SenderFont\\FontPack_Series1.hex";
    case ESenderFont::Series2: return L"UpgradePack\\SenderFont\\FontPack_Series2.bin";
    case ESenderFont::Series3: return L"UpgradePack\\SenderFont\\FontPack_Series3.bin";
    case ESenderFont::ReceiverFont: return L"UpgradePack\\RcvFont\\TOTAL.bin";
  }
  return L"";
}

EListLayout ListLayoutOf(int category, int model) {
  if (const SSenderModelRow* row = FindSenderModel(category, model)) return row->listLayout;
  return category == DC_LEGACY || category == DC_SENDER ? EListLayout::SenderOnly : EListLayout::Unchanged;
}

const wchar_t* SenderStepKey(int step) {
  for (const SStepKey& s : kStepKeys)
    if (s.step == step) return s.key;
  return nullptr;
}

const wchar_t* SenderStepEndKey(int step, bool succeeded) {
  // A program written is no device upgraded: only the run's results say that.
  if (EndsWithUpgradeText(step)) return succeeded ? nullptr : L"IDS_UpgradeFail";
  if (InRange(step, STEP_READBACK_FIRST, STEP_READBACK_LAST)) return succeeded ? L"IDS_ReadOK" : L"IDS_ReadFail";
  return nullptr;
}

const wchar_t* SenderStatusKey(int status) {
  for (const SStatusKey& s : kStatusKeys)
    if (s.status == status) return s.key;
  return L"IDS_IDD1100_Unknown";
}

void AppendBoardRows(const SVersionTable& versions, EHdmiRows hdmi, std::vector<SBoardRow>* rows) {
  if (!rows) return;
  for (const SBoardRowSpec& entry : kBoardRows) {
    if (entry.dpName && hdmi == EHdmiRows::CutHere) return;
    SBoardRow row{entry.dpName && hdmi == EHdmiRows::HdmiDp ? entry.dpName : entry.name, entry.arm.Read(versions),
                  entry.fpga.Read(versions)};
    row.arm.Trim();
    row.fpga.Trim();
    if (IsBlank(row.arm) && IsBlank(row.fpga)) continue;
    rows->push_back(row);
  }
}
