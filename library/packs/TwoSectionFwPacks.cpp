// Tables of the two-section sender packs and of the controller pack.
#include "packs/TwoSectionFwPacks.h"

#include "packs/SenderPackTables.h"

using namespace sender_packs;

namespace {

constexpr SModelText kBrellKavNames[] = {{kAnyModel, L"BrellKav"}};
constexpr SPackLayout kBrellKav{.sections = kArmFpgaSections,
                                .programNames = kArmFpgaNames,
                                .modelNames = kBrellKavNames,
                                .builderRows = kArmFpgaRows};

constexpr SModelText kBrellMotNames[] = {{47, L"Ostek_BrellMot"}, {kAnyModel, L"BrellMot"}};
constexpr SPackLayout kBrellMot{.sections = kArmFpgaSections,
                                .programNames = kArmFpgaNames,
                                .modelNames = kBrellMotNames,
                                .builderRows = kArmFpgaRows};

constexpr SModelText kBrellPozNames[] = {
    {45, L"BrellTam"}, {53, L"BrellTamAce"}, {62, L"BrellTam Ace_Yol"}, {kAnyModel, L"BrellPoz"}};
constexpr SPackLayout kBrellPoz{.sections = kArmFpgaSections,
                                .programNames = kArmFpgaNames,
                                .modelNames = kBrellPozNames,
                                .builderRows = kArmFpgaRows};

constexpr SModelText kBrellPozZelNames[] = {{21, L"BrellPozZel"}, {54, L"BrellPozDex"},  {60, L"BrellPoz(Neo)"},
                                            {61, L"BrellRuv"},    {64, L"BrellDag Ace"}, {65, L"DaskoWim"}};
constexpr SPackLayout kBrellPozZel{.sections = kArmFpgaSections,
                                   .programNames = kArmFpgaNames,
                                   .modelNames = kBrellPozZelNames,
                                   .builderRows = kArmFpgaRows};

constexpr SSectionSlot kControllerSections[] = {{4, 2}};
constexpr SProgramName kControllerProgramNames[] = {{2, L"Main-ARM"}};
constexpr SModelText kControllerNames[] = {{1, L"PirelKem"},  {2, L"PirelJal"},  {3, L"PirelHob"},  {4, L"PirelGim"},
                                           {33, L"YaldePol"}, {34, L"YaldeNav"}, {35, L"YaldeMip"}, {36, L"YaldeLut"},
                                           {37, L"YaldeSib"}, {38, L"YaldeTav"}, {39, L"YaldeVad"}};
constexpr SPackLayout kController{.sections = kControllerSections,
                                  .programNames = kControllerProgramNames,
                                  .modelNames = kControllerNames,
                                  .builderRows = kArmOnlyRows};

}  // namespace

CBrellKavFileFwPack::CBrellKavFileFwPack() : CModelFileFwPack(kBrellKav) {}
CBrellMotFileFwPack::CBrellMotFileFwPack(BYTE model) : CModelFileFwPack(kBrellMot, model) {}
CBrellPozFileFwPack::CBrellPozFileFwPack(BYTE model) : CModelFileFwPack(kBrellPoz, model) {}
CBrellPozZelFileFwPack::CBrellPozZelFileFwPack(BYTE model) : CModelFileFwPack(kBrellPozZel, model) {}
CControllerFileFwPack::CControllerFileFwPack(int model) : CModelFileFwPack(kController, model) {}
