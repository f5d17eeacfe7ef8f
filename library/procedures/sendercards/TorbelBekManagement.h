// CTorbelBekManagement: the procedure of the TorbelBek sending card (main FPGA on the 32-byte request, Main ARM, front board as the second ARM entry).
#pragma once
#include "packs/ThreeSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelBekModel;

class CTorbelBekManagement : public CTableSenderCardManagement<CTorbelBekFileFwPack, kTorbelBekModel> {};
