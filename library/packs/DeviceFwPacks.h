// Pack classes of the function card, the fiber transceiver and the network play box.
#pragma once
#include "packs/ModelFileFwPack.h"

// Product class 2, every model byte: Main-ARM then Main-FPGA.
class CPeskoFileFwPack : public CModelFileFwPack {
 public:
  CPeskoFileFwPack();
};

// Product class 3, named and listed by the model byte: Main-FPGA and four slot-board FPGAs.
class CDrumoMoxVayFileFwPack : public CModelFileFwPack {
 public:
  explicit CDrumoMoxVayFileFwPack(int model);
  void ResetSectionLengths() { ResetLengths(); }
};

// Product class 5, every model byte: Main-FPGA then Main-ARM, both built with component id 255.
class CRendoWubFileFwPack : public CModelFileFwPack {
 public:
  CRendoWubFileFwPack();
};
