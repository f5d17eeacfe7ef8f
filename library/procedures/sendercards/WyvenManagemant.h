// CWyvenManagemant: the procedure of the Wyven sending card (main FPGA, Main ARM; its front board is written only when the current model is 42).
#pragma once
#include "packs/ThreeSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kWyvenModel;

class CWyvenManagemant : public CTableSenderCardManagement<CWyvenFileFwPack, kWyvenModel> {};
