// CRcvManagement: the receiving-card engine (card table, targets, SDRAM or flash path, commands, checks, read-back,
// side files and reset) and its two inner managers, CSdramRcvManagement and CSlowRcvManagement.
#pragma once
#include "mfc/CString.h"
#include "vyxdevice/DeviceRecords.h"
#include "win32/WinTypes.h"

#include <memory>
#include <vector>

class ICardflashCallbacker;
struct SProgressInfo;
struct STargetRecord;

// One add-on component of a card: Grivo, LCD, ARM, Marvane, second ARM.
struct SRcvAddon {
  int nPresent = 0;
  CString text = L"--/--";
  int nMajor = 0;
  int nMinor = 0;
};

enum ERcvAddon : int { RA_GRIVO = 0, RA_LCD = 1, RA_ARM = 2, RA_MARVANE = 3, RA_ARM2 = 4, RA_COUNT = 5 };

// One detected card.
struct SRcvCardInfo {
  int nSizeCode = 0;    // program length in bytes
  BYTE bPort = 0;       // from the card record
  BYTE bType = 0;       // receiver type code
  WORD wVersion[2] = {0, 0};  // written into a read-back pack as its version
  CString modelText;    // model and version, at most 29 characters
  int nUpgradable = 0;
  int nFontFlag = 0;
  double dErrorRatio = 0.0;  // errors per million bits
  SRcvAddon addons[RA_COUNT];
  CString joinedText = L"--/--";  // the present add-ons joined by ";", at most 81 characters
};

// The program length of a port-card entry: whole 256-byte pages plus the odd bytes of bytes 24 and 25.
int PortCardLength(const SPortCardEntry& entry);
// The whole-page part of it (the length without the odd bytes).
int PortCardBaseLength(const SPortCardEntry& entry);
// Card number n (1-based) sets bit (n-1)%8 of byte (n-1)/8; the list ends at the first 0 or after 2048 numbers;
// numbers past 2048 have no bit and are skipped.
void BuildCardBitmap(const int* numbers, int count, BYTE bitmap[256]);
// Upgradable: bit 0 of byte 207, or type 4 with version 13.19 or 13.20.
bool IsUpgradableCard(const BYTE* record);
// The type-4 v13.19/13.20 and type-7 v16.35/16.39 cards need a video signal source connected.
bool IsSignalDependentCard(const BYTE* record);
// The engine's view of one card record.
SRcvCardInfo BuildReceiverVersionText(const BYTE* record, int sizeCode);
// The first valid entry among the targets (the entry at `card` for all of them when card is not 0xFFFF); `same`
// turns 0 at the first later valid entry of another length. Null when none is valid.
const SPortCardEntry* FindCommonSize(const SPortCardEntry* entries, int entryCount, WORD card,
                                     const STargetRecord* records, int count, int* same);
// The time budgets of the write jobs.
int RcvSdramBudgetMs(int writeLength, bool allCards, int ports, int flags);
int RcvSlowBudgetMs(int writeLength, int count, bool multiCardFactors);
// Refreshes the card information of the sending device: kind-1 read, once more after 10 ms on failure when the
// link kind is not 1.
int ReadReceiverCardInfo(int sender, int port);
// Mode 0: three broadcasts per target; mode 1: one command, repeated once on failure. The last call's result.
int SendReceiverCommand(int mode, DWORD value, int sender, int port, WORD card, DWORD word0, DWORD word1, BYTE kind,
                        int allCards, const STargetRecord* records, const int* count);
// The final say on each card after a write: 1 confirmed, 5 not confirmed, 6 not found.
int CheckWriteResult(int sender, int port, WORD card, STargetRecord* records, const int* count);
// Whether the sending device takes receiver fonts.
bool SenderSupportsRcvFont(int sender);

// What the side-file senders are given.
struct SRcvFileSend {
  SProgressInfo* progress = nullptr;
  CString path;
  int sender = 0;
  int port = 0;
  WORD card = 0xFFFF;
  STargetRecord* records = nullptr;
  int count = 0;
  int mode = 0;  // SendSizedFile: 0 LCD logo, else LCD font
  int kind = 0;  // SendTrailerFile: the add-on kind K (its step code)
};

class CRcvManagement {
 public:
  static constexpr int kMaxCards = 2048;
  static constexpr int kPortEntrySize = 28;

  CRcvManagement();
  virtual ~CRcvManagement();
  CRcvManagement(const CRcvManagement&) = delete;
  CRcvManagement& operator=(const CRcvManagement&) = delete;

  // Makes a new inner manager by AllCardsSdramCapable and reads the card of list row `card` (CardOfRow) back into
  // a receiver pack. A pack or copy that could not be written fails it and is named by GetUnsavedFile.
  virtual int ReadBack(int sender, int port, int card, const CString& path, const SPortCardEntry* entry,
                       SProgressInfo* progress);
  // The file the last read-back could not write; empty when it saved or did not get that far.
  const CString& GetUnsavedFile() const { return m_strUnsaved; }
  // Forwards to the inner manager that PrepareTargets made; E_FAIL without one.
  virtual int WriteFirmware(int sender, int port, WORD card, BYTE* data, int length, int allCards,
                            STargetRecord* records, int* count, WORD position, SProgressInfo* progress, int flags);

  void SetCallbacker(ICardflashCallbacker* callbacker) { m_pCallbacker = callbacker; }
  void SetForceSlow(int forceSlow) { m_ForceSlow = forceSlow; }

  // Port-card entries of the port (255: every port below portCount) into `buffer` (2048 x 28 bytes); `count` in:
  // capacity, out: entries read. Sets the per-port SDRAM and backup flags and the cards' size codes.
  void ReadPortCards(int sender, int port, int portCount, BYTE* buffer, int* count);
  // Refreshes the card information and fills the table from the card records (and the size codes read before).
  int DetectCards(int sender, int port);
  int PrepareTargets(int sender, int port, WORD card, int allCards, int listCount, const int* list,
                     STargetRecord* records, int* count, WORD* position);
  int CreateInnerManager(bool sdram);
  bool AllCardsSdramCapable(int sender, int port);
  int DecideSdramMode(int sender, int port, int allCards, const STargetRecord* records, const int* count);
  bool SendersAllowSdram();
  bool HasSignalDependentCards(int sender, int port);
  // Flat card index -> (port, index on the port) over ports 0 .. port count - 1; false past the last port.
  bool MapCardIndex(int sender, int card, int* port, int* index);
  // The card of a list row: for port 255 the row is a flat index (MapCardIndex), else the index on that port.
  // Every operation that starts from a row maps it here, once.
  bool CardOfRow(int sender, int port, int row, int* cardPort, int* index);
  // The device library's record of that card, or null.
  const BYTE* CardRecordOfRow(int sender, int port, int row);
  void SelectTargetCards(int sender, int port, WORD card, int count, int allCards, const STargetRecord* records);
  void SelectAllCards(int sender, int port);
  int CheckCardsPresent(int sender, int port, WORD card, STargetRecord* records, const int* count);
  int CheckCardsWritten(int sender, int port, WORD card, STargetRecord* records, const int* count);
  int SaveReadBackPack(const BYTE* image, const CString& path, int card, int length, int oddBytes);

  // Side files and reset.
  int ResetReceiversAndWait(int sender, int port, WORD card, int count, STargetRecord* records,
                            SProgressInfo* progress, int argument);
  BOOL SendFileToCards(const SRcvFileSend& send);
  BOOL SendFileData(int sender, int port, BYTE* data, int length, int count, STargetRecord* records,
                    SProgressInfo* progress);
  BOOL SendSmallFile(const SRcvFileSend& send);
  BOOL SendSizedFile(const SRcvFileSend& send);
  BOOL SendTrailerFile(const SRcvFileSend& send);

  // Per-card getters: FALSE for an index above 2047.
  BOOL GetCardInfo(int index, SRcvCardInfo* info) const;
  BOOL GetErrorRatio(int index, double* ratio) const;
  BOOL GetCardFlag(int index, int* flag) const;
  BOOL GetArmAddonOfTypeB(int index, int* present) const;
  BOOL GetArmAddonOfTypeE(int index, int* present) const;
  BOOL StoreCardInfo(int index, const SRcvCardInfo& info);

  int GetPortCount() const { return m_nPortCount; }
  int IsPortSdram(int port) const { return port >= 0 && port < 256 ? m_SdramPort[port] : 0; }
  int IsPortBackup(int port) const { return port >= 0 && port < 256 ? m_BackupPort[port] : 0; }
  // The inner manager, or null; IsSdram tells its path.
  const CRcvManagement* GetInnerManager() const { return m_pInner.get(); }
  virtual bool IsSdram() const { return false; }

 protected:
  // An inner manager of `owner`: it reads the owner's card table and holds none of its own.
  explicit CRcvManagement(const CRcvManagement* owner);
  bool SenderCardMode() const;
  // The card table: the owner's for an inner manager.
  const std::vector<SRcvCardInfo>& Cards() const { return m_pOwner ? m_pOwner->m_Cards : m_Cards; }
  // Copies what the inner managers need into `to` (the card table is shared, not copied).
  void CopyStateTo(CRcvManagement& to) const;
  // Re-reads the entries of the stored port count; the count read.
  int ReadEntries(int sender, int port, std::vector<SPortCardEntry>& entries);
  // The length and trailer checks of a write and the length to write; status 10 or 13 on every record and E_FAIL
  // when they fail.
  int CheckImage(const SPortCardEntry& e, WORD card, int same, const BYTE* data, int length, int flags,
                 STargetRecord* records, int count, DWORD* crc, int* writeLength);
  // The write of both paths; they differ in the backup address rule, the budget, the job and the wait.
  int WriteProgram(bool sdram, int sender, int port, WORD card, BYTE* data, int length, int allCards,
                   STargetRecord* records, int* count, WORD position, SProgressInfo* progress, int flags);
  int ReadBackInto(int sender, int port, int card, const CString& path, const SPortCardEntry* entry,
                   SProgressInfo* progress, bool sdram);
  // Whether every target card has bit 0 of byte 188 set; E_FAIL when one record is missing.
  int TargetsConfirmed(int sender, int port, WORD position, const STargetRecord* records, int count, bool* all);
  int CheckPresence(int sender, int port, WORD card, STargetRecord* records, const int* count, uint16_t found,
                    uint16_t none);

  std::vector<SRcvCardInfo> m_Cards;  // empty in an inner manager
  const CRcvManagement* m_pOwner = nullptr;
  std::unique_ptr<CRcvManagement> m_pInner;
  ICardflashCallbacker* m_pCallbacker = nullptr;
  int m_SdramPort[256];
  int m_BackupPort[256];
  BYTE m_nPortCount = 0;
  int m_ForceSlow = 0;
  CString m_strUnsaved;
};

// Writes the image into the cards' SDRAM and waits while they program their flash, polling them.
class CSdramRcvManagement : public CRcvManagement {
 public:
  explicit CSdramRcvManagement(const CRcvManagement* owner) : CRcvManagement(owner) {}
  int ReadBack(int sender, int port, int card, const CString& path, const SPortCardEntry* entry,
               SProgressInfo* progress) override;
  int WriteFirmware(int sender, int port, WORD card, BYTE* data, int length, int allCards, STargetRecord* records,
                    int* count, WORD position, SProgressInfo* progress, int flags) override;
  bool IsSdram() const override { return true; }
  int WaitReceiverWriteDone(int sender, int port, WORD position, const BYTE* data, BYTE kind, DWORD address,
                            int writeLength, int allCards, STargetRecord* records, int* count,
                            SProgressInfo* progress, int waitMs);
};

// Writes the flash directly and then waits fixed times.
class CSlowRcvManagement : public CRcvManagement {
 public:
  explicit CSlowRcvManagement(const CRcvManagement* owner) : CRcvManagement(owner) {}
  int ReadBack(int sender, int port, int card, const CString& path, const SPortCardEntry* entry,
               SProgressInfo* progress) override;
  int WriteFirmware(int sender, int port, WORD card, BYTE* data, int length, int allCards, STargetRecord* records,
                    int* count, WORD position, SProgressInfo* progress, int flags) override;
  int WaitReceiverWriteDoneSlow(int sender, int port, WORD position, const BYTE* data, BYTE kind, DWORD address,
                                int writeLength, int allCards, STargetRecord* records, int* count,
                                SProgressInfo* progress);
};
