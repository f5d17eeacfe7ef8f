// COlvanRikGrandManagement: the procedure of the four-input processors (models 35, 44 and 68), which writes the
// programs chosen in the version dialog; only the network outputs need no choice.
#pragma once
#include "packs/ControllerFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kOlvanRikGrandModel;

class COlvanRikGrandManagement : public CTableSenderCardManagement<COlvanRikGrandFileFwPack, kOlvanRikGrandModel> {};
