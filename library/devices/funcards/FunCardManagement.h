// CFunCardManagement: the table of multi-function cards detected on a port, and the FPGA and ARM write procedures.
#pragma once
#include "core/ICardflash.h"
#include "core/ProgressInfo.h"
#include "core/TargetRecord.h"
#include "mfc/CString.h"

#include <array>

class CPeskoFileFwPack;
struct IDeviceManager;

struct SFunctionCardEntry {
  int kind = 1;  // 1 full record, 0 short record
  BYTE fpgaMajor = 0, fpgaMinor = 0;
  BYTE armMajor = 0, armMinor = 0;
  uint16_t lengthUnits = 0;  // FPGA image length in 256-byte units
  BYTE trailer = 0;          // 4-byte words after the image in the pack section
  uint16_t paramWord = 0;
  int paramFlag = 0;
};

class CFunCardManagement {
 public:
  static constexpr int kMaxCards = 256;
  static constexpr int kAllCards = 0xFFFF;
  // ARM section lengths: the usual one, and the one of cards with the parameter flag set.
  static constexpr int kArmLength = 51200, kArmShortLength = 50176;

  // The pack section lengths a card takes: its FPGA image with the trailer words, and the ARM program by its
  // parameter flag.
  static int FpgaSectionLength(const SFunctionCardEntry& e) { return 256 * e.lengthUnits + 4 * e.trailer; }
  static int ArmSectionLength(const SFunctionCardEntry& e) { return e.paramFlag ? kArmShortLength : kArmLength; }

  explicit CFunCardManagement(ICardflashCallbacker* callbacker = nullptr) : m_pCallbacker(callbacker) {}
  void SetCallbacker(ICardflashCallbacker* callbacker) { m_pCallbacker = callbacker; }

  // Reads the cards of the port from the first one on; at most kMaxCards entries.
  HRESULT Detect(int sender, int port);
  int GetCount() const { return m_nCount; }
  const SFunctionCardEntry& GetEntry(int card) const { return m_Entries.at(static_cast<size_t>(card)); }
  // "Pesko (ARM: a.bb  FPGA: c.dd)"; empty for a card outside the table.
  CString GetVersionText(int card) const;

  // records: kMaxCards entries; card: a table index or kAllCards.
  HRESULT UpgradeFpga(STargetRecord* records, SProgressInfo* progress, int sender, int port, int card,
                      CPeskoFileFwPack* pack);
  HRESULT UpgradeArm(STargetRecord* records, SProgressInfo* progress, int sender, int port, int card,
                     CPeskoFileFwPack* pack);

 private:
  struct SProgram;
  HRESULT Upgrade(const SProgram& program, STargetRecord* records, SProgressInfo* progress, int sender, int port,
                  int card, CPeskoFileFwPack* pack);
  void SetStatus(STargetRecord* records, int card, uint16_t status) const;

  ICardflashCallbacker* m_pCallbacker;
  std::array<SFunctionCardEntry, kMaxCards> m_Entries{};
  int m_nCount = 0;
};
