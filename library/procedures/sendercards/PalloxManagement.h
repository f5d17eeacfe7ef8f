// CPalloxManagement: the procedure of the Pallox sending card (two main FPGAs, Main ARM, front board; a 160 x 156 picture).
#pragma once
#include "packs/FourSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kPalloxModel;

class CPalloxManagement : public CTableSenderCardManagement<CPalloxFileFwPack, kPalloxModel> {};
