// CTorbelGubManagement: the procedure of the TorbelGub controller (two network outputs, DVI, SDI and DVIx2 boards).
#pragma once
#include "packs/ControllerFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelGubModel;

class CTorbelGubManagement : public CTableSenderCardManagement<CTorbelGubFileFwPack, kTorbelGubModel> {};
