// CTorbelDilManagement: the procedure of the TorbelDil sending cards (main FPGA, Main ARM, front board; model 72
// with a framed Main-ARM image and an Mstar program).
#pragma once
#include "packs/FourSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelDilModel;

class CTorbelDilManagement : public CTableSenderCardManagement<CTorbelDilFileFwPack, kTorbelDilModel> {};
