// The machine's network adapters and the raw-frame sender on one of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Speed codes of Nic_GetNetAdapterInfo besides Mbit/s (a gigabit adapter reports 1000).
constexpr int NIC_SPEED_UNKNOWN = 0;
constexpr int NIC_SPEED_DISCONNECTED = 0xFFFC;
constexpr int NIC_SPEED_UNREACHABLE = 0xFFFD;
constexpr int NIC_SPEED_DISABLED = 0xFFFE;
constexpr int NIC_SPEED_INFO_ERROR = 0xFFFF;

// Takes a fresh list of the adapters (every interface but loopback, in getifaddrs order); 0, always.
int Nic_GetNetAdapterCount(int* count, int reserved);
// The interface name (callers prefix "\Device\NPF_"), a description "<name> (<driver or Ethernet>)" and the speed
// code of adapter `index` of the last list. Negative for an unknown index, an adapter whose information cannot be
// read, or a buffer too small for the text.
int Nic_GetNetAdapterInfo(int index, char* name, int nameSize, char* description, int descriptionSize, int* speed);
// Opens a packet socket bound to the adapter "\Device\NPF_<name>" (or a bare name), replacing a running sender.
// Negative for an unknown adapter (-1), without the right to raw frames (-2) or when the bind fails (-3).
int Nic_SenderStart(const char* deviceName);
int Nic_SenderStop();

namespace pf {

struct NicAdapter {
  std::string name;
  std::string description;
  int speed = 0;
  bool infoOk = true;
};

// Tests replace the adapters and the result of Nic_SenderStart (the sender opens nothing then); UseRealNics
// returns to the machine's own.
void SetNicAdaptersForTest(std::vector<NicAdapter> adapters, int senderStartResult = 0);
void UseRealNics();
// The adapter name the running sender uses; empty when it is stopped.
std::string NicSenderAdapter();

// The speed code of an adapter from what the system says of it: `found` false → info error; administratively
// down → disabled; operstate "down"/"lowerlayerdown"/"notpresent" or no carrier (0) → disconnected; otherwise the
// /sys speed text: 901..1099 → 1000, another positive number → itself, anything else → 0. `carrier` is -1 when
// unknown.
int NicSpeedCode(bool found, bool adminUp, std::string_view operstate, int carrier, std::string_view speedText);

}  // namespace pf
