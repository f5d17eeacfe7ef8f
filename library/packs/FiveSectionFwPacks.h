// Pack classes of the sending boxes with five or six sections, where one program may fill several sections.
#pragma once
#include "packs/ModelFileFwPack.h"

class CDovraFileFwPack : public CModelFileFwPack {
 public:
  CDovraFileFwPack();
};

class CBrellVogFileFwPack : public CModelFileFwPack {
 public:
  CBrellVogFileFwPack();
};

class CTorbelWemFileFwPack : public CModelFileFwPack {
 public:
  explicit CTorbelWemFileFwPack(BYTE model);
};

// Model byte 63 offers the SDI input FPGA to the builder; the factory passes the byte for that reason.
class COlvanTebFileFwPack : public CModelFileFwPack {
 public:
  explicit COlvanTebFileFwPack(BYTE model);
};

// Six sections: program 3 fills positions 2, 3 and 4.
class CTorbelKesRovPavFileFwPack : public CModelFileFwPack {
 public:
  explicit CTorbelKesRovPavFileFwPack(BYTE model);
};
