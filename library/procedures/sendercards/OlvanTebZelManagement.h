// COlvanTebZelManagement: the procedure of the OlvanTebZel sending box (two main FPGAs, Main ARM, front board).
#pragma once
#include "packs/FourSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kOlvanTebZelModel;

class COlvanTebZelManagement : public CTableSenderCardManagement<COlvanTebZelFileFwPack, kOlvanTebZelModel> {};
