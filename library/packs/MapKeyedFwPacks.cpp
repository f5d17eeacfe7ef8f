// Tables of the program-keyed processor and controller packs: program, type byte and TARGET word per section.
#include "packs/MapKeyedFwPacks.h"

namespace {

constexpr bool kRounded = true;
constexpr bool kWhole = false;

constexpr DWORD kMainArm = TargetWord(0xF0, 0, 0);
constexpr DWORD kMainFpga1 = TargetWord(0xF0, 1, 0);
constexpr DWORD kMainFpga2 = TargetWord(0xF0, 1, 1);
constexpr DWORD kMainRk1 = TargetWord(0xF0, 2, 0);
constexpr DWORD kMainRk2 = TargetWord(0xF0, 2, 1);
constexpr DWORD kFrontArm = TargetWord(0xF8, 0, 0);
constexpr DWORD kNetwork84 = TargetWord(0x84, 1, 0);

constexpr SSectionSlot kOmbrelSections[] = {
    {4, 2, kMainArm}, {44, 42, TargetWord(0x12, 1, 0)}, {120, 104, TargetWord(0x81, 1, 0)}};
constexpr SProgramName kOmbrelNames[] = {{2, L"Main-ARM"}, {42, L"2IN1-FPGA"}, {104, L"RJ45x10-FPGA(OUT)"}};
constexpr BYTE kOmbrelCodes[] = {2, 42, 104};
constexpr SBuilderRows kOmbrelRows[] = {{kAnyModel, kOmbrelCodes}};
constexpr SModelText kOmbrelModel[] = {{kAnyModel, L"Bramis-Pem"}};
constexpr STargetRule kOmbrelTargets[] = {
    {0x12, 1, kAnyValue, 42, kRounded}, {0x81, 1, kAnyValue, 104, kRounded}, {0xF0, 0, kAnyValue, 2, kWhole}};
constexpr SPackLayout kOmbrel{.sections = kOmbrelSections,
                              .programNames = kOmbrelNames,
                              .modelNames = kOmbrelModel,
                              .builderRows = kOmbrelRows,
                              .targetRules = kOmbrelTargets,
                              .keepsDocumentOnClear = true};

constexpr SSectionSlot kVossaSotSections[] = {{3, 1, kMainFpga1},
                                              {5, 3, kMainFpga2},
                                              {4, 2, kMainArm},
                                              {176, 176, kMainRk1},
                                              {181, 181, kMainRk2},
                                              {6, 4, kFrontArm},
                                              {182, 182, TargetWord(0xA3, 1, 0)}};
// 177 is named although the pack holds no such section.
constexpr SProgramName kVossaSotNames[] = {{1, L"Main-FPGA1"}, {2, L"Main-MCU"},
                                           {3, L"Main-FPGA2"}, {4, L"Front-ARM"},
                                           {176, L"Main-RK1"}, {177, L"DVIx8-FPGA1,2(OUT)"},
                                           {181, L"Main-RK2"}, {182, L"HDMIx16-FPGA1,2,3,4(OUT)"}};
constexpr BYTE kVossaSotCodes[] = {1, 3, 2, 176, 181, 4, 182};
constexpr SBuilderRows kVossaSotRows[] = {{kAnyModel, kVossaSotCodes}};
constexpr SModelText kVossaSotModel[] = {{kAnyModel, L"VossaSot"}};
constexpr SPackLayout kVossaSot{.sections = kVossaSotSections,
                                .programNames = kVossaSotNames,
                                .modelNames = kVossaSotModel,
                                .builderRows = kVossaSotRows,
                                .keepsDocumentOnClear = true};

constexpr SSectionSlot kVossaPekSections[] = {{3, 1, kMainFpga1},
                                              {5, 3, kMainFpga2},
                                              {4, 2, kMainArm},
                                              {176, 176, kMainRk1},
                                              {181, 181, kMainRk2},
                                              {6, 4, kFrontArm},
                                              {177, 177, TargetWord(0xA2, 1, 0)},
                                              {188, 188, TargetWord(0xA4, 1, 0)}};
constexpr SProgramName kVossaPekNames[] = {{1, L"Main-FPGA1"}, {2, L"Main-MCU"},
                                           {3, L"Main-FPGA2"}, {4, L"Front-ARM"},
                                           {176, L"Main-RK1"}, {177, L"DVIx8-FPGA1,2(OUT)"},
                                           {181, L"Main-RK2"}, {188, L"HDMIx9-FPGA1,2,3(OUT)"}};
constexpr BYTE kVossaPekCodes[] = {1, 3, 2, 176, 181, 4, 177, 188};
constexpr SBuilderRows kVossaPekRows[] = {{kAnyModel, kVossaPekCodes}};
constexpr SModelText kVossaPekModel[] = {{kAnyModel, L"VossaRin"}};
constexpr SPackLayout kVossaPek{.sections = kVossaPekSections,
                                .programNames = kVossaPekNames,
                                .modelNames = kVossaPekModel,
                                .builderRows = kVossaPekRows,
                                .keepsDocumentOnClear = true};

constexpr SSectionSlot kTorbelFalSections[] = {{3, 1, kMainFpga1},    {5, 3, kMainFpga2},   {4, 2, kMainArm},
                                               {176, 176, kMainRk1},  {181, 181, kMainRk2}, {6, 4, kFrontArm},
                                               {179, 179, kNetwork84}};
constexpr SProgramName kTorbelFalNames[] = {{1, L"Main-FPGA1"}, {2, L"Main-MCU"},   {3, L"Main-FPGA2"},
                                            {4, L"Front-MCU"},  {176, L"Main-RK1"}, {179, L"RJ45x20-FPGA1,2(OUT)"},
                                            {181, L"Main-RK2"}};
constexpr BYTE kTorbelFalCodes[] = {1, 3, 2, 176, 181, 4, 179};
constexpr SBuilderRows kTorbelFalRows[] = {{kAnyModel, kTorbelFalCodes}};
constexpr SModelText kTorbelFalModel[] = {{kAnyModel, L"TorbelFalRho"}};
// The main board's FPGAs answer every kind but ARM and SoC; the SoC (RK) images are sent whole.
constexpr STargetRule kTorbelFalTargets[] = {
    {0x84, 1, kAnyValue, 179, kRounded}, {0xF0, 0, kAnyValue, 2, kWhole},   {0xF0, 2, 1, 181, kWhole},
    {0xF0, 2, kAnyValue, 176, kWhole},   {0xF0, kAnyValue, 1, 3, kRounded}, {0xF0, kAnyValue, kAnyValue, 1, kRounded},
    {0xF8, 0, kAnyValue, 4, kWhole}};
constexpr SPackLayout kTorbelFal{.sections = kTorbelFalSections,
                                 .programNames = kTorbelFalNames,
                                 .modelNames = kTorbelFalModel,
                                 .builderRows = kTorbelFalRows,
                                 .targetRules = kTorbelFalTargets,
                                 .keepsDocumentOnClear = true};

constexpr SSectionSlot kOlvanRikWexSections[] = {
    {3, 1, kMainFpga1}, {4, 2, kMainArm}, {176, 176, kMainRk1}, {6, 4, kFrontArm}, {179, 179, kNetwork84}};
constexpr SProgramName kOlvanRikWexNames[] = {
    {1, L"Main-FPGA"}, {2, L"Main-MCU"}, {4, L"Front-MCU"}, {176, L"Main-RK"}, {179, L"RJ45x20-FPGA1,2,3(OUT)"}};
constexpr BYTE kOlvanRikWexCodes[] = {1, 2, 176, 4, 179};
constexpr SBuilderRows kOlvanRikWexRows[] = {{kAnyModel, kOlvanRikWexCodes}};
constexpr SModelText kOlvanRikWexModel[] = {{kAnyModel, L"OlvanRik Wex"}};
constexpr SPackLayout kOlvanRikWex{.sections = kOlvanRikWexSections,
                                   .programNames = kOlvanRikWexNames,
                                   .modelNames = kOlvanRikWexModel,
                                   .builderRows = kOlvanRikWexRows,
                                   .keepsDocumentOnClear = true};

}  // namespace

BOOL CMapKeyedFileFwPack::SetSection(BYTE program, SSectionHeader header, const BYTE* data, int length) {
  int p = PositionOfCode(program);
  return p >= 0 ? SetSectionAt(p, header, data, length) : FALSE;
}

COmbrelFileFwPack::COmbrelFileFwPack() : CMapKeyedFileFwPack(kOmbrel) {}
CVossaSotFileFwPack::CVossaSotFileFwPack() : CMapKeyedFileFwPack(kVossaSot) {}
CVossaPekFileFwPack::CVossaPekFileFwPack() : CMapKeyedFileFwPack(kVossaPek) {}
CTorbelFalFileFwPack::CTorbelFalFileFwPack() : CMapKeyedFileFwPack(kTorbelFal) {}
COlvanRikWexFileFwPack::COlvanRikWexFileFwPack() : CMapKeyedFileFwPack(kOlvanRikWex) {}
