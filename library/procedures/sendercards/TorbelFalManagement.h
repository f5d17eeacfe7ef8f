// CTorbelFalManagement: the procedure of the TorbelFal modular processors (identities 0x20005 to 0x20007); an
// all-devices run takes only devices of the identity it was made for.
#pragma once
#include "packs/MapKeyedFwPacks.h"
#include "procedures/sendercards/ModularManagement.h"

extern const SModularModel kTorbelFalModel;

class CTorbelFalManagement : public CTableModularManagement<CTorbelFalFileFwPack, kTorbelFalModel> {
 public:
  using CTableModularManagement::CTableModularManagement;
};

CSenderManagement* NewTorbelFalManagement(int identity);
