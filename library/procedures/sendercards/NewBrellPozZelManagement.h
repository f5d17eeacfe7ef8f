// CNewBrellPozZelManagement: the procedure of the NewBrellPozZel sending cards (one FPGA written in the way the Main-ARM hardware names, Main ARM).
#pragma once
#include "packs/TwoSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kNewBrellPozZelModel;

class CNewBrellPozZelManagement : public CTableSenderCardManagement<CBrellPozZelFileFwPack, kNewBrellPozZelModel> {
 public:
  static CString FormatVersionText(int index) { return FormatSenderCardVersionText(index, false); }
};
