// Tables of the five- and six-section sender packs.
#include "packs/FiveSectionFwPacks.h"

#include "packs/SenderPackTables.h"

using namespace sender_packs;

namespace {

constexpr SMissingBoardTest kFrontAt4[] = {{5, 5, 4, kMissingFront}};
constexpr SMissingBoardTest kFrontAt5[] = {{5, 5, 5, kMissingFront}};

constexpr SSectionSlot kDovraSections[] = {{4, 2}, {3, 1}, {6, 4}, {11, 10}, {96, 10}};
constexpr SProgramName kDovraProgramNames[] = {
    {1, L"Main-FPGA1"}, {2, L"Main-ARM"}, {4, L"Front-ARM"}, {10, L"Main-FPGA2/3"}};
// The builder gets no Front-ARM row, although the pack holds one.
constexpr BYTE kDovraCodes[] = {2, 1, 10};
constexpr SBuilderRows kDovraRows[] = {{kAnyModel, kDovraCodes}};
constexpr SModelText kDovraNames[] = {{kAnyModel, L"Dovra"}};
constexpr SPackLayout kDovra{.sections = kDovraSections,
                             .programNames = kDovraProgramNames,
                             .modelNames = kDovraNames,
                             .builderRows = kDovraRows,
                             .missingBoards = kFrontAt2};

constexpr BYTE kArmFpgaFpga2Front[] = {2, 1, 3, 4};
constexpr SBuilderRows kArmFpgaFpga2FrontRows[] = {{kAnyModel, kArmFpgaFpga2Front}};

constexpr SSectionSlot kBrellVogSections[] = {{4, 2}, {3, 1}, {5, 3}, {96, 3}, {6, 4}};
constexpr SProgramName kBrellVogProgramNames[] = {
    {1, L"Main-FPGA1"}, {2, L"Main-ARM"}, {3, L"Main-FPGA2/3"}, {4, L"Front-ARM"}};
constexpr SModelText kBrellVogNames[] = {{kAnyModel, L"BrellVog"}};
constexpr SPackLayout kBrellVog{.sections = kBrellVogSections,
                                .programNames = kBrellVogProgramNames,
                                .modelNames = kBrellVogNames,
                                .builderRows = kArmFpgaFpga2FrontRows,
                                .missingBoards = kFrontAt4};

constexpr SSectionSlot kTorbelWemSections[] = {{4, 2}, {3, 1}, {5, 3}, {11, 9}, {6, 4}};
constexpr SProgramName kTorbelWemProgramNames[] = {
    {1, L"Main-FPGA1"}, {2, L"Main-ARM"}, {3, L"Main-FPGA2"}, {4, L"Front-ARM"}, {9, L"Output Board"}};
constexpr BYTE kTorbelWemCodes[] = {2, 1, 3, 4, 9};
constexpr SBuilderRows kTorbelWemRows[] = {{kAnyModel, kTorbelWemCodes}};
constexpr SModelText kTorbelWemNames[] = {
    {56, L"TorbelWem Ace"}, {66, L"TorbelNolNox"}, {69, L"TorbelGubNox"}, {kAnyModel, L"TorbelWem"}};
constexpr SPackLayout kTorbelWem{.sections = kTorbelWemSections,
                                 .programNames = kTorbelWemProgramNames,
                                 .modelNames = kTorbelWemNames,
                                 .builderRows = kTorbelWemRows,
                                 .missingBoards = kFrontAt4};

constexpr SSectionSlot kOlvanTebSections[] = {{4, 2}, {3, 1}, {6, 4}, {11, 10}, {18, 16}};
constexpr SProgramName kOlvanTebProgramNames[] = {
    {1, L"Main-FPGA1"}, {2, L"Main-ARM"}, {4, L"Front-ARM"}, {10, L"Main-FPGA2"}, {16, L"SdI(In)-FPGA"}};
constexpr BYTE kOlvanTebSdiCodes[] = {2, 1, 10, 4, 16};
constexpr BYTE kOlvanTebCodes[] = {2, 1, 10, 4};
constexpr SBuilderRows kOlvanTebRows[] = {{63, kOlvanTebSdiCodes}, {kAnyModel, kOlvanTebCodes}};
constexpr SModelText kOlvanTebNames[] = {{63, L"OlvanTeb(Bis)"}, {kAnyModel, L"OlvanTeb"}};
constexpr SPackLayout kOlvanTeb{.sections = kOlvanTebSections,
                                .programNames = kOlvanTebProgramNames,
                                .modelNames = kOlvanTebNames,
                                .builderRows = kOlvanTebRows,
                                .missingBoards = kFrontAt2};

constexpr SSectionSlot kTorbelKesRovPavSections[] = {{4, 2}, {3, 1}, {5, 3}, {96, 3}, {97, 3}, {6, 4}};
constexpr SProgramName kTorbelKesRovPavProgramNames[] = {
    {1, L"Main-FPGA1"}, {2, L"Main-ARM"}, {3, L"Main-FPGA2/3/4", 49}, {3, L"Main-FPGA2/3"}, {4, L"Front-ARM"}};
constexpr SModelText kTorbelKesRovPavNames[] = {
    {39, L"TorbelKes"}, {40, L"TorbelRov"}, {41, L"TorbelPav"}, {49, L"TorbelHin"}, {kAnyModel, L"UnKnown"}};
constexpr SPackLayout kTorbelKesRovPav{.sections = kTorbelKesRovPavSections,
                                       .programNames = kTorbelKesRovPavProgramNames,
                                       .modelNames = kTorbelKesRovPavNames,
                                       .builderRows = kArmFpgaFpga2FrontRows,
                                       .missingBoards = kFrontAt5};

}  // namespace

CDovraFileFwPack::CDovraFileFwPack() : CModelFileFwPack(kDovra) {}
CBrellVogFileFwPack::CBrellVogFileFwPack() : CModelFileFwPack(kBrellVog) {}
CTorbelWemFileFwPack::CTorbelWemFileFwPack(BYTE model) : CModelFileFwPack(kTorbelWem, model) {}
COlvanTebFileFwPack::COlvanTebFileFwPack(BYTE model) : CModelFileFwPack(kOlvanTeb, model) {}
CTorbelKesRovPavFileFwPack::CTorbelKesRovPavFileFwPack(BYTE model) : CModelFileFwPack(kTorbelKesRovPav, model) {}
