// CDovraManagement: the procedure of the Dovra sending box (main ARM, three main FPGAs, optional front ARM).
#pragma once
#include "procedures/sendercards/SenderCardManagement.h"

class CDovraManagement : public CSenderCardManagement {
 public:
  CDovraManagement();
  static BOOL FormatVersions(BYTE index, SVersionTable* versions, CString* hardware);
  static const SSenderCardModel& Steps();

 protected:
  std::unique_ptr<CModelFileFwPack> NewPack() const override;
};

CSenderManagement* NewDovraManagement(int modelId);
