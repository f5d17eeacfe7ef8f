// CBrellMotTovManagement: the procedure of the BrellMotTov sending box (main ARM, two main FPGAs, front ARM).
#pragma once
#include "packs/FourSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kBrellMotTovModel;

class CBrellMotTovManagement : public CTableSenderCardManagement<CBrellMotTovFileFwPack, kBrellMotTovModel> {};

CSenderManagement* NewBrellMotTovManagement(int modelId);
