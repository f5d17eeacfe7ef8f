// COlvanRikManagement: the procedure of the OlvanRik controller and its Ace variant, both on packs of model 17.
#pragma once
#include "packs/ControllerFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kOlvanRikModel;

class COlvanRikManagement : public CTableSenderCardManagement<COlvanRikFileFwPack, kOlvanRikModel> {};
