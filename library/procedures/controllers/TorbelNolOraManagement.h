// CTorbelNolOraManagement: the procedure of the TorbelNolOra controller (main, front and back boards, four network
// outputs, two DVI, two SDI boards of two FPGAs and a DVIx2 board).
#pragma once
#include "packs/ControllerFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelNolOraModel;

class CTorbelNolOraManagement : public CTableSenderCardManagement<CTorbelNolOraFileFwPack, kTorbelNolOraModel> {};
