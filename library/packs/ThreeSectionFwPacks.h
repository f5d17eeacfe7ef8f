// Pack classes of the single-board sending cards with Main-ARM, Main-FPGA and a third program.
#pragma once
#include "packs/ModelFileFwPack.h"

class CWyvenFileFwPack : public CModelFileFwPack {
 public:
  explicit CWyvenFileFwPack(BYTE model);
};

class CWembraFileFwPack : public CModelFileFwPack {
 public:
  CWembraFileFwPack();
};

class CBrellVogZelFileFwPack : public CModelFileFwPack {
 public:
  CBrellVogZelFileFwPack();
};

class CBrellMotZelFileFwPack : public CModelFileFwPack {
 public:
  CBrellMotZelFileFwPack();
};

class CTorbelLisFileFwPack : public CModelFileFwPack {
 public:
  explicit CTorbelLisFileFwPack(BYTE model);
};

class CTorbelBekFileFwPack : public CModelFileFwPack {
 public:
  CTorbelBekFileFwPack();
};

class CTorbelMunFileFwPack : public CModelFileFwPack {
 public:
  explicit CTorbelMunFileFwPack(BYTE model);
};

// The third section holds a receiver FPGA (type 128, program 112) instead of the front-board ARM.
class CRCV_HDMIFileFwPack : public CModelFileFwPack {
 public:
  CRCV_HDMIFileFwPack();
};
