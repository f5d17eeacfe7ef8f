// Pack classes of the multi-board controllers: input cards on several slots, read by position by their procedures.
#pragma once
#include "packs/ModelFileFwPack.h"

class CTorbelNolOraFileFwPack : public CModelFileFwPack {
 public:
  CTorbelNolOraFileFwPack();
};

// One 2IN1 row fills two sections.
class CTorbelNolIlkFileFwPack : public CModelFileFwPack {
 public:
  CTorbelNolIlkFileFwPack();
};

class CTorbelGubFileFwPack : public CModelFileFwPack {
 public:
  CTorbelGubFileFwPack();
};

// TorbelNol (model byte 27) and Kavro Slim.
class CTorbelNolFileFwPack : public CModelFileFwPack {
 public:
  explicit CTorbelNolFileFwPack(BYTE model);
};

// Every card kind that occurs twice has a section per card, both filled from one row.
class CTorbelNolAceFileFwPack : public CModelFileFwPack {
 public:
  // The procedures pass a byte that the class does not keep.
  explicit CTorbelNolAceFileFwPack(BYTE unused = 0);
};

// OlvanRik (model byte 17) and Kavro Ace.
class COlvanRikFileFwPack : public CModelFileFwPack {
 public:
  explicit COlvanRikFileFwPack(BYTE model);
};

// Four input slots: a row fills every slot of its card kind; the HDMI input sections come only from a file.
class COlvanRikGrandFileFwPack : public CModelFileFwPack {
 public:
  explicit COlvanRikGrandFileFwPack(BYTE model);
};
