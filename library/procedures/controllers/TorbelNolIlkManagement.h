// CTorbelNolIlkManagement: the procedure of the TorbelNolIlk controller (two HDMI positions that may carry DP cards,
// two DP inputs, DVIx2 and 4IN1 boards).
#pragma once
#include "packs/ControllerFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelNolIlkModel;

class CTorbelNolIlkManagement : public CTableSenderCardManagement<CTorbelNolIlkFileFwPack, kTorbelNolIlkModel> {};
