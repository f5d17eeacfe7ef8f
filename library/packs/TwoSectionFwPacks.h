// Pack classes of the S-line sending cards (Main-ARM and Main-FPGA) and of the controllers (Main-ARM only).
#pragma once
#include "packs/ModelFileFwPack.h"

class CBrellKavFileFwPack : public CModelFileFwPack {
 public:
  CBrellKavFileFwPack();
};

class CBrellMotFileFwPack : public CModelFileFwPack {
 public:
  explicit CBrellMotFileFwPack(BYTE model);
};

class CBrellPozFileFwPack : public CModelFileFwPack {
 public:
  explicit CBrellPozFileFwPack(BYTE model);
};

class CBrellPozZelFileFwPack : public CModelFileFwPack {
 public:
  explicit CBrellPozZelFileFwPack(BYTE model);
};

// Product class 6: every model byte, named by the model code.
class CControllerFileFwPack : public CModelFileFwPack {
 public:
  explicit CControllerFileFwPack(int model);
};
