// CRCV_HDMIManagement: the sending card that is itself an HDMI receiving card: its main FPGA and ARM on the
// shared step engine, and the FPGA of the receiving card behind it through the receiver transfer and channel.
#pragma once
#include "packs/ThreeSectionFwPacks.h"
#include "procedures/sendercards/SenderCardManagement.h"
#include "vyxdevice/DeviceRecords.h"

extern const SSenderCardModel kRcvHdmiModel;

class CRCV_HDMIManagement : public CTableSenderCardManagement<CRCV_HDMIFileFwPack, kRcvHdmiModel> {
 public:
  // The receiving-card font: the file goes to the cards behind the device; no status is written.
  HRESULT UploadRcvFont(BYTE index, int subIndex, BYTE* data, int length, int value, STargetRecord* records,
                        SProgressInfo* progress) override;

  // The main ARM and FPGA (slots 0 and 1) and the receiving card's model name (slot 44).
  static BOOL FormatVersions(BYTE index, SVersionTable* versions, CString* hardware);

  // The receiver FPGA: card list, size check, SDRAM job, the commands and the card check; statuses in record 0
  // (and in the record of each card checked). The context (if any) hears the progress of its pauses.
  HRESULT UpgradeReceiverFpga(const BYTE* image, uint32_t length, STargetRecord* records, int count,
                              SProgressInfo* progress = nullptr);
  // Broadcast, pause, send: each addressed once, or per card for the index 4095; record 0 gets 1 or 5.
  HRESULT WriteReceiverFpga(const BYTE* image, uint32_t length, BYTE cardCode, STargetRecord* records, int count,
                            SProgressInfo* progress = nullptr);
  // Asks card `cardIndex` whether it took the image; `record` (never outside the caller's records) gets 1 when it
  // did and 5 when it did not or did not answer.
  HRESULT CheckReceiverCard(uint16_t cardIndex, STargetRecord* record);
  // The program size a port-card entry reports: byte 22 x 65536 + byte 23 x 256 + the low 8 bits of byte 24 x 4.
  static uint32_t ReceiverProgramSize(const SPortCardEntry& entry);

 protected:
  HRESULT RunOwnStep(const SSenderCardStep& step, const BYTE* image, uint32_t length, SProgressInfo* progress,
                     STargetRecord* records, int count) override;
};
