// CTorbelNolAceManagement: the procedure of the TorbelNolAce controller, which writes the programs chosen in the
// version dialog (two HDMI positions that may carry DP cards, HDMI-DVI, DVI, DP, SDI, DVIx2, 4IN1 and 3IN1 boards).
#pragma once
#include "packs/ControllerFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelNolAceModel;

class CTorbelNolAceManagement : public CTableSenderCardManagement<CTorbelNolAceFileFwPack, kTorbelNolAceModel> {};
