// CNewBrellPozManagement: the procedure of the NewBrellPoz sending cards (one FPGA written in the way the Main-ARM hardware names, Main ARM).
#pragma once
#include "packs/TwoSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kNewBrellPozModel;

class CNewBrellPozManagement : public CTableSenderCardManagement<CBrellPozFileFwPack, kNewBrellPozModel> {};
