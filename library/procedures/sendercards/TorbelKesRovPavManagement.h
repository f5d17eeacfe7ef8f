// CTorbelKesRovPavManagement: the procedure of the TorbelKes, TorbelRov, TorbelPav and TorbelHin sending boxes (up to four main FPGAs, Main ARM, front board).
#pragma once
#include "packs/FiveSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelKesRovPavModel;

class CTorbelKesRovPavManagement : public CTableSenderCardManagement<CTorbelKesRovPavFileFwPack, kTorbelKesRovPavModel> {};
