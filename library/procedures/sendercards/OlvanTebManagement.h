// COlvanTebManagement: the procedure of the OlvanTeb sending boxes (two main FPGAs, Main ARM, front board; an SDI FPGA on main-FPGA hardware 2).
#pragma once
#include "packs/FiveSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kOlvanTebModel;

class COlvanTebManagement : public CTableSenderCardManagement<COlvanTebFileFwPack, kOlvanTebModel> {};
