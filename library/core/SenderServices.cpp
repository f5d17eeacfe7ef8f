// Version texts, device refresh, follow-up commands, device password and modular board list.
#include "SenderServices.h"

#include "ProgressInfo.h"
#include "SenderModel.h"
#include "SenderView.h"
#include "SharedServices.h"
#include "vyxdevice/WriteRequests.h"

#include <cstring>
#include <string>

namespace {

CString AnsiField(const uint8_t* bytes, size_t width) {
  std::string text(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), width));
  return CString(NarrowToWide(text));
}

struct SLogin {
  bool found = false;
  bool on = false;
  bool second = false;
  CString text;
};

SLogin ReadLogin(IDeviceManager* manager, int category, int device) {
  SLogin login;
  IDeviceList* list = SSenderView(manager).devices;
  if (!list) return login;
  if (category == DC_MODULAR) {
    IModularDeviceList* modular = list->GetModularDeviceList();
    const SModularIdentity* id = modular ? modular->GetIdentity(device) : nullptr;
    if (!id) return login;
    login = {true, id->u8(SModularIdentity::kPasswordOn) != 0, id->u8(SModularIdentity::kPasswordSecond) != 0,
             AnsiField(id->bytes.data() + SModularIdentity::kPassword, SModularIdentity::kPasswordWidth - 1)};
  } else if (category == DC_LEGACY) {
    ILegacyInfoTable* table = list->GetLegacyInfoTable();
    const SLegacyDeviceInfo* r = table ? table->GetRecord(static_cast<uint16_t>(device)) : nullptr;
    if (!r) return login;
    login = {true, r->u8(SLegacyDeviceInfo::kPasswordOn) != 0, r->u8(SLegacyDeviceInfo::kPasswordSecond) != 0,
             AnsiField(r->bytes.data() + SLegacyDeviceInfo::kPassword, SLegacyDeviceInfo::kPasswordWidth)};
  } else {
    IDeviceInfoTable* table = list->GetInfoTable();
    const SDeviceInfo* r = table ? table->GetRecord(static_cast<uint16_t>(device)) : nullptr;
    if (!r) return login;
    login = {true, r->u8(SDeviceInfo::kPasswordOn) != 0, r->u8(SDeviceInfo::kPasswordSecond) != 0,
             AnsiField(r->bytes.data() + SDeviceInfo::kPassword, SDeviceInfo::kPasswordWidth)};
  }
  return login;
}

CString VersionText(int major, int minor) {
  CString s;
  s.Format(L"%d.%02d", major, minor);
  return s;
}

}  // namespace

int FormatSenderVersions(BYTE index, SVersionTable* versions, CString* hardware) {
  int modelId = 0;
  {
    CDeviceLock lock;
    SSenderView view(lock);
    if (!view.sender || !versions) return 0;
    modelId = view.ModelId();
  }
  const SSenderModelRow* row = FindSenderModel(modelId);
  const SSenderProcedureClass* formatter = row ? row->formatter : nullptr;
  return formatter && formatter->formatVersions ? formatter->formatVersions(index, versions, hardware) : 0;
}

HRESULT RefreshSenderDeviceInfo() {
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  if (!manager) return E_FAIL;
  manager->Rescan(0);
  ISenderDevice* sender = manager->GetSender();
  IProtocolSet* protocols = sender ? sender->GetProtocols() : nullptr;
  IProtocolSelector* selector = protocols ? protocols->GetSenderProtocols() : nullptr;
  if (!selector) return E_FAIL;
  if (ILegacySenderProtocol* p = selector->GetLegacyProtocol()) return p->ReadDeviceInfo();
  if (ISenderProtocol* p = selector->GetSenderProtocol()) return p->ReadDeviceInfo();
  if (INetworkProtocol* p = selector->GetNetworkProtocol()) return p->ReadDeviceInfo(0, 3);
  return E_FAIL;
}

BYTE FollowUpSubCode(int kind, int programKind) {
  if (kind == 3) return 2;
  if (kind != 2) return 0;
  static constexpr int kByProgram[][2] = {{0, 0},   {16, 11}, {17, 33}, {18, 35}, {19, 37},
                                          {48, 15}, {49, 49}, {50, 51}, {51, 53}};
  for (const auto& [program, code] : kByProgram)
    if (program == programKind) return static_cast<BYTE>(code);
  return 0;
}

HRESULT SendPostUpgradeCommands(int kind, BYTE index, int programKind, STargetRecord* records, int count,
                                SProgressInfo* progress, int startMs, int totalMs) {
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  ITransfer* transfer = manager ? manager->GetTransfer() : nullptr;
  if (!transfer) return E_FAIL;
  if (kind != 2 && kind != 3) return S_OK;
  for (int i = 0; records && i < count; ++i) {
    if (records[i].status != TS_SUCCESS) continue;
    SFollowUpCommand command{};
    command.pProgress = progress;
    command.bSubCode = FollowUpSubCode(kind, programKind);
    command.nValue = 0x8004000;
    command.nTotalMs = static_cast<uint32_t>(totalMs);
    command.nStartMs = static_cast<uint32_t>(startMs);
    transfer->SendFollowUp(count == 1 ? index : static_cast<BYTE>(i), &command);
    startMs += 1500;
  }
  return S_OK;
}

void ReadSenderPassword(int count, CString* password, int* flags, int index) {
  CDeviceLock lock;
  SSenderView view(lock);
  if (!view.sender || !password || !flags) return;
  const int category = view.Category();
  int result = 0;
  bool first = true;
  CString text;
  const int from = count == 1 ? index : 0;
  const int to = count == 1 ? index + 1 : count;
  for (int d = from; d < to; ++d) {
    SLogin login = ReadLogin(view.manager, category, d);
    if (!login.found) continue;
    result |= login.on ? PWF_ON : PWF_OFF;
    if (login.on && login.second) result |= PWF_SECOND;
    if (first) {
      text = login.text;
      first = false;
    } else if (login.text != text) {
      result |= PWF_DIFFERENT;
    }
  }
  *password = text;
  *flags = result;
}

CString FormatCardSlotName(int code, int slot) {
  struct SName {
    int code;
    const wchar_t* name;
  };
  static constexpr SName kInputs[] = {{16, L"DVIx4"},    {17, L"HDMIx4"},     {18, L"2IN1_IN"}, {19, L"SDIx4"},
                                      {20, L"HDMI(2.1)"}, {21, L"DPx4"},      {22, L"SDIx4(3G)"}, {23, L"DPx2"},
                                      {27, L"HDMIx2"},   {28, L"SDIx2(12G)"}};
  static constexpr SName kOutputs[] = {{128, L"10G FIBER"},  {129, L"10G NetPort"}, {130, L"PORT"},
                                       {131, L"5G NetPort"}, {132, L"PORT"},        {133, L"5G Fiberx4"},
                                       {134, L"10G Fiberx2"}, {135, L"10G Fiberx4"}, {160, L"DVIx4"}};
  CString out;
  for (const SName& n : kInputs)
    if (n.code == code) {
      out.Format(L"INPUT%d_%s", slot + 1, n.name);
      return out;
    }
  for (const SName& n : kOutputs)
    if (n.code == code) {
      out.Format(L"OUTPUT%d_%s", slot + 1, n.name);
      return out;
    }
  switch (code) {
    case 192: return L"OUTPUT_Preview Out";
    case 240: return L"Main";
    case 241: return L"Back";
    case 248: return L"Front";
    default: return L"Unknown";
  }
}

bool CollectBoardVersions(BYTE index, CArray<SVersionInfoList>* boards, int value) {
  CDeviceLock lock;
  SSenderView view(lock);
  if (!view.sender || !boards || view.Category() != DC_MODULAR) return false;
  IModularDeviceList* modular = view.manager->GetModularDeviceList();
  if (!modular) return false;
  boards->RemoveAll();
  const int device = index == 255 ? 0 : index;
  for (int category = 1; category <= 6; ++category) {
    int n = modular->GetBoardCount(device, category);
    for (int b = 0; b < n; ++b) {
      const SModularBoardInfo* info = modular->GetBoard(device, category, b);
      if (!info) continue;
      SVersionInfoList row;
      row.strName = FormatCardSlotName(static_cast<int>(info->u32(SModularBoardInfo::kCode)),
                                       static_cast<int>(info->u32(SModularBoardInfo::kSlot)));
      int rk = static_cast<int>(info->u32(SModularBoardInfo::kRkCount));
      for (int kind : {1, 0, 2}) {
        size_t countAt = kind == 1 ? SModularBoardInfo::kFpgaCount
                                   : kind == 0 ? SModularBoardInfo::kArmCount : SModularBoardInfo::kRkCount;
        int total = static_cast<int>(info->u32(countAt));
        for (int i = 0; i < total; ++i) {
          const SModularProgramInfo* p = modular->GetProgram(device, category, b, kind, i);
          if (!p) continue;
          CString text = VersionText(p->bMajor, p->bMinor);
          if (kind == 1) {
            if (value && p->nHardware) {
              CString hw;
              hw.Format(L"[HW:%d]", static_cast<int>(p->nHardware));
              text += hw;
            }
            row.fpgaVersions.Add(text);
          } else if (kind == 0) {
            CString build;
            build.Format(L"(%d)", static_cast<int>(p->nBuild));
            row.armVersions.Add(text);
            row.armBuilds.Add(build);
          } else {
            CString rkText;
            if (rk > 1) rkText.Format(L"RK%d-%d.%02d", i + 1, p->bMajor, p->bMinor);
            else rkText.Format(L"RK-%d.%02d", p->bMajor, p->bMinor);
            // RK programs share the ARM column; they carry no build.
            row.armVersions.Add(rkText);
            row.armBuilds.Add(CString());
          }
        }
      }
      boards->Add(row);
    }
  }
  return true;
}

void GetSenderProgramVersion(CString* out, int index) {
  if (!out) return;
  CDeviceLock lock;
  SSenderView view(lock);
  IDeviceList* list = view.devices;
  if (!view.sender || !list) return;
  const SSenderModelRow* row = FindSenderModel(view.ModelId());
  if (const SSenderProcedureClass* reader = row ? row->textReader : nullptr; reader && reader->versionText) {
    *out = reader->versionText(index);
    return;
  }
  const int category = view.Category();
  if (category == DC_MODULAR) {
    char buf[256] = {};
    list->GetDeviceText(index, buf, sizeof buf);
    *out = CString(NarrowToWide(buf));
  } else if (category == DC_LEGACY) {
    ILegacyInfoTable* table = list->GetLegacyInfoTable();
    char buf[1024] = {};
    if (table) table->GetVersionText(static_cast<uint16_t>(index), buf, sizeof buf);
    *out = CString(NarrowToWide(buf));
  } else {
    IDeviceInfoTable* table = list->GetInfoTable();
    wchar_t buf[1024] = {};
    if (table) table->GetVersionText(static_cast<uint16_t>(index), buf, 1024);
    *out = CString(buf);
  }
}
