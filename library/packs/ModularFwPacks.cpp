// Tables of the modular processor packs: sections, orders, names and the rules from device target to image.
#include "packs/ModularFwPacks.h"

namespace {

constexpr bool kRounded = true;
constexpr bool kWhole = false;
constexpr const wchar_t* kMissingFront = L"IDS_IDD1200_MissingFront";

constexpr SSectionSlot kTorbelJutSections[] = {
    {4, 2, TargetWord(0xF0, 0, 0)},     {42, 40, TargetWord(0xF1, 1, 1)},   {6, 4, TargetWord(0xF8, 0, 0)},
    {7, 5, TargetWord(0xF1, 1, 0)},     {112, 96, TargetWord(0x10, 1, 0)},  {113, 97, TargetWord(0xA0, 1, 0)},
    {115, 99, TargetWord(0x11, 1, 0)},  {114, 98, TargetWord(0x12, 1, 0)},  {119, 103, TargetWord(0x82, 1, 0)},
    {120, 104, TargetWord(0x81, 1, 0)}, {118, 102, TargetWord(0x80, 1, 0)}, {123, 107, TargetWord(0x12, 0, 1)},
    {124, 108, TargetWord(0xA1, 1, 0)}, {125, 109, TargetWord(0x80, 0, 1)}, {126, 110, TargetWord(0xC0, 1, 0)},
    {127, 111, TargetWord(0xC0, 0, 1)}, {160, 160, TargetWord(0x16, 1, 0)}};
constexpr int kTorbelJutOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 11, 12, 14, 15, 16};
constexpr SProgramName kTorbelJutNames[] = {
    {2, L"Main-ARM"},         {40, L"Back-FPGA2"},    {4, L"Front-ARM"},           {5, L"Back-FPGA1"},
    {96, L"DVI-FPGA(IN)"},    {97, L"DVI-FPGA(OUT)"}, {99, L"HDMI2.0X4-FPGA"},     {98, L"2IN1-FPGA"},
    {103, L"RJ45x8-FPGA"},    {104, L"RJ45x10-FPGA"}, {102, L"10GFIBER-FPGA"},     {107, L"2IN1-ARM"},
    {108, L"HDMI-FPGA(OUT)"}, {109, L"10GFIBER-ARM"}, {110, L"PREVIEW-FPGA(OUT)"}, {111, L"PREVIEW-ARM(OUT)"},
    {160, L"SDIx4-FPGA(3G)"}};
constexpr BYTE kTorbelJutCodes[] = {2, 4, 5, 40, 96, 97, 99, 107, 98, 103, 104, 102, 108, 109, 110, 111, 160};
constexpr SBuilderRows kTorbelJutRows[] = {{kAnyModel, kTorbelJutCodes}};
constexpr SModelText kTorbelJutModel[] = {{4, L"TorbelJut(Hulm)"}, {kAnyModel, L"TorbelJut(Grel)"}};
constexpr SMissingBoardTest kTorbelJutMissing[] = {{5, 5, 2, kMissingFront}};
// HDMI-FPGA(OUT) and 10GFIBER-ARM are reached by no target; only the back board tells its FPGAs by index.
constexpr STargetRule kTorbelJutTargets[] = {
    {0x10, 1, kAnyValue, 96, kRounded},  {0x11, 1, kAnyValue, 99, kRounded},  {0x12, 1, kAnyValue, 98, kRounded},
    {0x12, 0, kAnyValue, 107, kWhole},   {0x16, 1, kAnyValue, 160, kRounded}, {0x80, 1, kAnyValue, 102, kRounded},
    {0x81, 1, kAnyValue, 104, kRounded}, {0x82, 1, kAnyValue, 103, kRounded}, {0xA0, 1, kAnyValue, 97, kRounded},
    {0xC0, 1, kAnyValue, 110, kRounded}, {0xC0, 0, kAnyValue, 111, kWhole},   {0xF0, 0, kAnyValue, 2, kWhole},
    {0xF1, 1, 0, 5, kRounded},           {0xF1, 1, 1, 40, kRounded},          {0xF8, 0, kAnyValue, 4, kWhole}};
constexpr SPackLayout kTorbelJut{.sections = kTorbelJutSections,
                                 .writeOrder = kTorbelJutOrder,
                                 .matchOrder = kTorbelJutOrder,
                                 .programNames = kTorbelJutNames,
                                 .modelNames = kTorbelJutModel,
                                 .builderRows = kTorbelJutRows,
                                 .missingBoards = kTorbelJutMissing,
                                 .targetRules = kTorbelJutTargets};

constexpr SSectionSlot kOlvanMubSections[] = {{4, 2},     {6, 4},     {7, 5},     {115, 99},  {116, 100},
                                              {117, 101}, {118, 102}, {122, 106}, {184, 184}, {185, 185},
                                              {187, 187}, {161, 161}, {162, 162}, {163, 163}};
constexpr int kOlvanMubWriteOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11, 13};
constexpr SProgramName kOlvanMubNames[] = {
    {2, L"Main-ARM"},          {4, L"Front-ARM"},          {5, L"Back-FPGA"},          {99, L"HDMI 2.0X4-FPGA"},
    {100, L"DP 1.4X4-FPGA"},   {101, L"12G SDIX4-FPGA"},   {102, L"10G FIBER-FPGA"},   {106, L"5G NetPort-FPGA"},
    {184, L"5G FIBERx4-FPGA"}, {185, L"10G FIBERx2-FPGA"}, {187, L"10G FIBERx4-FPGA"}, {161, L"DP 1.4X2-FPGA"},
    {162, L"HDMI 2.0X2-FPGA"}, {163, L"12G SDIX2-FPGA"}};
constexpr BYTE kOlvanMubCodes[] = {2, 4, 5, 162, 99, 161, 100, 163, 101, 102, 106, 184, 185, 187};
constexpr SBuilderRows kOlvanMubRows[] = {{kAnyModel, kOlvanMubCodes}};
constexpr SModelText kOlvanMubModel[] = {{kAnyModel, L"OlvanMub"}};
constexpr SMissingBoardTest kOlvanMubMissing[] = {{5, 5, 1, kMissingFront}};
// The copy takes the same rule as the length, so it never sends an image of another kind.
constexpr STargetRule kOlvanMubTargets[] = {
    {0xF0, 0, kAnyValue, 2, kWhole},     {0xF1, 1, 0, 5, kRounded},           {0xF8, 0, kAnyValue, 4, kWhole},
    {0x11, 1, kAnyValue, 99, kRounded},  {0x13, 1, kAnyValue, 101, kRounded}, {0x15, 1, kAnyValue, 100, kRounded},
    {0x17, 1, kAnyValue, 161, kRounded}, {0x1B, 1, kAnyValue, 162, kRounded}, {0x1C, 1, kAnyValue, 163, kRounded},
    {0x80, 1, kAnyValue, 102, kRounded}, {0x83, 1, kAnyValue, 106, kRounded}, {0x85, 1, kAnyValue, 184, kRounded},
    {0x86, 1, kAnyValue, 185, kRounded}, {0x87, 1, kAnyValue, 187, kRounded}};
constexpr SPackLayout kOlvanMub{.sections = kOlvanMubSections,
                                .writeOrder = kOlvanMubWriteOrder,
                                .programNames = kOlvanMubNames,
                                .modelNames = kOlvanMubModel,
                                .builderRows = kOlvanMubRows,
                                .missingBoards = kOlvanMubMissing,
                                .targetRules = kOlvanMubTargets};

constexpr int kTargetIndexLast = 232;

}  // namespace

CTorbelJutFileFwPack::CTorbelJutFileFwPack(BYTE subtype) : CModelFileFwPack(kTorbelJut, subtype) {}

int CTorbelJutFileFwPack::GetSectionLength(int index) const {
  return index >= 0 && index <= 158 ? SectionLengthOfCode(index + 2) : 0;
}

COlvanMubFileFwPack::COlvanMubFileFwPack() : CModelFileFwPack(kOlvanMub) {}

int COlvanMubFileFwPack::GetSectionLength(int programIndex) const {
  return programIndex >= 0 && programIndex <= 185 ? SectionLengthOfCode(programIndex + 2) : 0;
}

int COlvanMubFileFwPack::GetImageLengthForTarget(int kind, int index, int targetIndex) const {
  if (targetIndex < 0 || targetIndex > kTargetIndexLast) return 0;
  return ImageLengthOfTarget(targetIndex + 16, kind, index);
}

BOOL COlvanMubFileFwPack::CopyImageForTarget(int kind, int index, BYTE** holder, int length, DWORD* crc,
                                             int targetIndex) const {
  if (targetIndex < 0 || targetIndex > kTargetIndexLast) return FALSE;
  return CopyImageOfTarget(targetIndex + 16, kind, index, holder, length, crc);
}
