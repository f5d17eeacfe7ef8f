// The USB driver on the framework layer and the simulated device: its codes and interface class, the failures of
// the framework and of the device at start and per request, restarts into other configurations.
#include "TestDevices.h"

#include <functional>
#include <set>

using namespace kmdf;
using usbtest::ExpectRefused;
using usbtest::kIn;
using usbtest::kOut;

namespace {

class UsbDriverTest : public usbtest::DriverOnDevice {
 protected:
  NTSTATUS Bring(std::vector<UsbPipeDescriptor> pipes) {
    usb->SetPipes(std::move(pipes));
    return DriverOnDevice::Bring(std::make_unique<usbtest::SimTestDevice>(usb));
  }
  void BringUp(std::vector<UsbPipeDescriptor> pipes = {BulkOut(kOut), BulkIn(kIn)}) {
    ASSERT_EQ(Bring(std::move(pipes)), STATUS_SUCCESS);
  }

  std::shared_ptr<SimUsbDevice> usb = std::make_shared<SimUsbDevice>();
};

TEST(UsbDriverCodes, AbortCodesAreBufferedReadWriteCodesOfDeviceType5500) {
  EXPECT_EQ(ULONG(IOCTL_USBPUMP_ABORT_READ_PIPE), 0x5500E014u);
  EXPECT_EQ(ULONG(IOCTL_USBPUMP_ABORT_WRITE_PIPE), 0x5500E018u);
  EXPECT_EQ(ULONG(IOCTL_USBPUMP_ABORT_READ_PIPE),
            ULONG(CTL_CODE(0x5500, 0x805, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS)));
  EXPECT_EQ(ULONG(IOCTL_USBPUMP_ABORT_WRITE_PIPE),
            ULONG(CTL_CODE(0x5500, 0x806, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS)));
}

TEST_F(UsbDriverTest, DeviceExposesItsInterfaceClassWithoutReferenceString) {
  BringUp();
  const GUID expected = {0x5DD945B5, 0x0426, 0x49C7, {0xBB, 0x3D, 0x85, 0x27, 0x0D, 0x28, 0x1B, 0x4D}};
  auto interfaces = harness.Interfaces();
  ASSERT_EQ(interfaces.size(), 1u);
  EXPECT_TRUE(interfaces[0].classGuid == expected);
  EXPECT_TRUE(interfaces[0].referenceString.empty());
}

// Start failures: the framework's errors pass through; a missing interface or pipe gets its own status.
struct StartCase {
  const char* name;
  std::function<void(SimUsbDevice&)> inject;
  NTSTATUS expected;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartFailure : public UsbDriverTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartFailure, ReturnsItsStatus) {
  GetParam().inject(*usb);
  EXPECT_EQ(Bring({BulkOut(1), BulkIn(2), BulkOut(3)}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Start, StartFailure,
    ::testing::Values(
        StartCase{"TargetCreate", [](SimUsbDevice& d) { d.FailOpen(STATUS_DEVICE_NOT_CONNECTED); },
                  STATUS_DEVICE_NOT_CONNECTED},
        StartCase{"SelectConfig", [](SimUsbDevice& d) { d.FailSelectConfig(STATUS_INSUFFICIENT_RESOURCES); },
                  STATUS_INSUFFICIENT_RESOURCES},
        StartCase{"NoInterface", [](SimUsbDevice& d) { d.DeliverNoInterface(true); },
                  static_cast<NTSTATUS>(0xC00000ABu)},
        StartCase{"PipeZeroMissing", [](SimUsbDevice& d) { d.DropPipe(0); }, static_cast<NTSTATUS>(0xC00000ACu)},
        // A pipe beyond the two the driver uses still has to be there.
        StartCase{"PipeTwoMissing", [](SimUsbDevice& d) { d.DropPipe(2); }, static_cast<NTSTATUS>(0xC00000ACu)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbDriverTest, DriverAndDeviceCreationFailuresReturnTheFrameworkStatus) {
  harness.Faults().driverCreate = STATUS_INSUFFICIENT_RESOURCES;
  EXPECT_EQ(harness.Load(), STATUS_INSUFFICIENT_RESOURCES);
  harness.Faults().driverCreate = 0;
  ASSERT_EQ(harness.Load(), STATUS_SUCCESS);

  NTSTATUS FrameworkFaults::*steps[] = {&FrameworkFaults::deviceCreate, &FrameworkFaults::deviceInterfaceCreate,
                                        &FrameworkFaults::queueCreate};
  for (auto step : steps) {
    harness.Faults().*step = STATUS_OBJECT_NAME_COLLISION;
    EXPECT_EQ(harness.AddDevice(usb), STATUS_OBJECT_NAME_COLLISION);
    harness.Faults().*step = 0;
  }
  EXPECT_EQ(harness.AddDevice(usb), STATUS_SUCCESS);
}

// Request failures after a good start: each completes with its status and 0 bytes, and nothing reaches the pipe.
struct RequestCase {
  const char* name;
  std::function<void(FrameworkFaults&, SimUsbDevice&)> inject;
  std::function<std::shared_ptr<RequestRecord>(DriverHarness&)> send;
  NTSTATUS expected;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class RequestFailure : public UsbDriverTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(RequestFailure, CompletesWithItsStatusAndNoBytes) {
  BringUp();
  GetParam().inject(harness.Faults(), *usb);
  ExpectRefused(GetParam().send(harness), GetParam().expected);
  EXPECT_EQ(usb->Pending(kOut) + usb->Pending(kIn), 0u);
  EXPECT_TRUE(usb->Aborts().empty());
}

auto ReadOf64 = [](DriverHarness& h) { return h.Read(64); };
auto WriteOf3 = [](DriverHarness& h) { return h.Write({1, 2, 3}); };
auto AbortRead = [](DriverHarness& h) { return h.DeviceControl(IOCTL_USBPUMP_ABORT_READ_PIPE, {}, 16); };
auto AbortWrite = [](DriverHarness& h) { return h.DeviceControl(IOCTL_USBPUMP_ABORT_WRITE_PIPE); };
auto NoFault = [](FrameworkFaults&, SimUsbDevice&) {};


using Inject = std::function<void(FrameworkFaults&, SimUsbDevice&)>;

Inject FrameworkFails(NTSTATUS FrameworkFaults::*step, NTSTATUS status) {
  return [=](FrameworkFaults& f, SimUsbDevice&) { f.*step = status; };
}

Inject DeviceRefuses(NTSTATUS status) {
  return [=](FrameworkFaults&, SimUsbDevice& d) { d.RefuseTransfers(status); };
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RequestFailure,
    ::testing::Values(
        RequestCase{"ReadMemory", FrameworkFails(&FrameworkFaults::retrieveOutputMemory, STATUS_BUFFER_TOO_SMALL),
                    ReadOf64, STATUS_BUFFER_TOO_SMALL},
        RequestCase{"WriteMemory", FrameworkFails(&FrameworkFaults::retrieveInputMemory, STATUS_BUFFER_TOO_SMALL),
                    WriteOf3, STATUS_BUFFER_TOO_SMALL},
        RequestCase{"FormatRead", FrameworkFails(&FrameworkFaults::formatRead, STATUS_INSUFFICIENT_RESOURCES), ReadOf64,
                    STATUS_INSUFFICIENT_RESOURCES},
        RequestCase{"FormatWrite", FrameworkFails(&FrameworkFaults::formatWrite, STATUS_INSUFFICIENT_RESOURCES),
                    WriteOf3, STATUS_INSUFFICIENT_RESOURCES},
        RequestCase{"FormatAbort", FrameworkFails(&FrameworkFaults::formatAbort, STATUS_INVALID_PARAMETER), AbortRead,
                    STATUS_INVALID_PARAMETER},
        RequestCase{"SendRead", DeviceRefuses(STATUS_DEVICE_NOT_CONNECTED), ReadOf64, STATUS_DEVICE_NOT_CONNECTED},
        RequestCase{"SendWrite", DeviceRefuses(STATUS_DEVICE_BUSY), WriteOf3, STATUS_DEVICE_BUSY},
        RequestCase{"SendAbort", DeviceRefuses(STATUS_DEVICE_NOT_CONNECTED), AbortWrite, STATUS_DEVICE_NOT_CONNECTED},
        RequestCase{"UnknownControlCode", NoFault,
                    [](DriverHarness& h) {
                      return h.DeviceControl(CTL_CODE(0x5500, 0x807, METHOD_BUFFERED,
                                                      FILE_READ_ACCESS | FILE_WRITE_ACCESS));
                    },
                    static_cast<NTSTATUS>(0xC0000010u)},
        RequestCase{"ReadCodeWithOtherAccess", NoFault,
                    [](DriverHarness& h) { return h.DeviceControl(CTL_CODE(0x5500, 0x805, METHOD_BUFFERED, 0)); },
                    STATUS_INVALID_DEVICE_REQUEST}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbDriverTest, FailedTransfersCompleteWithTheirStatusAndByteCount) {
  BringUp();
  auto write = harness.Write(std::vector<uint8_t>(40, 1));
  auto read = harness.Read(512);
  usb->QueueReadData(kIn, std::vector<uint8_t>(20, 2));
  usb->CompleteNext(kOut, STATUS_DEVICE_DATA_ERROR, 12);
  usb->CompleteNext(kIn, STATUS_IO_TIMEOUT, 5);
  EXPECT_EQ(write->Status(), STATUS_DEVICE_DATA_ERROR);
  EXPECT_EQ(write->Information(), 12u);
  EXPECT_EQ(read->Status(), STATUS_IO_TIMEOUT);
  EXPECT_EQ(read->Information(), 5u);
}

TEST_F(UsbDriverTest, RestartKeepsTheTargetDeviceAndSelectsTheConfigurationAgain) {
  BringUp();
  WDFUSBDEVICE target = Context()->UsbDevice;
  ASSERT_NE(target, nullptr);
  usb->SetPipes({BulkOut(3), BulkIn(4)});
  ASSERT_EQ(harness.Restart(), STATUS_SUCCESS);
  EXPECT_EQ(Context()->UsbDevice, target);
  EXPECT_EQ(usb->Opens(), 1);
  EXPECT_EQ(usb->ConfigSelections(), 2);
  harness.Write({5});
  harness.Read(8);
  EXPECT_EQ(usb->Pending(0x03), 1u);
  EXPECT_EQ(usb->Pending(0x84), 1u);
  EXPECT_EQ(usb->MaxPacketChecksOff(), (std::set<uint8_t>{0x03, 0x84}));
}

TEST_F(UsbDriverTest, RestartIntoAConfigurationWithoutBulkPipesLeavesNoStalePipe) {
  BringUp();
  usb->SetPipes({InterruptIn(1), BulkIn(2)});
  ASSERT_EQ(harness.Restart(), STATUS_SUCCESS);
  EXPECT_EQ(Context()->WritePipe, nullptr);
  ExpectRefused(harness.Write({1}), STATUS_PIPE_NOT_AVAILABLE);
  ExpectRefused(harness.DeviceControl(IOCTL_USBPUMP_ABORT_WRITE_PIPE), STATUS_PIPE_NOT_AVAILABLE);

  usb->SetPipes({InterruptIn(1), InterruptIn(2)});
  ASSERT_EQ(harness.Restart(), STATUS_SUCCESS);
  EXPECT_EQ(Context()->ReadPipe, nullptr);
  ExpectRefused(harness.Read(64), STATUS_PIPE_NOT_AVAILABLE);
  ExpectRefused(harness.DeviceControl(IOCTL_USBPUMP_ABORT_READ_PIPE), STATUS_PIPE_NOT_AVAILABLE);
}

TEST_F(UsbDriverTest, RestartWhoseConfigurationFailsKeepsNoPipeOfTheOldOne) {
  BringUp();
  usb->FailSelectConfig(STATUS_INSUFFICIENT_RESOURCES);
  EXPECT_EQ(harness.Restart(), STATUS_INSUFFICIENT_RESOURCES);
  EXPECT_EQ(Context()->ReadPipe, nullptr);
  EXPECT_EQ(Context()->WritePipe, nullptr);
}

}  // namespace
