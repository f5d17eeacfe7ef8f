// COlvanMubManagemant: the procedure of the OlvanMub modular processors (identity 0x20002). It reaches its devices
// through the link's device list, writes without the device lock and finds an input card's image by its position
// among the inputs (target code - 16).
#pragma once
#include "packs/ModularFwPacks.h"
#include "procedures/sendercards/ModularManagement.h"

extern const SModularModel kOlvanMubModel;

class COlvanMubManagemant : public CTableModularManagement<COlvanMubFileFwPack, kOlvanMubModel> {
 public:
  using CTableModularManagement::CTableModularManagement;

 protected:
  int ImageLength(const CModelFileFwPack& pack, const SBoardUpgradeGroup& group) const override;
  bool CopyImage(const CModelFileFwPack& pack, const SBoardUpgradeGroup& group, BYTE* buffer, int length,
                 uint32_t* crc) const override;
};

CSenderManagement* NewOlvanMubManagemant(int identity);
