// The USB driver on the framework layer and a simulated device: start, pipe choice, transfers, aborts, failures.
#include "Driver.h"
#include "kmdf/DriverHarness.h"
#include "kmdf/SimUsbDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

using namespace kmdf;

namespace {

constexpr uint8_t kOut = 0x01;
constexpr uint8_t kIn = 0x82;

class UsbDriverTest : public ::testing::Test {
 protected:
  void TearDown() override {
    harness.Unload();
    EXPECT_TRUE(harness.Violations().empty()) << harness.Violations().front();
  }

  NTSTATUS Bring(std::vector<UsbPipeDescriptor> pipes) {
    usb->SetPipes(std::move(pipes));
    NTSTATUS status = harness.Load();
    if (NT_SUCCESS(status)) status = harness.AddDevice(usb);
    if (NT_SUCCESS(status)) status = harness.Start();
    return status;
  }
  void BringUp(std::vector<UsbPipeDescriptor> pipes = {BulkOut(kOut), BulkIn(kIn)}) {
    ASSERT_EQ(Bring(std::move(pipes)), STATUS_SUCCESS);
  }
  PDEVICE_CONTEXT Context() { return DeviceGetContext(harness.Device()); }

  DriverHarness harness{DriverEntry};
  std::shared_ptr<SimUsbDevice> usb = std::make_shared<SimUsbDevice>();
};

void ExpectRefused(const std::shared_ptr<RequestRecord>& r, NTSTATUS status) {
  ASSERT_TRUE(r->Completed());
  EXPECT_EQ(r->Status(), status);
  EXPECT_EQ(r->Information(), 0u);
}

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

TEST_F(UsbDriverTest, UnloadRunsTheDriverCleanUpAndCancelsPendingTransfers) {
  BringUp();
  auto read = harness.Read(64);
  harness.Unload();
  EXPECT_TRUE(harness.DriverCleanupRan());
  ExpectRefused(read, STATUS_CANCELLED);
}

// Pipe choice: by index among the configured pipes, bulk only; 0 writes, 1 reads.
struct PipeCase {
  const char* name;
  std::vector<UsbPipeDescriptor> pipes;
  int writeEndpoint;  // -1: no write pipe
  int readEndpoint;   // -1: no read pipe
};

void PrintTo(const PipeCase& c, std::ostream* os) { *os << c.name; }

class PipeChoice : public UsbDriverTest, public ::testing::WithParamInterface<PipeCase> {};

// The endpoint of a pipe of the configured interface, -1 for none.
int EndpointOf(WDFUSBINTERFACE iface, WDFUSBPIPE pipe) {
  for (UCHAR i = 0; pipe && i < WdfUsbInterfaceGetNumConfiguredPipes(iface); ++i) {
    WDF_USB_PIPE_INFORMATION info;
    WDF_USB_PIPE_INFORMATION_INIT(&info);
    if (WdfUsbInterfaceGetConfiguredPipe(iface, i, &info) == pipe) return info.EndpointAddress;
  }
  return -1;
}

TEST_P(PipeChoice, TakesBulkPipesZeroAndOneByIndex) {
  const PipeCase& c = GetParam();
  BringUp(c.pipes);
  EXPECT_EQ(EndpointOf(Context()->UsbInterface, Context()->WritePipe), c.writeEndpoint);
  EXPECT_EQ(EndpointOf(Context()->UsbInterface, Context()->ReadPipe), c.readEndpoint);
  std::set<uint8_t> checksOff;
  for (int ep : {c.writeEndpoint, c.readEndpoint}) {
    if (ep >= 0) checksOff.insert(uint8_t(ep));
  }
  EXPECT_EQ(usb->MaxPacketChecksOff(), checksOff);
  if (c.writeEndpoint < 0) ExpectRefused(harness.Write({1, 2, 3}), STATUS_PIPE_NOT_AVAILABLE);
  if (c.readEndpoint < 0) ExpectRefused(harness.Read(512), STATUS_PIPE_NOT_AVAILABLE);
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, PipeChoice,
    ::testing::Values(
        PipeCase{"OutThenIn", {BulkOut(1), BulkIn(2)}, 0x01, 0x82},
        PipeCase{"ThreeAndMoreBulk", {BulkOut(1), BulkIn(2), BulkOut(3), BulkIn(4)}, 0x01, 0x82},
        PipeCase{"FirstTwoNotBulk", {InterruptIn(1), IsochronousIn(2), BulkOut(3), BulkIn(4)}, -1, -1},
        PipeCase{"OnlyWriteIsBulk", {BulkOut(1), InterruptIn(2), BulkIn(3)}, 0x01, -1},
        PipeCase{"OnlyReadIsBulk", {InterruptIn(1), BulkIn(2)}, -1, 0x82},
        PipeCase{"SingleBulk", {BulkOut(1)}, 0x01, -1},
        PipeCase{"NoPipes", {}, -1, -1},
        // Direction does not count: the IN pipe at index 0 becomes the write pipe; the read on the OUT pipe at
        // index 1 is refused by the framework (checked below).
        PipeCase{"ReversedDirections", {BulkIn(1), BulkOut(2)}, 0x81, 0x02}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbDriverTest, PipesChosenAgainstTheirDirectionPassTheFrameworkErrorOn) {
  BringUp({BulkIn(1), BulkOut(2)});
  ExpectRefused(harness.Read(64), STATUS_INVALID_DEVICE_REQUEST);
  ExpectRefused(harness.Write({9}), STATUS_INVALID_DEVICE_REQUEST);
}

TEST_F(UsbDriverTest, DeviceWithoutBulkPipesRefusesReadsWritesAndAborts) {
  BringUp({InterruptIn(1), IsochronousIn(2)});
  ExpectRefused(harness.Read(64), STATUS_PIPE_NOT_AVAILABLE);
  ExpectRefused(harness.Write({1}), STATUS_PIPE_NOT_AVAILABLE);
  ExpectRefused(harness.DeviceControl(IOCTL_USBPUMP_ABORT_READ_PIPE), STATUS_PIPE_NOT_AVAILABLE);
  ExpectRefused(harness.DeviceControl(IOCTL_USBPUMP_ABORT_WRITE_PIPE), STATUS_PIPE_NOT_AVAILABLE);
  EXPECT_TRUE(usb->Aborts().empty());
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

TEST_F(UsbDriverTest, ReadsAndWritesCompleteWithTheBytesThePipeTransferred) {
  BringUp();
  std::vector<uint8_t> data(100);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 3);
  auto write = harness.Write(data);
  EXPECT_FALSE(write->Completed());
  ASSERT_TRUE(usb->CompleteNext(kOut, STATUS_SUCCESS, 60));
  EXPECT_EQ(write->Status(), STATUS_SUCCESS);
  EXPECT_EQ(write->Information(), 60u);
  EXPECT_EQ(usb->Written(kOut), std::vector<uint8_t>(data.begin(), data.begin() + 60));

  // 100 bytes is no whole number of 512-byte packets: the driver switched the framework's check off.
  auto read = harness.Read(100);
  usb->QueueReadData(kIn, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  EXPECT_FALSE(read->Completed());
  ASSERT_TRUE(usb->CompleteNext(kIn));
  EXPECT_EQ(read->Status(), STATUS_SUCCESS);
  EXPECT_EQ(read->Information(), 10u);
  EXPECT_EQ(read->Data(), (std::vector<uint8_t>{7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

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

TEST_F(UsbDriverTest, ZeroLengthReadsAndWritesNeverReachThePipes) {
  BringUp();
  for (auto r : {harness.Read(0), harness.Write({})}) {
    ASSERT_TRUE(r->Completed());
    EXPECT_EQ(r->Status(), STATUS_SUCCESS);
    EXPECT_EQ(r->Information(), 0u);
  }
  EXPECT_EQ(usb->Pending(kOut) + usb->Pending(kIn), 0u);
}

TEST_F(UsbDriverTest, AbortsCancelThePendingTransfersOfTheirOwnPipe) {
  BringUp();
  auto read1 = harness.Read(512);
  auto read2 = harness.Read(1024);
  auto write = harness.Write({1, 2, 3});

  auto abortRead = harness.DeviceControl(IOCTL_USBPUMP_ABORT_READ_PIPE, {}, 8);
  ASSERT_TRUE(abortRead->Completed());
  EXPECT_EQ(abortRead->Status(), STATUS_SUCCESS);
  EXPECT_EQ(abortRead->Information(), 0u);
  EXPECT_EQ(usb->Aborts(), std::vector<uint8_t>{kIn});
  ExpectRefused(read1, STATUS_CANCELLED);
  ExpectRefused(read2, STATUS_CANCELLED);
  EXPECT_FALSE(write->Completed());

  auto abortWrite = harness.DeviceControl(IOCTL_USBPUMP_ABORT_WRITE_PIPE);
  ASSERT_TRUE(abortWrite->Completed());
  EXPECT_EQ(abortWrite->Status(), STATUS_SUCCESS);
  EXPECT_EQ(abortWrite->Information(), 0u);
  EXPECT_EQ(usb->Aborts(), (std::vector<uint8_t>{kIn, kOut}));
  ExpectRefused(write, STATUS_CANCELLED);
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

TEST_F(UsbDriverTest, RequestsFromSeveralThreadsAllReachTheirPipes) {
  BringUp();
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::shared_ptr<RequestRecord>> records[kThreads];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        records[t].push_back(t % 2 ? harness.Read(16) : harness.Write(std::vector<uint8_t>(16, uint8_t(t))));
    });
  }
  for (auto& th : threads) th.join();
  usb->QueueReadData(kIn, std::vector<uint8_t>(16 * kEach * kThreads / 2, 0xAB));
  while (usb->CompleteNext(kOut) || usb->CompleteNext(kIn)) {
  }
  for (auto& list : records) {
    for (auto& r : list) {
      ASSERT_TRUE(r->Completed());
      EXPECT_EQ(r->Status(), STATUS_SUCCESS);
      EXPECT_EQ(r->Information(), 16u);
    }
  }
  EXPECT_EQ(usb->Written(kOut).size(), size_t(16 * kEach * kThreads / 2));
}

}  // namespace
