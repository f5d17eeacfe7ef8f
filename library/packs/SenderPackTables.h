// Table rows that several single-board sender pack families share.
#pragma once
#include "packs/ModelFileFwPack.h"

namespace sender_packs {

inline constexpr const wchar_t* kMissingFront = L"IDS_IDD1200_MissingFront";

// Main-ARM, Main-FPGA and Front-ARM at positions 0, 1, 2.
inline constexpr SSectionSlot kArmFpgaFrontSections[] = {{4, 2}, {3, 1}, {6, 4}};
inline constexpr SSectionSlot kArmFpgaSections[] = {{4, 2}, {3, 1}};
inline constexpr SProgramName kArmFpgaFrontNames[] = {{1, L"Main-FPGA"}, {2, L"Main-ARM"}, {4, L"Front-ARM"}};
inline constexpr SProgramName kArmFpgaNames[] = {{1, L"Main-FPGA"}, {2, L"Main-ARM"}};

inline constexpr BYTE kArmOnly[] = {2};
inline constexpr BYTE kArmFpga[] = {2, 1};
inline constexpr BYTE kArmFpgaFront[] = {2, 1, 4};
inline constexpr SBuilderRows kArmOnlyRows[] = {{kAnyModel, kArmOnly}};
inline constexpr SBuilderRows kArmFpgaRows[] = {{kAnyModel, kArmFpga}};
inline constexpr SBuilderRows kArmFpgaFrontRows[] = {{kAnyModel, kArmFpgaFront}};

// The front-board test on the Front-ARM section at position 2.
inline constexpr SMissingBoardTest kFrontAt2[] = {{5, 5, 2, kMissingFront}};

}  // namespace sender_packs
