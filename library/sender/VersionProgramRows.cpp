// The two row layouts of the version-info dialog and the program-code lookups behind its OK.
#include "sender/VersionProgramRows.h"

#include "core/SenderModel.h"

namespace {

// Four-input controllers.
constexpr SVersionProgramRow kFourInputRows[] = {
    {34, L"Main-ARM", nullptr, 0, -1, 0, 0},
    {36, L"Main-FPGA1", nullptr, 1, -1, 1, 1},
    {37, L"Main-FPGA2", nullptr, 2, -1, 2, 2},
    {40, L"Front-ARM", nullptr, 3, -1, 5, 4},
    {41, L"Back-FPGA", nullptr, 4, -1, 6, 5},
    {43, L"HDMI&DP1-FPGA", L"HDMI1-FPGA", 19, 5, 7, 6},
    {48, L"HDMI&DP1-ARM", L"HDMI1-ARM", 18, 6, 8, 7},
    {44, L"HDMI&DP2-FPGA", L"HDMI2-FPGA", 21, 7, 9, 8},
    {49, L"HDMI&DP2-ARM", L"HDMI2-ARM", 20, 8, 10, 9},
    {45, L"HDMI&DP3-FPGA", L"HDMI3-FPGA", 23, 9, 11, 10},
    {50, L"HDMI&DP3-ARM", L"HDMI3-ARM", 22, 10, 12, 11},
    {46, L"HDMI&DP4-FPGA", L"HDMI4-FPGA", 25, 11, 13, 12},
    {51, L"HDMI&DP4-ARM", L"HDMI4-ARM", 24, 12, 14, 13},
    {55, L"DVI1-FPGA", nullptr, 13, -1, 17, 16},
    {56, L"DVI2-FPGA", nullptr, 14, -1, 18, 17},
    {57, L"DVI3-FPGA", nullptr, 15, -1, 19, 18},
    {58, L"DVI4-FPGA", nullptr, 16, -1, 20, 19},
    {64, L"HDMI&DP1-ARM", nullptr, 18, -1, 26, 25},
    {69, L"HDMI&DP1-FPGA", nullptr, 19, -1, 27, 26},
    {65, L"HDMI&DP2-ARM", nullptr, 20, -1, 28, 27},
    {70, L"HDMI&DP2-FPGA", nullptr, 21, -1, 29, 28},
    {66, L"HDMI&DP3-ARM", nullptr, 22, -1, 30, 29},
    {71, L"HDMI&DP3-FPGA", nullptr, 23, -1, 31, 30},
    {67, L"HDMI&DP4-ARM", nullptr, 24, -1, 32, 31},
    {72, L"HDMI&DP4-FPGA", nullptr, 25, -1, 33, 32},
    {75, L"SDI1-FPGA1", nullptr, 26, -1, 34, 33},
    {76, L"SDI1-FPGA2", nullptr, 27, -1, 35, 34},
    {77, L"SDI2-FPGA1", nullptr, 28, -1, 36, 35},
    {78, L"SDI2-FPGA2", nullptr, 29, -1, 37, 36},
    {79, L"SDI3-FPGA1", nullptr, 30, -1, 38, 37},
    {80, L"SDI3-FPGA2", nullptr, 31, -1, 39, 38},
    {81, L"SDI4-FPGA1", nullptr, 32, -1, 40, 39},
    {82, L"SDI4-FPGA2", nullptr, 33, -1, 41, 40},
    {94, L"Fiber1-FPGA", nullptr, 34, -1, 42, 41},
    {95, L"Fiber2-FPGA", nullptr, 35, -1, 43, 42},
    {108, L"DVIx2_1", nullptr, 40, -1, 45, 43},
    {109, L"DVIx2_2", nullptr, 40, -1, 46, 44},
    {110, L"DVIx2_3", nullptr, 40, -1, 47, 45},
    {111, L"DVIx2_4", nullptr, 40, -1, 48, 46},
    {112, L"2IN1_1", nullptr, 36, -1, 49, 47},
    {113, L"2IN1_2", nullptr, 37, -1, 50, 48},
    {114, L"2IN1_3", nullptr, 38, -1, 51, 49},
    {115, L"2IN1_4", nullptr, 39, -1, 52, 50},
    {116, L"3IN1_1", nullptr, 41, -1, 53, 51},
    {117, L"3IN1_2", nullptr, 42, -1, 54, 52},
    {118, L"3IN1_3", nullptr, 43, -1, 55, 53},
    {119, L"3IN1_4", nullptr, 44, -1, 56, 54},
    {120, L"SDIx4_1-FPGA1", nullptr, 45, -1, 57, 55},
    {121, L"SDIx4_1-FPGA2", nullptr, 46, -1, 58, 56},
    {122, L"SDIx4_2-FPGA1", nullptr, 47, -1, 59, 57},
    {123, L"SDIx4_2-FPGA2", nullptr, 48, -1, 60, 58},
    {124, L"SDIx4_3-FPGA1", nullptr, 49, -1, 61, 59},
    {125, L"SDIx4_3-FPGA2", nullptr, 50, -1, 62, 60},
    {126, L"SDIx4_4-FPGA1", nullptr, 51, -1, 63, 61},
    {127, L"SDIx4_4-FPGA2", nullptr, 52, -1, 64, 62},
};

// Two-input controller.
constexpr SVersionProgramRow kTwoInputRows[] = {
    {34, L"Main-ARM", nullptr, 0, -1, 0, 0},
    {36, L"Main-FPGA1", nullptr, 1, -1, 1, 1},
    {37, L"Main-FPGA2", nullptr, 2, -1, 2, 2},
    {40, L"Front-ARM", nullptr, 3, -1, 5, 4},
    {41, L"Back-FPGA", nullptr, 4, -1, 6, 5},
    {59, L"OutputBoard1", nullptr, 13, -1, 21, 20},
    {60, L"OutputBoard2", nullptr, 13, -1, 22, 21},
    {61, L"OutputBoard3", nullptr, 13, -1, 23, 22},
    {62, L"OutputBoard4", nullptr, 13, -1, 24, 23},
    {43, L"HDMI&DP1-FPGA", L"HDMI1-FPGA", 15, 5, 7, 6},
    {48, L"HDMI&DP1-ARM", L"HDMI1-ARM", 14, 6, 8, 7},
    {44, L"HDMI&DP2-FPGA", L"HDMI2-FPGA", 17, 7, 9, 8},
    {49, L"HDMI&DP2-ARM", L"HDMI2-ARM", 16, 8, 10, 9},
    {52, L"HDMI&DVI1-FPGA", nullptr, 9, -1, 15, 14},
    {53, L"HDMI&DVI2-FPGA", nullptr, 10, -1, 16, 15},
    {55, L"DVI1-FPGA", nullptr, 11, -1, 17, 16},
    {56, L"DVI2-FPGA", nullptr, 12, -1, 18, 17},
    {64, L"HDMI&DP1-ARM", nullptr, 14, -1, 26, 25},
    {69, L"HDMI&DP1-FPGA", nullptr, 15, -1, 27, 26},
    {65, L"HDMI&DP2-ARM", nullptr, 16, -1, 28, 27},
    {70, L"HDMI&DP2-FPGA", nullptr, 17, -1, 29, 28},
    {75, L"SDI1-FPGA1", nullptr, 18, -1, 34, 33},
    {76, L"SDI1-FPGA2", nullptr, 19, -1, 35, 34},
    {77, L"SDI2-FPGA1", nullptr, 20, -1, 36, 35},
    {78, L"SDI2-FPGA2", nullptr, 21, -1, 37, 36},
    {108, L"DVIx2_1", nullptr, 22, -1, 45, 43},
    {109, L"DVIx2_2", nullptr, 22, -1, 46, 44},
    {112, L"2IN1_1", nullptr, 23, -1, 49, 47},
    {113, L"2IN1_2", nullptr, 24, -1, 50, 48},
    {116, L"3IN1_1", nullptr, 25, -1, 53, 51},
    {117, L"3IN1_2", nullptr, 26, -1, 54, 52},
};

const std::span<const SVersionProgramRow> kLayouts[] = {kFourInputRows, kTwoInputRows};

const SVersionProgramRow* RowOfProgram(int code) {
  for (std::span<const SVersionProgramRow> layout : kLayouts)
    for (const SVersionProgramRow& row : layout)
      if (row.code == code) return &row;
  return nullptr;
}

}  // namespace

std::span<const SVersionProgramRow> VersionProgramRowsOf(int model) {
  const SSenderModelRow* row = FindSenderModel(DC_SENDER, model);
  switch (row ? row->programRows : EProgramRows::None) {
    case EProgramRows::FourInput: return kFourInputRows;
    case EProgramRows::TwoInput: return kTwoInputRows;
    case EProgramRows::None: break;
  }
  return {};
}

void SetProgramSelected(SUpgradeSelection* selection, int code, int flag) {
  const SVersionProgramRow* row = RowOfProgram(code);
  if (selection && row) selection->flags[static_cast<size_t>(row->slot)] = flag;
}

int VersionEntryOfProgram(int code) {
  const SVersionProgramRow* row = RowOfProgram(code);
  return row ? row->versionEntry : -1;
}
