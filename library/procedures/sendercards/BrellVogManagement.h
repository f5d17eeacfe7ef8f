// CBrellVogManagement: the procedure of the BrellVog sending box (three main FPGAs, Main ARM, front board; fast mode).
#pragma once
#include "packs/FiveSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kBrellVogModel;

class CBrellVogManagement : public CTableSenderCardManagement<CBrellVogFileFwPack, kBrellVogModel> {};
