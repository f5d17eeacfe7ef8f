// CTorbelMunManagement: the procedure of the TorbelMun sending cards (main FPGA, Main ARM; a front board on model 43 only).
#pragma once
#include "packs/ThreeSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelMunModel;

class CTorbelMunManagement : public CTableSenderCardManagement<CTorbelMunFileFwPack, kTorbelMunModel> {
 public:
  static CString FormatVersionText(int index) { return FormatSenderCardVersionText(index, true); }
};
