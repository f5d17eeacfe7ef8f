// The libusb back end on the emulated device: the interface its descriptor names, kernel drivers, an unconfigured
// device, usbfs errors, aborts that wait only for what was in flight, and a device that disappears.
#include "TestDevices.h"

#include <cerrno>

using namespace kmdf;

namespace usbtest {
namespace {

class LibusbBackend : public DriverOnDevice {
 protected:
  NTSTATUS BringEmulated(EmulatedOptions options = {}) {
    return Bring(std::make_unique<EmulatedTestDevice>(std::vector{BulkOut(kOut), BulkIn(kIn)}, options));
  }
  EmulatedUsbDevice& Usb() { return Emulated().Device(); }
};

// How the back end meets the interface: who holds it, whether the device is configured.
struct AttachCase {
  const char* name;
  EmulatedOptions options;
  NTSTATUS start;
  std::vector<std::string> problem;  // what the failure names
  std::vector<int> configurationsSet;
  std::string driverAfterwards;       // bound once the driver has let the device go
};

void PrintTo(const AttachCase& c, std::ostream* os) { *os << c.name; }

class Attach : public LibusbBackend, public ::testing::WithParamInterface<AttachCase> {};

TEST_P(Attach, ClaimsTheDescribedInterfaceOrSaysWhatHoldsIt) {
  const AttachCase& c = GetParam();
  ASSERT_EQ(BringEmulated(c.options), c.start);
  std::string problem = Emulated().Libusb().Problem();
  for (const std::string& part : c.problem) EXPECT_NE(problem.find(part), std::string::npos) << problem;
  EXPECT_EQ(Usb().ConfigurationsSet(), c.configurationsSet);
  if (NT_SUCCESS(c.start)) {
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_EQ(Usb().Claimed(), std::set<unsigned>{kEmulatedInterface});
    EXPECT_EQ(Usb().AlternateSettings(), (std::vector<std::pair<unsigned, unsigned>>{{kEmulatedInterface, 0}}));
    EXPECT_EQ(Usb().DriverBound(), "");
    // The device works once the interface is claimed.
    auto write = harness.Write({1, 2, 3});
    ASSERT_EQ(Usb().Pending(kOut), 1u);
    ASSERT_TRUE(Usb().CompleteNext(kOut));
    ASSERT_TRUE(Done(write));
    EXPECT_EQ(write->Status(), STATUS_SUCCESS);
  } else {
    EXPECT_TRUE(Usb().Claimed().empty());
  }
  harness.Unload();
  device->Finish();
  EXPECT_TRUE(Usb().Claimed().empty());
  EXPECT_EQ(Usb().DriverBound(), c.driverAfterwards);
  EXPECT_EQ(Usb().Attaches(), Usb().Detaches());
}

EmulatedOptions Options(bool configured, std::string driver, int detachError = 0, bool elsewhere = false) {
  EmulatedOptions o;
  o.holdBack = true;
  o.configured = configured;
  o.kernelDriver = std::move(driver);
  o.detachError = detachError;
  o.claimedElsewhere = elsewhere;
  return o;
}

INSTANTIATE_TEST_SUITE_P(
    Interface, Attach,
    ::testing::Values(
        AttachCase{"Free", Options(true, ""), STATUS_SUCCESS, {}, {}, ""},
        // Detached for the driver's time and attached again at the end.
        AttachCase{"KernelDriverBound", Options(true, "usbtmc"), STATUS_SUCCESS, {}, {}, "usbtmc"},
        AttachCase{"KernelDriverStaysBound",
                   Options(true, "usbtmc", EPERM),
                   STATUS_DEVICE_BUSY,
                   {"Interface 2", "kernel driver \"usbtmc\"", "cannot be detached"},
                   {},
                   "usbtmc"},
        AttachCase{"ClaimedByAnotherProgram", Options(true, "", 0, true), STATUS_DEVICE_BUSY,
                   {"Interface 2", "in use by another program"}, {}, ""},
        AttachCase{"Unconfigured", Options(false, ""), STATUS_SUCCESS, {}, {1}, ""},
        // The configuration brings the interface and its kernel driver; the back end then detaches it.
        AttachCase{"UnconfiguredWithKernelDriver", Options(false, "usbtmc"), STATUS_SUCCESS, {}, {1}, "usbtmc"}),
    [](const auto& info) { return std::string(info.param.name); });

// A transfer the device ends with a usbfs error completes with the status that error means and its byte count.
struct ErrorCase {
  const char* name;
  int usbfsStatus;
  size_t bytes;
  NTSTATUS expected;
  size_t expectedBytes;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class TransferError : public LibusbBackend, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(TransferError, CompletesTheReadWithItsStatusAndBytes) {
  const ErrorCase& c = GetParam();
  ASSERT_EQ(BringEmulated(Options(true, "")), STATUS_SUCCESS);
  auto read = harness.Read(512);
  Usb().QueueReadData(kIn, std::vector<uint8_t>(40, 7));
  ASSERT_TRUE(Usb().CompleteNext(kIn, c.usbfsStatus, c.bytes));
  ASSERT_TRUE(Done(read));
  EXPECT_EQ(read->Status(), c.expected);
  EXPECT_EQ(read->Information(), c.expectedBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Usbfs, TransferError,
    ::testing::Values(ErrorCase{"ShortRead", 0, 9, STATUS_SUCCESS, 9},
                      ErrorCase{"Stall", -EPIPE, 9, STATUS_UNSUCCESSFUL, 0},
                      ErrorCase{"BusError", -EPROTO, 9, STATUS_UNSUCCESSFUL, 9},
                      ErrorCase{"Overflow", -EOVERFLOW, 40, STATUS_DEVICE_DATA_ERROR, 40},
                      ErrorCase{"Unplugged", -ESHUTDOWN, 9, STATUS_DEVICE_NOT_CONNECTED, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibusbBackend, RefusedSubmissionsCompleteTheRequestWithTheirStatus) {
  ASSERT_EQ(BringEmulated(Options(true, "")), STATUS_SUCCESS);
  const std::pair<int, NTSTATUS> cases[] = {{ENOMEM, STATUS_INSUFFICIENT_RESOURCES},
                                            {ENODEV, STATUS_DEVICE_NOT_CONNECTED}};
  for (const auto& [error, status] : cases) {
    Usb().FailNextSubmit(error);
    ExpectRefused(harness.Write({1}), status);
  }
  EXPECT_EQ(Usb().Pending(kOut), 0u);
}

TEST_F(LibusbBackend, AStalledPipeFailsEveryTransferUntilItsHaltIsCleared) {
  ASSERT_EQ(BringEmulated(Options(true, "")), STATUS_SUCCESS);
  auto first = harness.Read(64);
  Usb().Stall(kIn);
  ExpectRefused(first, STATUS_UNSUCCESSFUL);
  ExpectRefused(harness.Read(64), STATUS_UNSUCCESSFUL);
  // The other pipe goes on.
  auto write = harness.Write({8});
  ASSERT_TRUE(Usb().CompleteNext(kOut));
  ASSERT_TRUE(Done(write));
  EXPECT_EQ(write->Status(), STATUS_SUCCESS);
}

TEST_F(LibusbBackend, AnAbortEndsWhenTheTransfersInFlightAtItHaveEnded) {
  EmulatedOptions options = Options(true, "");
  options.slowCancel = true;
  ASSERT_EQ(BringEmulated(options), STATUS_SUCCESS);
  auto before = harness.Read(64);
  auto abort = harness.DeviceControl(IOCTL_USBPUMP_ABORT_READ_PIPE);
  auto after = harness.Read(64);
  EXPECT_FALSE(abort->Completed());  // the cancelled read has not come back yet
  ASSERT_EQ(Usb().Pending(kIn), 2u);

  ASSERT_TRUE(Usb().CompleteNext(kIn));
  ASSERT_TRUE(Done(abort));
  EXPECT_EQ(abort->Status(), STATUS_SUCCESS);
  ExpectRefused(before, STATUS_CANCELLED);
  EXPECT_FALSE(after->Completed());
  ASSERT_EQ(Usb().Pending(kIn), 1u);

  Usb().QueueReadData(kIn, {3});
  ASSERT_TRUE(Usb().CompleteNext(kIn));
  ASSERT_TRUE(Done(after));
  EXPECT_EQ(after->Status(), STATUS_SUCCESS);
  EXPECT_EQ(after->Data(), std::vector<uint8_t>{3});
}

TEST_F(LibusbBackend, ADeviceGoneMidTransferCompletesEveryRequestNotConnected) {
  ASSERT_EQ(BringEmulated(Options(true, "")), STATUS_SUCCESS);
  auto read = harness.Read(64);
  auto write = harness.Write({1, 2});
  Usb().Disappear();
  ExpectRefused(read, STATUS_DEVICE_NOT_CONNECTED);
  ExpectRefused(write, STATUS_DEVICE_NOT_CONNECTED);
  ExpectRefused(harness.Write({3}), STATUS_DEVICE_NOT_CONNECTED);
  auto abort = harness.DeviceControl(IOCTL_USBPUMP_ABORT_READ_PIPE);
  ASSERT_TRUE(Done(abort));
  EXPECT_EQ(abort->Status(), STATUS_SUCCESS);
  harness.Unload();
  EXPECT_TRUE(harness.DriverCleanupRan());
}

}  // namespace
}  // namespace usbtest
