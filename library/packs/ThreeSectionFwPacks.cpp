// Tables of the three-section sender packs.
#include "packs/ThreeSectionFwPacks.h"

#include "packs/SenderPackTables.h"

using namespace sender_packs;

namespace {

// The front test of the models whose front board exists only on one model byte.
constexpr SMissingBoardTest kFrontAt2On42[] = {{5, 5, 2, kMissingFront, 42}};
constexpr SMissingBoardTest kFrontAt2On43[] = {{5, 5, 2, kMissingFront, 43}};

constexpr SModelText kWyvenNames[] = {{150, L"WyvenOla"}};
constexpr SPackLayout kWyven{.sections = kArmFpgaFrontSections,
                             .programNames = kArmFpgaFrontNames,
                             .modelNames = kWyvenNames,
                             .builderRows = kArmOnlyRows,
                             .missingBoards = kFrontAt2On42};

constexpr SModelText kWembraNames[] = {{kAnyModel, L"Wembra"}};
constexpr SPackLayout kWembra{.sections = kArmFpgaFrontSections,
                              .programNames = kArmFpgaFrontNames,
                              .modelNames = kWembraNames,
                              .builderRows = kArmFpgaFrontRows,
                              .missingBoards = kFrontAt2};

constexpr SModelText kBrellVogZelNames[] = {{kAnyModel, L"BrellVogZel"}};
constexpr SPackLayout kBrellVogZel{.sections = kArmFpgaFrontSections,
                                   .programNames = kArmFpgaFrontNames,
                                   .modelNames = kBrellVogZelNames,
                                   .builderRows = kArmFpgaFrontRows,
                                   .missingBoards = kFrontAt2};

constexpr SModelText kBrellMotZelNames[] = {{kAnyModel, L"BrellMotZel"}};
constexpr SPackLayout kBrellMotZel{.sections = kArmFpgaFrontSections,
                                   .programNames = kArmFpgaFrontNames,
                                   .modelNames = kBrellMotZelNames,
                                   .builderRows = kArmFpgaFrontRows,
                                   .missingBoards = kFrontAt2};

constexpr SModelText kTorbelLisNames[] = {{42, L"TorbelBekTix"}, {kAnyModel, L"TorbelLis"}};
constexpr SBuilderRows kTorbelLisRows[] = {{42, kArmFpgaFront}, {kAnyModel, kArmFpga}};
constexpr SPackLayout kTorbelLis{.sections = kArmFpgaFrontSections,
                                 .programNames = kArmFpgaFrontNames,
                                 .modelNames = kTorbelLisNames,
                                 .builderRows = kTorbelLisRows,
                                 .missingBoards = kFrontAt2On42};

constexpr SModelText kTorbelBekNames[] = {{kAnyModel, L"TorbelBek"}};
constexpr SPackLayout kTorbelBek{.sections = kArmFpgaFrontSections,
                                 .programNames = kArmFpgaFrontNames,
                                 .modelNames = kTorbelBekNames,
                                 .builderRows = kArmFpgaFrontRows,
                                 .missingBoards = kFrontAt2};

constexpr SModelText kTorbelMunNames[] = {{43, L"TorbelDilTix"}, {kAnyModel, L"TorbelMun"}};
constexpr SBuilderRows kTorbelMunRows[] = {{43, kArmFpgaFront}, {kAnyModel, kArmFpga}};
constexpr SPackLayout kTorbelMun{.sections = kArmFpgaFrontSections,
                                 .programNames = kArmFpgaFrontNames,
                                 .modelNames = kTorbelMunNames,
                                 .builderRows = kTorbelMunRows,
                                 .missingBoards = kFrontAt2On43};

constexpr SSectionSlot kRcvHdmiSections[] = {{4, 2}, {3, 1}, {128, 112}};
constexpr SProgramName kRcvHdmiProgramNames[] = {{1, L"Main-FPGA"}, {2, L"Main-ARM"}, {112, L"Receiver-FPGA"}};
constexpr BYTE kRcvHdmiCodes[] = {2, 1, 112};
constexpr SBuilderRows kRcvHdmiRows[] = {{kAnyModel, kRcvHdmiCodes}};
constexpr SModelText kRcvHdmiNames[] = {{kAnyModel, L"FendraMav"}};
constexpr SPackLayout kRcvHdmi{.sections = kRcvHdmiSections,
                               .programNames = kRcvHdmiProgramNames,
                               .modelNames = kRcvHdmiNames,
                               .builderRows = kRcvHdmiRows};

}  // namespace

CWyvenFileFwPack::CWyvenFileFwPack(BYTE model) : CModelFileFwPack(kWyven, model) {}
CWembraFileFwPack::CWembraFileFwPack() : CModelFileFwPack(kWembra) {}
CBrellVogZelFileFwPack::CBrellVogZelFileFwPack() : CModelFileFwPack(kBrellVogZel) {}
CBrellMotZelFileFwPack::CBrellMotZelFileFwPack() : CModelFileFwPack(kBrellMotZel) {}
CTorbelLisFileFwPack::CTorbelLisFileFwPack(BYTE model) : CModelFileFwPack(kTorbelLis, model) {}
CTorbelBekFileFwPack::CTorbelBekFileFwPack() : CModelFileFwPack(kTorbelBek) {}
CTorbelMunFileFwPack::CTorbelMunFileFwPack(BYTE model) : CModelFileFwPack(kTorbelMun, model) {}
CRCV_HDMIFileFwPack::CRCV_HDMIFileFwPack() : CModelFileFwPack(kRcvHdmi) {}
