// CTorbelLisManagement: the procedure of the TorbelLis sending cards (main FPGA, Main ARM; a front board on model 42 only).
#pragma once
#include "packs/ThreeSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelLisModel;

class CTorbelLisManagement : public CTableSenderCardManagement<CTorbelLisFileFwPack, kTorbelLisModel> {
 public:
  static CString FormatVersionText(int index) { return FormatSenderCardVersionText(index, true); }
};
