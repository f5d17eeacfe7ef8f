// What the benchmarks of the main window share: the host dialog it sits in, sending-card mode, a click at the
// middle of a view rectangle, and the process's own figures (milliseconds, resident memory, CPU time).
#pragma once
#include "core/ICardflash.h"
#include "display/UserInput.h"
#include "mfc/Dialog.h"
#include "mfc/TestDriver.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

inline constexpr UINT kHostTemplate = 0x7E05;
inline const pf::DialogTemplateRegistration kHost{
    {kHostTemplate, L"host", 688, 361, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION, {}}};

class CSenderMode : public ICardflashCallbacker {
 public:
  int IsPlayBoxMode() override { return 0; }
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override { return 1; }
  void NotifySenderCardMode(int) override {}
};

inline double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline double RssMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

inline double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A click of the real window's mouse at the middle of a view rectangle, its messages handled.
inline void Click(const RECT& r) {
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  pf::display::Router().MouseDown(p);
  pf::display::Router().MouseUp(p);
  pf::test::Pump();
}

}  // namespace bench
