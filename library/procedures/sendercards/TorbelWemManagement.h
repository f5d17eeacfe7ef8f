// CTorbelWemManagement: the procedure of the TorbelWem sending boxes (two main FPGAs, two output boards, Main
// ARM, front board; fast mode and the wait for the main FPGA to come up after its write).
#pragma once
#include "packs/FiveSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"

extern const SSenderCardModel kTorbelWemModel;

class CTorbelWemManagement : public CTableSenderCardManagement<CTorbelWemFileFwPack, kTorbelWemModel> {
 public:
  // After the main FPGA's write: up to 30 re-reads, one a second, until every target's main FPGA reports ready
  // (status 12; 5 while not); false at once when the device does not ask for the wait.
  bool WaitFpgaReady(STargetRecord* records, int count, SProgressInfo* progress, int startMs, int totalMs);

 protected:
  HRESULT AfterJob(const SSenderCardStep& step, uint16_t device, HRESULT hr, STargetRecord* records, int count,
                   SProgressInfo* progress, uint32_t budgetMs) override;
};
