// COmbrelManagement: the procedure of the Ombrel modular processors (identity 0x20008). It picks the pack program
// of a board itself and takes no pictures or data.
#pragma once
#include "packs/MapKeyedFwPacks.h"
#include "procedures/sendercards/ModularManagement.h"

extern const SModularModel kOmbrelModel;

class COmbrelManagement : public CTableModularManagement<COmbrelFileFwPack, kOmbrelModel> {
 public:
  using CTableModularManagement::CTableModularManagement;

 protected:
  int ImageLength(const CModelFileFwPack& pack, const SBoardUpgradeGroup& group) const override;
  bool CopyImage(const CModelFileFwPack& pack, const SBoardUpgradeGroup& group, BYTE* buffer, int length,
                 uint32_t* crc) const override;
};

CSenderManagement* NewOmbrelManagement(int identity);
