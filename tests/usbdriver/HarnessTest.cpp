// usbpump-harness's commands against the emulated device: listing, pipes, write, read, abort, and what it says when
// the command line, the device or its interface is not right.
#include "EmulatedUsbDevice.h"
#include "HarnessCommands.h"
#include "kmdf/SimUsbDevice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace kmdf;

namespace usbtest {
namespace {

constexpr uint8_t kOut = 0x01;
constexpr uint8_t kIn = 0x82;

struct HarnessCase {
  const char* name;
  std::vector<std::string> args;  // "{dir}" stands for a folder of the test's own
  int exitCode;
  std::vector<std::string> output;  // parts of what it prints, in order
  std::function<void(EmulatedUsbDevice&)> before = nullptr;
  EmulatedOptions options = {};
  // What the device or the folder holds afterwards.
  std::function<void(EmulatedUsbDevice&, const std::filesystem::path&)> after = nullptr;
  // How long the harness waits for an answer before it aborts the request.
  std::chrono::milliseconds answer = std::chrono::seconds(30);
};

void PrintTo(const HarnessCase& c, std::ostream* os) { *os << c.name; }

class HarnessCommand : public ::testing::TestWithParam<HarnessCase> {
 protected:
  void SetUp() override {
    dir = std::filesystem::path(::testing::TempDir()) /
          ("usbpump-harness-" + std::string(GetParam().name) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "payload.bin", std::ios::binary) << std::string("\x10\x20\x30\x40\x50", 5);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
};

TEST_P(HarnessCommand, PrintsWhatHappened) {
  const HarnessCase& c = GetParam();
  EmulatedUsbDevice device({BulkOut(kOut), BulkIn(kIn)}, c.options);
  if (c.before) c.before(device);
  std::vector<std::string> args;
  for (std::string a : c.args) {
    if (size_t at = a.find("{dir}"); at != std::string::npos) a.replace(at, 5, dir.string());
    args.push_back(a);
  }
  usbpump::HarnessLimits limits;
  limits.answer = c.answer;
  std::ostringstream out;
  EXPECT_EQ(usbpump::RunHarness(args, out, out, limits), c.exitCode);
  std::string text = out.str();
  size_t from = 0;
  for (const std::string& part : c.output) {
    size_t at = text.find(part, from);
    EXPECT_NE(at, std::string::npos) << "missing \"" << part << "\" in:\n" << text;
    if (at != std::string::npos) from = at + part.size();
  }
  EXPECT_EQ(device.Pending(kOut) + device.Pending(kIn) + device.Unreaped(), 0u);
  if (c.after) c.after(device, dir);
}

auto Queue(std::vector<uint8_t> bytes) {
  return [bytes](EmulatedUsbDevice& d) { d.QueueReadData(kIn, bytes); };
}

EmulatedOptions HeldByDriver() {
  EmulatedOptions o;
  o.kernelDriver = "usbtmc";
  o.detachError = EPERM;
  return o;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HarnessCommand,
    ::testing::Values(
        HarnessCase{"List",
                    {},
                    0,
                    {"Bus 001 device 001  ID 1234:abcd  interface 2\n", "  pipe 0  bulk OUT  endpoint 0x01",
                     "  pipe 1  bulk IN   endpoint 0x82"}},
        HarnessCase{"Pipes",
                    {"1234:abcd"},
                    0,
                    {"The driver started on 1234:abcd.", "endpoint 0x01  max packet 512  <- write pipe",
                     "endpoint 0x82  max packet 512  <- read pipe"}},
        HarnessCase{"WriteFile",
                    {"1234:abcd", "write", "{dir}/payload.bin"},
                    0,
                    {"Wrote 5 of 5 bytes: status 0x00000000 (success)."},
                    nullptr,
                    {},
                    [](EmulatedUsbDevice& d, const std::filesystem::path&) {
                      EXPECT_EQ(d.Written(kOut), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50}));
                    }},
        HarnessCase{"ReadShown",
                    {"1234:abcd", "read", "64"},
                    0,
                    {"Read 5 bytes: status 0x00000000 (success).", "  000000  0a 0b 0c 0d 0e\n"},
                    Queue({0x0a, 0x0b, 0x0c, 0x0d, 0x0e})},
        HarnessCase{"ReadIntoFile",
                    {"1234:abcd", "read", "3", "{dir}/got.bin"},
                    0,
                    {"Read 3 bytes: status 0x00000000 (success).", "Saved in "},
                    Queue({0x0a, 0x0b, 0x0c, 0x0d}),
                    {},
                    [](EmulatedUsbDevice&, const std::filesystem::path& dir) {
                      std::ifstream saved(dir / "got.bin", std::ios::binary);
                      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "\x0a\x0b\x0c");
                    }},
        HarnessCase{"ReadUnanswered",
                    {"1234:abcd", "read", "64"},
                    1,
                    {"did not answer the read", "Read 0 bytes: status 0xC0000120 (cancelled)."},
                    nullptr,
                    {},
                    nullptr,
                    std::chrono::milliseconds(0)},
        HarnessCase{"AbortRead", {"1234:abcd", "abort", "read"}, 0,
                    {"Abort of the read pipe: status 0x00000000 (success)."}},
        HarnessCase{"AbortWrite", {"1234:abcd", "abort", "write"}, 0,
                    {"Abort of the write pipe: status 0x00000000 (success)."}},
        HarnessCase{"MissingFile", {"1234:abcd", "write", "{dir}/none.bin"}, 1, {"Cannot open ", "none.bin"}},
        HarnessCase{"AbsentDevice", {"1234:0001"}, 2, {"No USB device 1234:0001 is present."}},
        HarnessCase{"BadId", {"1234:abcd:1"}, 1, {"usage: usbpump-harness"}},
        HarnessCase{"BadCount", {"1234:abcd", "read", "0"}, 1, {"a number from 1 to", "usage:"}},
        HarnessCase{"UnknownCommand", {"1234:abcd", "abort", "both"}, 1, {"usage:"}},
        HarnessCase{"InterfaceHeldByKernelDriver",
                    {"1234:abcd", "read", "8"},
                    1,
                    {"The driver did not start on 1234:abcd: status 0x80000011 (device busy).",
                     "Interface 2 of the device is held by the kernel driver \"usbtmc\""},
                    nullptr,
                    HeldByDriver()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace usbtest
