// CTorbelDilNoxManagement: the procedure of the TorbelDilNox sending box (two main FPGAs, Main ARM, front board; data also at 1 MiB).
#pragma once
#include "packs/FourSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelDilNoxModel;

class CTorbelDilNoxManagement : public CTableSenderCardManagement<CTorbelDilNoxFileFwPack, kTorbelDilNoxModel> {};
