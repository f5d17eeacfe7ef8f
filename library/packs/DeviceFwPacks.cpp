// Tables of the function-card, fiber and play-box packs.
#include "packs/DeviceFwPacks.h"

#include "packs/SenderPackTables.h"

using namespace sender_packs;

namespace {

constexpr SModelText kPeskoNames[] = {{kAnyModel, L"Pesko"}};
constexpr SPackLayout kPesko{.sections = kArmFpgaSections,
                             .programNames = kArmFpgaNames,
                             .modelNames = kPeskoNames,
                             .builderRows = kArmFpgaRows};

constexpr SSectionSlot kFiberSections[] = {{3, 1}, {80, 80}, {81, 81}, {82, 82}, {83, 83}};
constexpr SProgramName kFiberProgramNames[] = {
    {1, L"Main-FPGA"}, {80, L"Slot1-FPGA"}, {81, L"Slot2-FPGA"}, {82, L"Slot3-FPGA"}, {83, L"Slot4-FPGA"}};
constexpr BYTE kFiberMainOnly[] = {1};
constexpr BYTE kFiberFourSlots[] = {1, 80, 81, 82, 83};
constexpr BYTE kFiberThreeSlots[] = {1, 80, 81, 82};
constexpr SBuilderRows kFiberRows[] = {{3, kFiberMainOnly}, {2, kFiberFourSlots}, {kAnyModel, kFiberThreeSlots}};
constexpr SModelText kFiberNames[] = {{1, L"DrumoMoxVay"},    {2, L"DrumoLatZel"}, {3, L"DrumoFen"},
                                      {4, L"DrumoMoxKorZam"}, {5, L"DrumoMoxKor"}, {6, L"DrumoFenSel"},
                                      {7, L"DrumoMoxKorZamTor"}, {8, L"Quesa"}};
constexpr SPackLayout kFiber{.sections = kFiberSections,
                             .programNames = kFiberProgramNames,
                             .modelNames = kFiberNames,
                             .builderRows = kFiberRows};

// The builder gives both play-box programs component id 255 and the FPGA program the target word 0x10000.
constexpr int kPlayBoxComponentId = 255;
constexpr SSectionSlot kPlayBoxSections[] = {{3, 1, 0x10000, kPlayBoxComponentId}, {4, 2, 0, kPlayBoxComponentId}};
constexpr SModelText kPlayBoxNames[] = {{kAnyModel, L"RendoWub"}};
constexpr SPackLayout kPlayBox{.sections = kPlayBoxSections,
                               .programNames = kArmFpgaNames,
                               .modelNames = kPlayBoxNames,
                               .builderRows = kArmFpgaRows};

}  // namespace

CPeskoFileFwPack::CPeskoFileFwPack() : CModelFileFwPack(kPesko) {}
CDrumoMoxVayFileFwPack::CDrumoMoxVayFileFwPack(int model) : CModelFileFwPack(kFiber, model) {}
CRendoWubFileFwPack::CRendoWubFileFwPack() : CModelFileFwPack(kPlayBox) {}
