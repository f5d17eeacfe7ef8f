// COlvanRikKelManagement: the procedure of the OlvanRikKel controller (HDMI, DVI and four network outputs; no alternate
// boards).
#pragma once
#include "packs/OlvanRikKelFileFwPack.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kOlvanRikKelModel;

class COlvanRikKelManagement : public CTableSenderCardManagement<COlvanRikKelFileFwPack, kOlvanRikKelModel> {};
