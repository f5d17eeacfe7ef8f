// CTorbelNolManagement: the procedure of the TorbelNol controller and its slim variant, both on packs of model 27.
#pragma once
#include "packs/ControllerFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelNolModel;

class CTorbelNolManagement : public CTableSenderCardManagement<CTorbelNolFileFwPack, kTorbelNolModel> {};
