// CBrellMotTovManagement: the procedure of the BrellMotTov sending box (main ARM, two main FPGAs, front ARM).
#pragma once
#include "procedures/sendercards/SenderCardManagement.h"

class CBrellMotTovManagement : public CSenderCardManagement {
 public:
  CBrellMotTovManagement();
  static BOOL FormatVersions(BYTE index, SVersionTable* versions, CString* hardware);
  static const SSenderCardModel& Steps();

 protected:
  std::unique_ptr<CModelFileFwPack> NewPack() const override;
};

CSenderManagement* NewBrellMotTovManagement(int modelId);
