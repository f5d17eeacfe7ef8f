// Pack class of the OlvanRikKel sending controller: nine programs on the main, front, back, HDMI, DVI and output
// boards.
#pragma once
#include "packs/ModelFileFwPack.h"

class COlvanRikKelFileFwPack : public CModelFileFwPack {
 public:
  COlvanRikKelFileFwPack();
};
