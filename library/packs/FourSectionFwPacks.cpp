// Tables of the four-section sender packs.
#include "packs/FourSectionFwPacks.h"

#include "packs/SenderPackTables.h"

using namespace sender_packs;

namespace {

constexpr SSectionSlot kPalloxSections[] = {{4, 2}, {3, 1}, {6, 4}, {5, 3}};
constexpr SProgramName kPalloxProgramNames[] = {
    {1, L"Main-FPGA1"}, {2, L"Main-ARM"}, {4, L"Front-ARM"}, {3, L"Main-FPGA2"}};
constexpr BYTE kPalloxCodes[] = {2, 1, 4, 3};
constexpr SBuilderRows kPalloxRows[] = {{kAnyModel, kPalloxCodes}};
constexpr SModelText kPalloxNames[] = {{kAnyModel, L"Pal_Lox"}};
constexpr SPackLayout kPallox{.sections = kPalloxSections,
                              .programNames = kPalloxProgramNames,
                              .modelNames = kPalloxNames,
                              .builderRows = kPalloxRows,
                              .missingBoards = kFrontAt2};

// Program 10 (a second main FPGA) at position 3, offered before Front-ARM.
constexpr SProgramName kFpga2ProgramNames[] = {
    {1, L"Main-FPGA1"}, {2, L"Main-ARM"}, {4, L"Front-ARM"}, {10, L"Main-FPGA2"}};
constexpr BYTE kFpga2Codes[] = {2, 1, 10, 4};
constexpr SBuilderRows kFpga2Rows[] = {{kAnyModel, kFpga2Codes}};

constexpr SSectionSlot kBrellMotTovSections[] = {{4, 2}, {3, 1}, {6, 4}, {12, 10}};
constexpr SModelText kBrellMotTovNames[] = {{kAnyModel, L"OlvanTebTov"}};
constexpr SPackLayout kBrellMotTov{.sections = kBrellMotTovSections,
                                   .programNames = kFpga2ProgramNames,
                                   .modelNames = kBrellMotTovNames,
                                   .builderRows = kFpga2Rows,
                                   .missingBoards = kFrontAt2};

constexpr SSectionSlot kType10Sections[] = {{4, 2}, {3, 1}, {6, 4}, {10, 10}};
constexpr SModelText kTorbelDilNoxNames[] = {{kAnyModel, L"TorbelDilnox"}};
constexpr SPackLayout kTorbelDilNox{.sections = kType10Sections,
                                    .programNames = kFpga2ProgramNames,
                                    .modelNames = kTorbelDilNoxNames,
                                    .builderRows = kFpga2Rows,
                                    .missingBoards = kFrontAt2};

constexpr SModelText kOlvanTebZelNames[] = {{kAnyModel, L"OlvanTebZel"}};
constexpr SPackLayout kOlvanTebZel{.sections = kType10Sections,
                                   .programNames = kFpga2ProgramNames,
                                   .modelNames = kOlvanTebZelNames,
                                   .builderRows = kFpga2Rows,
                                   .missingBoards = kFrontAt2};

constexpr SSectionSlot kTorbelDilSections[] = {{4, 2}, {3, 1}, {6, 4}, {129, 113}};
constexpr SProgramName kTorbelDilProgramNames[] = {
    {1, L"Main-FPGA"}, {2, L"Main-ARM"}, {4, L"Front-ARM"}, {113, L"Mstar"}};
constexpr BYTE kTorbelDilMstarCodes[] = {2, 1, 113};
constexpr SBuilderRows kTorbelDilRows[] = {{72, kTorbelDilMstarCodes}, {kAnyModel, kArmFpgaFront}};
constexpr SModelText kTorbelDilNames[] = {{72, L"Halbo"}, {kAnyModel, L"TorbelDil"}};
constexpr SPackLayout kTorbelDil{.sections = kTorbelDilSections,
                                 .programNames = kTorbelDilProgramNames,
                                 .modelNames = kTorbelDilNames,
                                 .builderRows = kTorbelDilRows,
                                 .missingBoards = kFrontAt2};

}  // namespace

CPalloxFileFwPack::CPalloxFileFwPack() : CModelFileFwPack(kPallox) {}
CBrellMotTovFileFwPack::CBrellMotTovFileFwPack() : CModelFileFwPack(kBrellMotTov) {}
CTorbelDilNoxFileFwPack::CTorbelDilNoxFileFwPack() : CModelFileFwPack(kTorbelDilNox) {}
COlvanTebZelFileFwPack::COlvanTebZelFileFwPack() : CModelFileFwPack(kOlvanTebZel) {}
CTorbelDilFileFwPack::CTorbelDilFileFwPack(int model) : CModelFileFwPack(kTorbelDil, model) {}
