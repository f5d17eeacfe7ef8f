// Tables of the OlvanRikKel pack: section type = program code + 2 throughout.
#include "packs/OlvanRikKelFileFwPack.h"

namespace {

constexpr SSectionSlot kSections[] = {{4, 2}, {3, 1}, {5, 3}, {6, 4}, {7, 5}, {8, 6}, {9, 7}, {10, 8}, {11, 9}};
constexpr SProgramName kProgramNames[] = {{2, L"Main-ARM"},  {1, L"Main-FPGA1"}, {3, L"Main-FPGA2"},
                                          {4, L"Front-ARM"}, {5, L"Back-FPGA"},  {6, L"HDMI-FPGA"},
                                          {7, L"HDMI-ARM"},  {8, L"DVI-FPGA"},   {9, L"Output Board"}};
constexpr BYTE kCodes[] = {2, 1, 3, 4, 5, 6, 7, 8, 9};
constexpr SBuilderRows kRows[] = {{kAnyModel, kCodes}};
constexpr SModelText kNames[] = {{kAnyModel, L"OlvanRikKel"}};
constexpr SMissingBoardTest kMissing[] = {{5, 5, 3, L"IDS_IDD1200_MissingFront"},
                                          {6, 6, 4, L"IDS_IDD1200_MissingBack"},
                                          {21, 24, 8, L"IDS_IDD1200_MissingNetwork"},
                                          {7, 7, 5, L"IDS_IDD1200_MissingHDMI"},
                                          {17, 17, 7, L"IDS_IDD1200_MissingDVI"}};
constexpr SPackLayout kLayout{.sections = kSections,
                              .programNames = kProgramNames,
                              .modelNames = kNames,
                              .builderRows = kRows,
                              .missingBoards = kMissing};

}  // namespace

COlvanRikKelFileFwPack::COlvanRikKelFileFwPack() : CModelFileFwPack(kLayout) {}
