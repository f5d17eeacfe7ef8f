// Automatic network-card choice over a fixed table of ten adapters, and the sender start on the remembered card.
#include "NetCard.h"

#include "SysConfig.h"
#include "core/ErrorCodes.h"
#include "vyxnic/VyxNic.h"
#include "win32/CodePage.h"

#include <vector>

namespace {

constexpr int kAutoSelectAdapters = 10;
constexpr int kTextSize = 260;

struct SAutoNicEntry {
  bool Valid = false;
  CString Name;
  CString Description;
  WORD Speed = 0;
};

CString AnsiText(const char* text) { return CString(pf::ToWide(text, CP_ACP)); }

void SaveIfChanged(CString& field, const CString& value) {
  if (field == value) return;
  field = value;
  SaveConfig();
}

}  // namespace

int StartNicSender() {
  std::string name = pf::FromWide(g_SysConfig.NicName.str(), CP_THREAD_ACP);
  return Nic_SenderStart(name.c_str());
}

HRESULT AutoSelectNic() {
  SAutoNicEntry table[kAutoSelectAdapters];
  int count = 0;
  Nic_GetNetAdapterCount(&count, 1);
  int gigabit = 0;
  int others = 0;
  for (int i = 0; i < count && i < kAutoSelectAdapters; ++i) {
    std::vector<char> name(kTextSize), description(kTextSize);
    int speed = 0;
    if (Nic_GetNetAdapterInfo(i, name.data(), kTextSize, description.data(), kTextSize, &speed) < 0) continue;
    SAutoNicEntry& e = table[i];
    e.Valid = true;
    e.Name = L"\\Device\\NPF_" + AnsiText(name.data());
    e.Description = AnsiText(description.data());
    e.Speed = static_cast<WORD>(speed);
    if (IsGigabitSpeed(e.Speed))
      ++gigabit;
    else
      ++others;
  }
  Nic_SenderStop();

  // Without a gigabit card, the first card that is up; only when none is, the first card at all.
  const SAutoNicEntry* chosen = nullptr;
  for (const auto& e : table) {
    if (!e.Valid || (gigabit > 0 && !IsGigabitSpeed(e.Speed))) continue;
    if (!chosen) chosen = &e;
    if (gigabit > 0 || !IsDownSpeed(e.Speed)) {
      chosen = &e;
      break;
    }
  }
  if (!chosen) return ERR_NONIC;
  SaveIfChanged(g_SysConfig.NicName, chosen->Name);
  SaveIfChanged(g_SysConfig.NicDesp, chosen->Description);
  StartNicSender();
  if (gigabit > 0) return gigabit == 1 ? NIC_ONLYGIGABIT : NIC_FIRSTGIGABIT;
  return others == 1 ? NIC_ONLY : NIC_FIRST;
}

void SaveNicChoice(int index, const CString& name, const CString& description) {
  if (g_SysConfig.NicNum != index) {
    g_SysConfig.NicNum = index;
    SaveConfig();
  }
  SaveIfChanged(g_SysConfig.NicName, name);
  SaveIfChanged(g_SysConfig.NicDesp, description);
}
