// The model rows of the single-board sending cards and the older cards (category 1 and 2, by model id).
#include "core/SenderModel.h"
#include "procedures/sendercards/BrellMotTovManagement.h"
#include "procedures/sendercards/DovraManagement.h"
#include "procedures/sendercards/LegacyCardManagement.h"
#include "procedures/sendercards/RCV_HDMIManagement.h"
#include "procedures/sendercards/BrellVogManagement.h"
#include "procedures/sendercards/BrellVogZelManagement.h"
#include "procedures/sendercards/NewBrellPozManagement.h"
#include "procedures/sendercards/NewBrellPozZelManagement.h"
#include "procedures/sendercards/OlvanTebManagement.h"
#include "procedures/sendercards/OlvanTebZelManagement.h"
#include "procedures/sendercards/PalloxManagement.h"
#include "procedures/sendercards/TorbelBekManagement.h"
#include "procedures/sendercards/TorbelDilManagement.h"
#include "procedures/sendercards/TorbelDilNoxManagement.h"
#include "procedures/sendercards/TorbelKesRovPavManagement.h"
#include "procedures/sendercards/TorbelLisManagement.h"
#include "procedures/sendercards/TorbelMunManagement.h"
#include "procedures/sendercards/TorbelWemManagement.h"
#include "procedures/sendercards/WyvenManagemant.h"

namespace {

constexpr auto kNoLcd = ELcdButtons::None;
constexpr auto kLcd = ELcdButtons::All;
constexpr auto kFontOnly = ELcdButtons::FontOnly;
constexpr auto kSplit = EListLayout::Split;
constexpr auto kSenderOnly = EListLayout::SenderOnly;
constexpr SLogoLimit kLogo480x2000{true, 480, 2000};
constexpr SLogoLimit kLogo160x128{false, 160, 128};
constexpr SLogoLimit kLogo160x156{false, 160, 156};

// Procedure classes; a class without a maker is not built yet and the facade refuses its models.
constexpr SSenderProcedureClass kBrellKav{"CBrellKavManagement", NewBrellKavManagement, CM_UNCHANGED, nullptr,
                                          CLegacyCardManagement::FormatVersionText};
constexpr SSenderProcedureClass kBrellMot{"CBrellMotManagement", NewBrellMotManagement};
constexpr SSenderProcedureClass kWembra{"CWembraManagement", NewWembraManagement, CM_UNCHANGED,
                                        CLegacyCardManagement::FormatVersions};
constexpr SSenderProcedureClass kBrellMotZel{"CBrellMotZelManagement", NewBrellMotZelManagement};
constexpr SSenderProcedureClass kOlvanTeb{"COlvanTebManagement", NewSenderCardProcedure<COlvanTebManagement>,
                                          CM_UNCHANGED, COlvanTebManagement::FormatVersions};
constexpr SSenderProcedureClass kTorbelBek{"CTorbelBekManagement", NewSenderCardProcedure<CTorbelBekManagement>};
constexpr SSenderProcedureClass kTorbelDil{"CTorbelDilManagement", NewSenderCardProcedure<CTorbelDilManagement>,
                                           CM_UNCHANGED, CTorbelDilManagement::FormatVersions};
constexpr SSenderProcedureClass kNewBrellPozZel{"CNewBrellPozZelManagement",
                                                NewSenderCardProcedure<CNewBrellPozZelManagement>, CM_UNCHANGED,
                                                nullptr, CNewBrellPozZelManagement::FormatVersionText};
constexpr SSenderProcedureClass kNewBrellPoz{"CNewBrellPozManagement", NewSenderCardProcedure<CNewBrellPozManagement>};
constexpr SSenderProcedureClass kBrellMotTov{"CBrellMotTovManagement", NewBrellMotTovManagement, CM_UNCHANGED,
                                             CBrellMotTovManagement::FormatVersions};
constexpr SSenderProcedureClass kTorbelDilNox{"CTorbelDilNoxManagement",
                                              NewSenderCardProcedure<CTorbelDilNoxManagement>};
constexpr SSenderProcedureClass kTorbelLis{"CTorbelLisManagement", NewSenderCardProcedure<CTorbelLisManagement>,
                                           CM_MODELID, nullptr, CTorbelLisManagement::FormatVersionText};
constexpr SSenderProcedureClass kOlvanTebZel{"COlvanTebZelManagement",
                                             NewSenderCardProcedure<COlvanTebZelManagement>};
constexpr SSenderProcedureClass kTorbelMun{"CTorbelMunManagement", NewSenderCardProcedure<CTorbelMunManagement>,
                                           CM_MODELID, nullptr, CTorbelMunManagement::FormatVersionText};
constexpr SSenderProcedureClass kDovra{"CDovraManagement", NewDovraManagement, CM_UNCHANGED,
                                       CDovraManagement::FormatVersions};
constexpr SSenderProcedureClass kTorbelKesRovPav{"CTorbelKesRovPavManagement",
                                                 NewSenderCardProcedure<CTorbelKesRovPavManagement>, CM_MODELID,
                                                 CTorbelKesRovPavManagement::FormatVersions};
constexpr SSenderProcedureClass kBrellVog{"CBrellVogManagement", NewSenderCardProcedure<CBrellVogManagement>, CM_ZERO,
                                          CBrellVogManagement::FormatVersions};
constexpr SSenderProcedureClass kTorbelWem{"CTorbelWemManagement", NewSenderCardProcedure<CTorbelWemManagement>,
                                           CM_ZERO, CTorbelWemManagement::FormatVersions};
constexpr SSenderProcedureClass kRcvHdmi{"CRCV_HDMIManagement", NewSenderCardProcedure<CRCV_HDMIManagement>,
                                         CM_UNCHANGED, CRCV_HDMIManagement::FormatVersions};
constexpr SSenderProcedureClass kPallox{"CPalloxManagement", NewSenderCardProcedure<CPalloxManagement>, CM_UNCHANGED,
                                        CPalloxManagement::FormatVersions};
constexpr SSenderProcedureClass kBrellVogZel{"CBrellVogZelManagement",
                                             NewSenderCardProcedure<CBrellVogZelManagement>, CM_UNCHANGED,
                                             CBrellVogZelManagement::FormatVersions};
constexpr SSenderProcedureClass kWyven{"CWyvenManagemant", NewSenderCardProcedure<CWyvenManagemant>, CM_ZERO};

// Packs of the older models 8 and 9 still serve their successors 21 and 22.
constexpr BYTE kPacksOf8[] = {8};
constexpr BYTE kPacksOf9[] = {9};

// Several models borrow another class's version formatter or text reader; the rows say whose.
constexpr SSenderModelRow kRows[] = {
    {.modelId = 6, .procedure = &kBrellKav, .textReader = &kBrellKav, .displayName = L"BrellKav"},
    {.modelId = 7, .procedure = &kBrellMot, .textReader = &kBrellKav, .displayName = L"BrellMot"},
    {.modelId = 47, .procedure = &kBrellMot, .displayName = L"Ostek_BrellMot"},
    {.modelId = 10, .procedure = &kWembra, .formatter = &kWembra, .displayName = L"Wembra", .lcdButtons = kLcd,
     .listLayout = kSplit, .logo = kLogo160x128},
    {.modelId = 11, .procedure = &kBrellMotZel, .formatter = &kWembra, .displayName = L"BrellMotZel",
     .lcdButtons = kLcd, .listLayout = kSplit, .logo = kLogo160x128},
    {.modelId = 16, .procedure = &kOlvanTeb, .formatter = &kOlvanTeb, .displayName = L"OlvanTeb",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 63, .procedure = &kOlvanTeb, .formatter = &kOlvanTeb, .displayName = L"OlvanTeb(Bis)",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 19, .procedure = &kTorbelBek, .formatter = &kBrellVogZel, .displayName = L"TorbelBek",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 20, .procedure = &kTorbelDil, .formatter = &kTorbelDil, .displayName = L"TorbelDil",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 72, .procedure = &kTorbelDil, .formatter = &kTorbelDil},
    {.modelId = 21, .procedure = &kNewBrellPozZel, .textReader = &kNewBrellPozZel, .displayName = L"BrellPozZel",
     .extraPackModels = kPacksOf8},
    {.modelId = 54, .procedure = &kNewBrellPozZel, .textReader = &kNewBrellPozZel},
    {.modelId = 60, .procedure = &kNewBrellPozZel, .displayName = L"BrellPoz(Neo)"},
    {.modelId = 61, .procedure = &kNewBrellPozZel, .textReader = &kNewBrellPozZel, .displayName = L"BrellRuv"},
    {.modelId = 64, .procedure = &kNewBrellPozZel, .textReader = &kNewBrellPozZel, .displayName = L"BrellDag Ace"},
    {.modelId = 65, .procedure = &kNewBrellPozZel, .textReader = &kNewBrellPozZel, .displayName = L"DaskoWim"},
    {.modelId = 22, .procedure = &kNewBrellPoz, .displayName = L"BrellPoz", .extraPackModels = kPacksOf9},
    {.modelId = 45, .procedure = &kNewBrellPoz},
    {.modelId = 53, .procedure = &kNewBrellPoz, .textReader = &kNewBrellPozZel, .displayName = L"BrellTam Ace"},
    {.modelId = 62, .procedure = &kNewBrellPoz, .textReader = &kNewBrellPozZel, .displayName = L"BrellTam Ace_Yol"},
    {.modelId = 23, .procedure = &kBrellMotTov, .formatter = &kBrellMotTov, .displayName = L"OlvanTebTov",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 24, .procedure = &kTorbelDilNox, .formatter = &kBrellMotTov, .displayName = L"TorbelDilnox",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 30, .procedure = &kTorbelLis, .formatter = &kBrellVogZel, .textReader = &kTorbelLis,
     .displayName = L"TorbelLis"},
    {.modelId = 42, .procedure = &kTorbelLis, .formatter = &kBrellVogZel, .displayName = L"TorbelBekTix",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 31, .procedure = &kOlvanTebZel, .formatter = &kBrellMotTov, .displayName = L"OlvanTebZel",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 34, .procedure = &kTorbelMun, .formatter = &kBrellVogZel, .textReader = &kTorbelMun,
     .displayName = L"TorbelMun"},
    {.modelId = 43, .procedure = &kTorbelMun, .formatter = &kBrellVogZel, .displayName = L"TorbelDilTix",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 38, .procedure = &kDovra, .formatter = &kDovra, .displayName = L"dovra", .lcdButtons = kNoLcd,
     .listLayout = kSplit},
    {.modelId = 39, .procedure = &kTorbelKesRovPav, .formatter = &kTorbelKesRovPav, .displayName = L"TorbelKes",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 40, .procedure = &kTorbelKesRovPav, .formatter = &kTorbelKesRovPav, .displayName = L"TorbelRov",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 41, .procedure = &kTorbelKesRovPav, .formatter = &kTorbelKesRovPav, .displayName = L"TorbelPav",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 49, .procedure = &kTorbelKesRovPav, .formatter = &kTorbelKesRovPav, .displayName = L"TorbelHin",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 50, .procedure = &kBrellVog, .formatter = &kBrellVog, .displayName = L"BrellVog",
     .lcdButtons = kLcd, .listLayout = kSplit},
    {.modelId = 51, .procedure = &kTorbelWem, .formatter = &kTorbelWem, .displayName = L"TorbelWem",
     .lcdButtons = kLcd, .listLayout = kSplit, .logo = kLogo480x2000, .font = ESenderFont::Series3},
    {.modelId = 56, .procedure = &kTorbelWem, .formatter = &kTorbelWem, .displayName = L"TorbelWem",
     .lcdButtons = kLcd, .listLayout = kSplit, .logo = kLogo480x2000, .font = ESenderFont::Series3},
    {.modelId = 66, .procedure = &kTorbelWem, .formatter = &kTorbelWem, .displayName = L"TorbelNolNox",
     .lcdButtons = kLcd, .listLayout = kSplit, .logo = kLogo480x2000, .font = ESenderFont::Series3},
    {.modelId = 69, .procedure = &kTorbelWem, .formatter = &kTorbelWem, .displayName = L"TorbelGubNox",
     .lcdButtons = kLcd, .listLayout = kSplit, .logo = kLogo480x2000, .font = ESenderFont::Series3},
    {.modelId = 52, .procedure = &kRcvHdmi, .formatter = &kRcvHdmi, .displayName = L"FendraMav",
     .lcdButtons = kFontOnly, .listLayout = kSplit, .resetsReceiverBuffer = true, .font = ESenderFont::ReceiverFont},
    {.modelId = 55, .procedure = &kPallox, .formatter = &kPallox, .displayName = L"Pallox", .lcdButtons = kLcd,
     .listLayout = kSenderOnly, .logo = kLogo160x156},
    {.modelId = 59, .procedure = &kBrellVogZel, .formatter = &kBrellVogZel, .lcdButtons = kLcd,
     .listLayout = kSplit},
    {.modelId = 150, .procedure = &kWyven},
};

}  // namespace

std::span<const SSenderModelRow> SenderCardModelRows() { return kRows; }
