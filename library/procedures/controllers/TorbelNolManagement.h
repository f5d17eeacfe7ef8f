// CTorbelNolManagement: the procedure of the TorbelNol controller and its slim variant, both on packs of model 27.
#pragma once
#include "packs/ControllerFwPacks.h"
#include "procedures/controllers/ControllerSteps.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelNolModel;

class CTorbelNolManagement : public CTableSenderCardManagement<controller::CPackOfModel<CTorbelNolFileFwPack, 27>, kTorbelNolModel> {};

CSenderManagement* NewTorbelNolManagement(int modelId);
