// CBrellVogZelManagement: the procedure of the BrellVogZel sending box (main FPGA, Main ARM, front board; fast mode).
#pragma once
#include "packs/ThreeSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kBrellVogZelModel;

class CBrellVogZelManagement : public CTableSenderCardManagement<CBrellVogZelFileFwPack, kBrellVogZelModel> {};
