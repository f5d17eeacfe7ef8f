// CTorbelJutManagement: the procedure of the TorbelJut modular processors (identities 0x20003 and 0x20004).
#pragma once
#include "packs/ModularFwPacks.h"
#include "procedures/sendercards/ModularManagement.h"

extern const SModularModel kTorbelJutModel;

// Its packs are always read as subtype 3.
class CTorbelJutManagement : public CTableModularManagement<CTorbelJutFileFwPack, kTorbelJutModel, BYTE{3}> {
 public:
  using CTableModularManagement::CTableModularManagement;
};

CSenderManagement* NewTorbelJutManagement(int identity);
