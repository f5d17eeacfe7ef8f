// Adapters from getifaddrs and /sys/class/net; the sender is an AF_PACKET socket bound to the chosen interface.
#include "VyxNic.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>

namespace {

struct State {
  std::mutex lock;
  std::vector<pf::NicAdapter> adapters;  // the last list taken
  std::optional<std::vector<pf::NicAdapter>> fake;
  int fakeStartResult = 0;
  int socket = -1;
  std::string senderAdapter;
};

State& S() {
  static State s;
  return s;
}

constexpr std::string_view kDevicePrefix = "\\Device\\NPF_";

std::optional<std::string> ReadSys(const std::string& name, const char* leaf) {
  std::ifstream in("/sys/class/net/" + name + "/" + leaf);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

std::string DriverOf(const std::string& name) {
  char buf[PATH_MAX];
  std::string link = "/sys/class/net/" + name + "/device/driver";
  ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
  if (n <= 0) return "Ethernet";
  std::string target(buf, static_cast<size_t>(n));
  return target.substr(target.find_last_of('/') + 1);
}

std::vector<pf::NicAdapter> MachineAdapters() {
  std::vector<pf::NicAdapter> out;
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (auto* ifa = list; ifa; ifa = ifa->ifa_next) {
    if (!ifa->ifa_name || !*ifa->ifa_name || (ifa->ifa_flags & IFF_LOOPBACK)) continue;
    std::string name = ifa->ifa_name;
    bool seen = false;
    for (const auto& a : out) seen = seen || a.name == name;
    if (seen) continue;
    pf::NicAdapter a;
    a.name = name;
    a.description = name + " (" + DriverOf(name) + ")";
    auto oper = ReadSys(name, "operstate");
    auto carrierText = ReadSys(name, "carrier");
    int carrier = carrierText && !carrierText->empty() ? (*carrierText == "0" ? 0 : 1) : -1;
    a.speed = pf::NicSpeedCode(oper.has_value(), ifa->ifa_flags & IFF_UP, oper.value_or(""), carrier,
                               ReadSys(name, "speed").value_or(""));
    a.infoOk = oper.has_value();
    out.push_back(a);
  }
  freeifaddrs(list);
  return out;
}

bool CopyText(const std::string& text, char* buf, int size) {
  if (!buf || size <= 0 || text.size() >= static_cast<size_t>(size)) return false;
  std::memcpy(buf, text.c_str(), text.size() + 1);
  return true;
}

void StopLocked(State& s) {
  if (s.socket >= 0) close(s.socket);
  s.socket = -1;
  s.senderAdapter.clear();
}

}  // namespace

namespace pf {

int NicSpeedCode(bool found, bool adminUp, std::string_view operstate, int carrier, std::string_view speedText) {
  if (!found) return NIC_SPEED_INFO_ERROR;
  if (!adminUp) return NIC_SPEED_DISABLED;
  if (operstate == "down" || operstate == "lowerlayerdown" || operstate == "notpresent" || carrier == 0)
    return NIC_SPEED_DISCONNECTED;
  long long mbit = 0;
  size_t i = 0;
  for (; i < speedText.size() && speedText[i] >= '0' && speedText[i] <= '9' && mbit < 1000000000; ++i)
    mbit = mbit * 10 + (speedText[i] - '0');
  if (i == 0 || i != speedText.size() || mbit <= 0 || mbit > INT_MAX) return NIC_SPEED_UNKNOWN;
  if (mbit >= 901 && mbit <= 1099) return 1000;
  return static_cast<int>(mbit);
}

void SetNicAdaptersForTest(std::vector<NicAdapter> adapters, int senderStartResult) {
  std::lock_guard<std::mutex> g(S().lock);
  StopLocked(S());
  S().fake = std::move(adapters);
  S().fakeStartResult = senderStartResult;
  S().adapters.clear();
}

void UseRealNics() {
  std::lock_guard<std::mutex> g(S().lock);
  StopLocked(S());
  S().fake.reset();
  S().adapters.clear();
}

std::string NicSenderAdapter() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().senderAdapter;
}

}  // namespace pf

int Nic_GetNetAdapterCount(int* count, int) {
  std::optional<std::vector<pf::NicAdapter>> fake;
  {
    std::lock_guard<std::mutex> g(S().lock);
    fake = S().fake;
  }
  std::vector<pf::NicAdapter> list = fake ? std::move(*fake) : MachineAdapters();  // /sys reads outside the lock
  std::lock_guard<std::mutex> g(S().lock);
  S().adapters = std::move(list);
  if (count) *count = static_cast<int>(S().adapters.size());
  return 0;
}

int Nic_GetNetAdapterInfo(int index, char* name, int nameSize, char* description, int descriptionSize, int* speed) {
  std::lock_guard<std::mutex> g(S().lock);
  if (S().adapters.empty() && S().fake) S().adapters = *S().fake;
  if (index < 0 || index >= static_cast<int>(S().adapters.size())) return -1;
  const auto& a = S().adapters[static_cast<size_t>(index)];
  if (!a.infoOk) return -1;
  if (!CopyText(a.name, name, nameSize) || !CopyText(a.description, description, descriptionSize)) return -1;
  if (speed) *speed = a.speed;
  return 0;
}

int Nic_SenderStart(const char* deviceName) {
  if (!deviceName) return -1;
  std::string_view dev(deviceName);
  if (dev.substr(0, kDevicePrefix.size()) == kDevicePrefix) dev.remove_prefix(kDevicePrefix.size());
  std::string name(dev);
  std::lock_guard<std::mutex> g(S().lock);
  StopLocked(S());
  if (name.empty() || name.size() >= IFNAMSIZ || name.find('/') != std::string::npos) return -1;
  if (S().fake) {
    bool known = false;
    for (const auto& a : *S().fake) known = known || a.name == name;
    if (!known) return -1;
    if (S().fakeStartResult >= 0) S().senderAdapter = name;
    return S().fakeStartResult;
  }
  unsigned index = if_nametoindex(name.c_str());
  if (index == 0) return -1;
  int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
  if (fd < 0) return -2;
  sockaddr_ll addr{};
  addr.sll_family = AF_PACKET;
  addr.sll_protocol = htons(ETH_P_ALL);
  addr.sll_ifindex = static_cast<int>(index);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -3;
  }
  S().socket = fd;
  S().senderAdapter = name;
  return 0;
}

int Nic_SenderStop() {
  std::lock_guard<std::mutex> g(S().lock);
  StopLocked(S());
  return 0;
}
