// The model rows of the multi-board controllers and the four-input processors (category 2, by model id).
#include "core/SenderModel.h"
#include "procedures/controllers/OlvanRikGrandManagement.h"
#include "procedures/controllers/OlvanRikKelManagement.h"
#include "procedures/controllers/OlvanRikManagement.h"
#include "procedures/controllers/TorbelGubManagement.h"
#include "procedures/controllers/TorbelNolAceManagement.h"
#include "procedures/controllers/TorbelNolIlkManagement.h"
#include "procedures/controllers/TorbelNolManagement.h"
#include "procedures/controllers/TorbelNolOraManagement.h"

namespace {

constexpr auto kLcd = ELcdButtons::All;
constexpr auto kRecorded = EListLayout::Recorded;
constexpr auto kVersionInfo = EProgramChoice::VersionInfo;
constexpr auto kFourInput = EProgramRows::FourInput;
constexpr auto kTwoInput = EProgramRows::TwoInput;
constexpr SLogoLimit kLogo480x1024{true, 480, 1024};
constexpr SLogoLimit kLogo480x2000{true, 480, 2000};
constexpr auto kSeries2 = ESenderFont::Series2;
constexpr auto kSeries3 = ESenderFont::Series3;

// Procedure classes.
constexpr SSenderProcedureClass kOlvanRik{"COlvanRikManagement", NewSenderCardProcedure<COlvanRikManagement>,
                                          CM_UNCHANGED, COlvanRikManagement::FormatVersions};
constexpr SSenderProcedureClass kOlvanRikKel{"COlvanRikKelManagement", NewSenderCardProcedure<COlvanRikKelManagement>,
                                             CM_UNCHANGED, COlvanRikKelManagement::FormatVersions};
constexpr SSenderProcedureClass kTorbelGub{"CTorbelGubManagement", NewSenderCardProcedure<CTorbelGubManagement>,
                                           CM_UNCHANGED, CTorbelGubManagement::FormatVersions};
constexpr SSenderProcedureClass kTorbelNol{"CTorbelNolManagement", NewSenderCardProcedure<CTorbelNolManagement>,
                                           CM_MODELID, CTorbelNolManagement::FormatVersions};
constexpr SSenderProcedureClass kTorbelNolOra{"CTorbelNolOraManagement",
                                              NewSenderCardProcedure<CTorbelNolOraManagement>, CM_UNCHANGED,
                                              CTorbelNolOraManagement::FormatVersions};
constexpr SSenderProcedureClass kTorbelNolIlk{"CTorbelNolIlkManagement",
                                              NewSenderCardProcedure<CTorbelNolIlkManagement>, CM_UNCHANGED,
                                              CTorbelNolIlkManagement::FormatVersions};
constexpr SSenderProcedureClass kOlvanRikGrand{"COlvanRikGrandManagement",
                                               NewSenderCardProcedure<COlvanRikGrandManagement>, CM_UNCHANGED,
                                               COlvanRikGrandManagement::FormatVersions};
constexpr SSenderProcedureClass kTorbelNolAce{"CTorbelNolAceManagement",
                                              NewSenderCardProcedure<CTorbelNolAceManagement>, CM_UNCHANGED,
                                              CTorbelNolAceManagement::FormatVersions};

// The slimmer variants 36 and 37 take the packs of 17 and 27.
constexpr BYTE kPacksOf17[] = {17};
constexpr BYTE kPacksOf27[] = {27};

constexpr SSenderModelRow kRows[] = {
    {.modelId = 17, .procedure = &kOlvanRik, .formatter = &kOlvanRik, .displayName = L"OlvanRik",
     .lcdButtons = kLcd, .listLayout = kRecorded, .logo = kLogo480x1024, .font = kSeries2},
    {.modelId = 36, .procedure = &kOlvanRik, .formatter = &kOlvanRik, .displayName = L"Kavro Ace",
     .lcdButtons = kLcd, .listLayout = kRecorded, .extraPackModels = kPacksOf17,
     .logo = kLogo480x2000, .font = kSeries2},
    {.modelId = 25, .procedure = &kOlvanRikKel, .formatter = &kOlvanRikKel, .displayName = L"OlvanRikKel",
     .lcdButtons = kLcd, .listLayout = kRecorded, .logo = kLogo480x1024, .font = kSeries2},
    {.modelId = 26, .procedure = &kTorbelGub, .formatter = &kTorbelGub, .displayName = L"TorbelGub",
     .lcdButtons = kLcd, .listLayout = kRecorded, .logo = kLogo480x1024, .font = kSeries2},
    {.modelId = 27, .procedure = &kTorbelNol, .formatter = &kTorbelNol, .displayName = L"TorbelNol",
     .lcdButtons = kLcd, .listLayout = kRecorded, .boardsMustMatch = true, .logo = kLogo480x1024, .font = kSeries2},
    {.modelId = 37, .procedure = &kTorbelNol, .formatter = &kTorbelNol, .displayName = L"Kavro Slim",
     .lcdButtons = kLcd, .listLayout = kRecorded, .extraPackModels = kPacksOf27,
     .logo = kLogo480x2000, .font = kSeries2},
    {.modelId = 28, .procedure = &kTorbelNolOra, .formatter = &kTorbelNolOra, .displayName = L"TorbelNolOra",
     .lcdButtons = kLcd, .listLayout = kRecorded, .boardsMustMatch = true, .logo = kLogo480x1024, .font = kSeries2},
    {.modelId = 29, .procedure = &kTorbelNolIlk, .formatter = &kTorbelNolIlk, .displayName = L"TorbelNolIlk",
     .lcdButtons = kLcd, .listLayout = kRecorded, .boardsMustMatch = true, .logo = kLogo480x1024, .font = kSeries2},
    {.modelId = 35, .procedure = &kOlvanRikGrand, .formatter = &kOlvanRikGrand, .displayName = L"OlvanRik Ace",
     .lcdButtons = kLcd, .listLayout = kRecorded, .programChoice = kVersionInfo, .programRows = kFourInput,
     .logo = kLogo480x2000, .font = kSeries3},
    {.modelId = 44, .procedure = &kOlvanRikGrand, .formatter = &kOlvanRikGrand, .displayName = L"Ulvex",
     .lcdButtons = kLcd, .listLayout = kRecorded, .programChoice = kVersionInfo, .programRows = kFourInput,
     .logo = kLogo480x1024, .font = kSeries2},
    {.modelId = 68, .procedure = &kOlvanRikGrand, .formatter = &kOlvanRikGrand, .displayName = L"OlvanRik Ace_Duo",
     .lcdButtons = kLcd, .listLayout = kRecorded, .programChoice = kVersionInfo, .programRows = kFourInput,
     .logo = kLogo480x2000, .font = kSeries3},
    {.modelId = 46, .procedure = &kTorbelNolAce, .formatter = &kTorbelNolAce, .displayName = L"TorbelNol Ace",
     .lcdButtons = kLcd, .listLayout = kRecorded, .programChoice = kVersionInfo, .programRows = kTwoInput,
     .logo = kLogo480x2000, .font = kSeries3},
};

}  // namespace

std::span<const SSenderModelRow> ControllerModelRows() { return kRows; }
