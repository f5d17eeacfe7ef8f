// The commands of usbpump-harness: list the devices' bulk pipes, or run the driver on one device for a pipe listing,
// a write, a read or an abort.
#pragma once
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace usbpump {

struct HarnessLimits {
  // How long a read or write may take before the harness aborts it, and how long the abort may take.
  std::chrono::milliseconds answer{std::chrono::seconds(10)};
  std::chrono::milliseconds abort{std::chrono::seconds(10)};
  size_t maxTransfer = 64u << 20;
};

// `args` without the program name; a wrong command line is told on `err`, the rest on `out`. Returns the exit code:
// 0 done, 1 a wrong command line or a failed request, 2 no such device.
int RunHarness(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const HarnessLimits& limits = {});

}  // namespace usbpump
