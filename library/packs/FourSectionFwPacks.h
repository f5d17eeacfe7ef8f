// Pack classes of the sending cards with Main-ARM, Main-FPGA1, Front-ARM and one further program.
#pragma once
#include "packs/ModelFileFwPack.h"

class CPalloxFileFwPack : public CModelFileFwPack {
 public:
  CPalloxFileFwPack();
};

class CBrellMotTovFileFwPack : public CModelFileFwPack {
 public:
  CBrellMotTovFileFwPack();
};

class CTorbelDilNoxFileFwPack : public CModelFileFwPack {
 public:
  CTorbelDilNoxFileFwPack();
};

class COlvanTebZelFileFwPack : public CModelFileFwPack {
 public:
  COlvanTebZelFileFwPack();
};

// The fourth section holds the Mstar program; model code 72 offers it to the builder in place of Front-ARM.
class CTorbelDilFileFwPack : public CModelFileFwPack {
 public:
  explicit CTorbelDilFileFwPack(int model);
};
