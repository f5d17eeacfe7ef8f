// CDovraManagement: the procedure of the Dovra sending box (main ARM, three main FPGAs, optional front ARM).
#pragma once
#include "packs/FiveSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kDovraModel;

class CDovraManagement : public CTableSenderCardManagement<CDovraFileFwPack, kDovraModel> {};

CSenderManagement* NewDovraManagement(int modelId);
