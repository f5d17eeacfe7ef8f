// The pack factory: one table from (product class, model byte) to the pack class and its constructor argument.
#include "core/FileFwPack.h"

#include "packs/ModelPacks.h"

#include <new>

namespace {

constexpr int kAnyByte = -1;

using MakePack = CFileFwPack* (*)(BYTE model, WORD sizeKB, WORD sizeExtra);

template <typename T>
CFileFwPack* Make(BYTE, WORD, WORD) {
  return new (std::nothrow) T();
}
template <typename T>
CFileFwPack* MakeWithModel(BYTE model, WORD, WORD) {
  return new (std::nothrow) T(model);
}
template <typename T>
CFileFwPack* MakeWithModelCode(BYTE model, WORD, WORD) {
  return new (std::nothrow) T(static_cast<int>(model));
}
template <typename T, BYTE Argument>
CFileFwPack* MakeWithFixed(BYTE, WORD, WORD) {
  return new (std::nothrow) T(Argument);
}

template <typename T>
CFileFwPack* MakeWithSizes(BYTE model, WORD sizeKB, WORD sizeExtra) {
  return new (std::nothrow) T(model, sizeKB, sizeExtra);
}

struct SFactoryKey {
  int productClass;
  int model;      // kAnyByte: every model byte of the class
  MakePack make;  // null: the class of this key is not part of the library yet
};

constexpr SFactoryKey kFactory[] = {
    {0, 5, Make<CTorbelFalFileFwPack>},
    {0, 6, Make<CBrellKavFileFwPack>},
    {0, 7, MakeWithModel<CBrellMotFileFwPack>},
    {0, 47, MakeWithModel<CBrellMotFileFwPack>},
    {0, 9, Make<COlvanRikWexFileFwPack>},
    {0, 10, Make<CWembraFileFwPack>},
    {0, 11, Make<CBrellMotZelFileFwPack>},
    {0, 16, MakeWithModel<COlvanTebFileFwPack>},
    {0, 63, MakeWithModel<COlvanTebFileFwPack>},
    {0, 17, MakeWithModel<COlvanRikFileFwPack>},
    {0, 36, MakeWithModel<COlvanRikFileFwPack>},
    {0, 19, Make<CTorbelBekFileFwPack>},
    {0, 20, MakeWithModelCode<CTorbelDilFileFwPack>},
    {0, 72, MakeWithModelCode<CTorbelDilFileFwPack>},
    {0, 21, MakeWithModel<CBrellPozZelFileFwPack>},
    {0, 54, MakeWithModel<CBrellPozZelFileFwPack>},
    {0, 60, MakeWithModel<CBrellPozZelFileFwPack>},
    {0, 61, MakeWithModel<CBrellPozZelFileFwPack>},
    {0, 64, MakeWithModel<CBrellPozZelFileFwPack>},
    {0, 65, MakeWithModel<CBrellPozZelFileFwPack>},
    {0, 22, MakeWithModel<CBrellPozFileFwPack>},
    {0, 45, MakeWithModel<CBrellPozFileFwPack>},
    {0, 53, MakeWithModel<CBrellPozFileFwPack>},
    {0, 62, MakeWithModel<CBrellPozFileFwPack>},
    {0, 23, Make<CBrellMotTovFileFwPack>},
    {0, 24, Make<CTorbelDilNoxFileFwPack>},
    {0, 25, Make<COlvanRikKelFileFwPack>},
    {0, 26, Make<CTorbelGubFileFwPack>},
    {0, 27, MakeWithModel<CTorbelNolFileFwPack>},
    {0, 37, MakeWithModel<CTorbelNolFileFwPack>},
    {0, 28, Make<CTorbelNolOraFileFwPack>},
    {0, 29, Make<CTorbelNolIlkFileFwPack>},
    {0, 30, MakeWithModel<CTorbelLisFileFwPack>},
    {0, 42, MakeWithModel<CTorbelLisFileFwPack>},
    {0, 31, Make<COlvanTebZelFileFwPack>},
    {0, 34, MakeWithModel<CTorbelMunFileFwPack>},
    {0, 43, MakeWithModel<CTorbelMunFileFwPack>},
    {0, 35, MakeWithModel<COlvanRikGrandFileFwPack>},
    {0, 44, MakeWithModel<COlvanRikGrandFileFwPack>},
    {0, 68, MakeWithModel<COlvanRikGrandFileFwPack>},
    {0, 38, Make<CDovraFileFwPack>},
    {0, 39, MakeWithModel<CTorbelKesRovPavFileFwPack>},
    {0, 40, MakeWithModel<CTorbelKesRovPavFileFwPack>},
    {0, 41, MakeWithModel<CTorbelKesRovPavFileFwPack>},
    {0, 49, MakeWithModel<CTorbelKesRovPavFileFwPack>},
    {0, 46, Make<CTorbelNolAceFileFwPack>},
    {0, 50, Make<CBrellVogFileFwPack>},
    {0, 51, MakeWithModel<CTorbelWemFileFwPack>},
    {0, 56, MakeWithModel<CTorbelWemFileFwPack>},
    {0, 66, MakeWithModel<CTorbelWemFileFwPack>},
    {0, 69, MakeWithModel<CTorbelWemFileFwPack>},
    {0, 52, Make<CRCV_HDMIFileFwPack>},
    {0, 55, Make<CPalloxFileFwPack>},
    {0, 59, Make<CBrellVogZelFileFwPack>},
    {0, 150, MakeWithFixed<CWyvenFileFwPack, 0>},
    {1, kAnyByte, MakeWithSizes<CRcvFileFwPack>},
    {2, kAnyByte, Make<CPeskoFileFwPack>},
    {3, kAnyByte, MakeWithModelCode<CDrumoMoxVayFileFwPack>},
    {4, 2, Make<COlvanMubFileFwPack>},
    {4, 3, MakeWithModel<CTorbelJutFileFwPack>},
    {4, 4, MakeWithModel<CTorbelJutFileFwPack>},
    {4, 6, Make<CVossaPekFileFwPack>},
    {4, 7, Make<CVossaSotFileFwPack>},
    {4, 8, Make<COmbrelFileFwPack>},
    {5, kAnyByte, Make<CRendoWubFileFwPack>},
    {6, kAnyByte, MakeWithModelCode<CControllerFileFwPack>},
    {7, 150, MakeWithFixed<CWyvenFileFwPack, 150>},
};

}  // namespace

CFileFwPack* NewModelPack(BYTE productClass, BYTE model, WORD sizeKB, WORD sizeExtra) {
  for (const SFactoryKey& key : kFactory) {
    if (key.productClass == productClass && (key.model == kAnyByte || key.model == model))
      return key.make ? key.make(model, sizeKB, sizeExtra) : nullptr;
  }
  return nullptr;
}
