// The device library's interfaces, reached from GetHwDeviceManager(); declaration order is the callers' slot order.
#pragma once
#include "vyxdevice/DeviceRecords.h"

struct ISenderDevice;
struct SProgramWriteRequest;
struct SFpgaWriteRequest;
struct SModularWriteRequest;
struct SProgramReadRequest;
struct SFollowUpCommand;

struct IDeviceTopology;
struct IProtocolSet;
struct IDeviceList;
struct IDeviceInfoTable;
struct ILegacyInfoTable;
struct IModularDeviceList;
struct IReceiverTable;
struct IProtocolSelector;
struct ITransfer;
struct ILegacyTransfer;
struct IModularTransfer;
struct IReceiverTransfer;
struct IReceiverChannel;
struct IPlayBoxStatus;
struct IPlayBoxChannel;
struct IFiberChannel;
struct IFiberTransfer;
struct IFunctionCardChannel;
struct IFunctionCardTable;
struct IFunctionCardTransfer;

// The one job of the library runs under this task id.
constexpr int DEVICE_TASK_ID = 17;

// Every object belongs to the library; callers never delete one and fetch them anew after each Lock.
// Any getter may return null ("not available").
// Declared back to back: the order is no slot layout.
struct IDeviceManager {
  virtual bool Lock() = 0;                                         // true = this call took the lock
  virtual void Unlock() = 0;                                       // only after a true Lock
  virtual HRESULT Rescan(int flags) = 0;
  virtual void SetLinkType(int type) = 0;                          // 0 card/play-box link, 3 network-card link
  virtual void SetDeviceFamily(int family) = 0;                    // 1 sender cards, 2 play boxes
  virtual HRESULT SelectDevice(uint32_t ipv4) = 0;                 // network byte order
  virtual int EnumNetDevices(SNetDeviceEntry entries[64]) = 0;
  virtual uint32_t GetSelectedDevice() = 0;
  virtual ISenderDevice* GetSender() = 0;
  virtual IDeviceList* GetLinkDeviceList() = 0;
  virtual IDeviceInfoTable* GetInfoTable() = 0;
  virtual IModularDeviceList* GetModularDeviceList() = 0;
  virtual ILegacyTransfer* GetLegacyTransfer() = 0;
  virtual ITransfer* GetTransfer() = 0;
  virtual IModularTransfer* GetModularTransfer() = 0;
  virtual IReceiverTransfer* GetReceiverTransfer() = 0;
  virtual float GetTaskProgress(int task) = 0;
  virtual bool IsTaskDone(int task) = 0;
  virtual HRESULT GetTaskResult(int task) = 0;
  virtual ILegacyInfoTable* GetLegacyInfoTable() = 0;
  virtual IReceiverTable* GetReceiverTable() = 0;
  virtual IReceiverChannel* GetModuleChannel() = 0;
  virtual IPlayBoxStatus* GetPlayBoxStatus() = 0;
  virtual IPlayBoxChannel* GetPlayBoxChannel() = 0;
  virtual IFiberChannel* GetFiberChannel() = 0;
  virtual IFiberTransfer* GetFiberTransfer() = 0;
  virtual IFunctionCardTable* GetFunctionCardTable() = 0;
  virtual IFunctionCardTransfer* GetFunctionCardTransfer() = 0;

 protected:
  ~IDeviceManager() = default;
};

extern "C" IDeviceManager* GetHwDeviceManager();

// ISenderDevice::GetCategory: the families of sending devices.
enum EDeviceCategory : int {
  DC_LEGACY = 1,   // older sending cards (legacy information table and transfer)
  DC_SENDER = 2,   // sending cards and multi-board controllers (information table)
  DC_MODULAR = 4,  // modular processors (board list, identity word as model id)
};

struct ISenderDevice {
  virtual int Reserved0() = 0;
  virtual int GetLinkState() = 0;                                  // 1: 0 normal
  virtual int GetCategory() = 0;                                   // 2: EDeviceCategory
  virtual int Reserved3() = 0;
  virtual int GetModelId() = 0;                                    // 4: category 4: identity 0x20002..0x20008
  virtual IDeviceTopology* GetTopology() = 0;
  virtual IProtocolSet* GetProtocols() = 0;
  virtual int GetLinkKind() = 0;

 protected:
  ~ISenderDevice() = default;
};

struct IDeviceTopology {
  virtual IDeviceList* GetDeviceList() = 0;
  virtual int GetCategory() = 0;
  virtual int GetModelId() = 0;
  virtual IReceiverTable* GetReceiverTable() = 0;

 protected:
  ~IDeviceTopology() = default;
};

struct IDeviceList {
  virtual int GetCount() = 0;
  virtual IDeviceInfoTable* GetInfoTable() = 0;
  virtual ILegacyInfoTable* GetLegacyInfoTable() = 0;
  virtual IModularDeviceList* GetModularDeviceList() = 0;
  virtual bool IsOnline(int device) = 0;                           // 4
  virtual bool HasCard(int sender, int port) = 0;
  virtual bool IsPresent() = 0;
  virtual void GetName(char* buf, int size) = 0;                   // UTF-8
  virtual void GetModelText(char* buf, int size) = 0;              // UTF-8
  virtual void GetDeviceText(int device, char* buf, int size) = 0;
  virtual int GetPortCount(int device) = 0;
  virtual int GetFiberPorts(int device, SFiberTarget* out, int capacity) = 0;

 protected:
  ~IDeviceList() = default;
};

struct IDeviceInfoTable {
  virtual const SDeviceInfo* GetRecord(uint16_t device) = 0;
  virtual int GetCount() = 0;
  virtual void GetVersionText(uint16_t device, wchar_t* buf, int size) = 0;
  virtual bool SupportsProgram(uint32_t boardMask) = 0;

 protected:
  ~IDeviceInfoTable() = default;
};

struct ILegacyInfoTable {
  virtual const SLegacyDeviceInfo* GetRecord(uint16_t device) = 0;
  virtual void GetVersionText(uint16_t device, char* buf, int size) = 0;

 protected:
  ~ILegacyInfoTable() = default;
};

struct IModularDeviceList {
  virtual int GetCount() = 0;
  virtual const SModularIdentity* GetIdentity(int device) = 0;
  virtual void GetDeviceText(int device, char* buf, int size) = 0;
  virtual int GetBoardCount(int device, int category) = 0;
  virtual const SModularBoardInfo* GetBoard(int device, int category, int i) = 0;
  virtual const SModularProgramInfo* GetProgram(int device, int category, int board, int kind, int i) = 0;

 protected:
  ~IModularDeviceList() = default;
};

struct IProtocolSet {
  virtual IProtocolSelector* GetSenderProtocols() = 0;
  virtual IReceiverChannel* GetReceiverChannel() = 0;
  virtual IFiberChannel* GetFiberChannel() = 0;
  virtual IFunctionCardChannel* GetFunctionCardChannel() = 0;

 protected:
  ~IProtocolSet() = default;
};

struct ILegacySenderProtocol {
  virtual HRESULT ReadDeviceInfo() = 0;
  virtual HRESULT SelectSender(int index) = 0;

 protected:
  ~ILegacySenderProtocol() = default;
};

struct ISenderProtocol {
  virtual HRESULT ReadDeviceInfo() = 0;
  virtual HRESULT SelectSender(int index, uint16_t* status) = 0;
  virtual HRESULT SetCustomName(STargetEntry60* targets, int count, const BYTE name[16]) = 0;
  virtual HRESULT SetNameVisible(STargetEntry60* targets, int count, const BYTE* flag) = 0;

 protected:
  ~ISenderProtocol() = default;
};

struct INetworkProtocol {
  virtual HRESULT ReadDeviceInfo(int a, int b) = 0;
  virtual HRESULT SelectSender(int index, const int pair[2]) = 0;

 protected:
  ~INetworkProtocol() = default;
};

// Callers take the first non-null of legacy, sender, network.
struct IProtocolSelector {
  virtual ILegacySenderProtocol* GetLegacyProtocol() = 0;
  virtual ISenderProtocol* GetSenderProtocol() = 0;
  virtual INetworkProtocol* GetNetworkProtocol() = 0;

 protected:
  ~IProtocolSelector() = default;
};

struct ITransfer {
  virtual HRESULT StartProgramWrite(uint16_t device, SProgramWriteRequest* request) = 0;
  virtual HRESULT StartFpgaWrite(uint16_t device, SFpgaWriteRequest* request) = 0;
  virtual HRESULT Reserved2() = 0;
  virtual HRESULT ReadProgram(uint16_t device, SProgramReadRequest* request) = 0;  // 3: synchronous read-back
  virtual HRESULT SendFollowUp(BYTE target, SFollowUpCommand* command) = 0;
  virtual HRESULT SendParameters(uint16_t device, SPlayBoxUpgradeCommand* command) = 0;

 protected:
  ~ITransfer() = default;
};

struct ILegacyTransfer {
  virtual HRESULT StartWrite(BYTE index, SLegacyJob* job) = 0;
  virtual HRESULT StartDeviceWrite(BYTE index, SLegacyJob* job) = 0;
  virtual HRESULT StartSectionWrite(BYTE index, SLegacySectionWrite* job) = 0;
  virtual HRESULT SendCommand(BYTE index, SLegacyCommit* commit) = 0;
  virtual HRESULT SendFinalCommand(BYTE index, SLegacyFinal* final) = 0;
  virtual HRESULT Verify(BYTE index, SLegacyVerify* verify) = 0;
  virtual HRESULT StartPlayBoxWrite(int index, SPlayBoxWriteRequest* request) = 0;

 protected:
  ~ILegacyTransfer() = default;
};

struct IModularTransfer {
  virtual HRESULT StartProgramWrite(int device, SModularWriteRequest* request) = 0;
  virtual HRESULT StartForcedProgramWrite(int device, SModularWriteRequest* request) = 0;
  virtual HRESULT StartDataWrite(int device, SModularWriteRequest* request) = 0;

 protected:
  ~IModularTransfer() = default;
};

struct IReceiverTransfer {
  virtual HRESULT ReadPortCards(int sender, int port, SPortCardListRequest* request) = 0;
  virtual HRESULT StartSdramWrite(int sender, int port, uint16_t card, SRcvSdramWriteJob* job) = 0;
  virtual HRESULT StartFlashWrite(int sender, int port, uint16_t card, void* job) = 0;  // SRcvFlashWriteJob / SCardBoxWriteRequest
  virtual HRESULT StartSdramRead(int sender, int port, int index, SRcvReadJob* job) = 0;
  virtual HRESULT StartFlashRead(int sender, int port, int index, SRcvFlashReadJob* job) = 0;
  virtual HRESULT StartFileSend(int sender, int port, int card, SRcvFileJob* job) = 0;
  virtual HRESULT StartSmallFileSend(int sender, int port, int card, SRcvSmallFileJob* job) = 0;
  virtual HRESULT StartSizedFileSend(int sender, int port, int card, SRcvSizedFileJob* job) = 0;
  virtual HRESULT StartModuleWrite(int sender, int port, uint16_t card, int a, int b, SModuleWriteRequest* request) = 0;

 protected:
  ~IReceiverTransfer() = default;
};

struct IReceiverChannel {
  virtual HRESULT ReadCardInfo(int sender, int port, SCardInfoRequest* request) = 0;
  virtual HRESULT BroadcastCommand(int sender, int port, int card, SReceiverCommand* command) = 0;
  virtual HRESULT SendCommand(int sender, int port, int card, SReceiverCommand* command) = 0;
  virtual HRESULT SelectCards(int sender, int port, const BYTE bitmap[256]) = 0;
  virtual HRESULT ResetCards(int sender, int port, int card, int* arg) = 0;
  virtual HRESULT ClearPacketCounters(int sender, int port) = 0;
  virtual HRESULT ReadModuleInfo(int sender, int port, int card, BYTE* buffer) = 0;
  virtual HRESULT CommitModuleWrite(int sender, int port, SModuleInfoRequest* request) = 0;
  virtual HRESULT PrepareModuleWrite(int sender, int port, int card, int a, int b, SModuleCommand* command) = 0;
  virtual HRESULT SendModuleData(int sender, int port, int card, int a, int b, SModuleCommand* command) = 0;

 protected:
  ~IReceiverChannel() = default;
};

struct IReceiverTable {
  virtual int GetCardCount() = 0;
  virtual const BYTE* GetCard(int index) = 0;
  virtual int GetPortCardCount(int sender, int port) = 0;
  virtual const BYTE* GetCardAt(int sender, int port, int i) = 0;
  virtual int GetModuleCount(int sender, int port) = 0;
  virtual SModuleCardTable* GetModuleTable(int sender, int port, int card) = 0;
  virtual SModuleResultTable* GetModule(int sender, int port, int card) = 0;

 protected:
  ~IReceiverTable() = default;
};

struct IPlayBoxStatus {
  virtual HRESULT Query(int flags) = 0;

 protected:
  ~IPlayBoxStatus() = default;
};

struct IPlayBoxChannel {
  virtual HRESULT SendCommand(int flags, int command) = 0;  // 44 upgrade state, 45 versions and pack entries

 protected:
  ~IPlayBoxChannel() = default;
};

struct IFunctionCardChannel {
  // *buffer stays the library's, valid until the next read.
  virtual HRESULT ReadCards(int sender, int port, int start, BYTE** buffer) = 0;

 protected:
  ~IFunctionCardChannel() = default;
};

struct IFunctionCardTable {
  virtual const BYTE* GetCard(int sender, int port, int i) = 0;

 protected:
  ~IFunctionCardTable() = default;
};

struct IFunctionCardTransfer {
  virtual HRESULT StartFpgaWrite(int sender, int port, int card, SFunctionCardWriteRequest* request) = 0;
  virtual HRESULT StartArmWrite(int sender, int port, int card, SFunctionCardWriteRequest* request) = 0;
  virtual HRESULT Commit(int sender, int port, int card, SFunctionCardWriteRequest* request) = 0;

 protected:
  ~IFunctionCardTransfer() = default;
};

struct IFiberChannel {
  virtual HRESULT ReadTransceivers(int sender, BYTE device, SFiberReadRequest* request) = 0;
  virtual HRESULT ClearErrorCounters(int sender, BYTE device, SFiberClearRequest* request) = 0;

 protected:
  ~IFiberChannel() = default;
};

struct IFiberTransfer {
  virtual HRESULT SendCommand(int sender, SFiberCommand* command) = 0;
  virtual HRESULT StartFpgaWrite(int sender, SFiberWriteJob* job) = 0;
  virtual HRESULT StartFpgaWriteAlt(int sender, SFiberWriteJob* job) = 0;

 protected:
  ~IFiberTransfer() = default;
};
