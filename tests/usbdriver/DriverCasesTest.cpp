// The driver's cases that hold on either back end, run on the simulated device and on the emulated one through
// libusb: pipe choice, transfers and their byte counts, aborts, restarts, parallel requests, unload.
#include "TestDevices.h"

#include <set>
#include <thread>

using namespace kmdf;

namespace usbtest {
namespace {

// Every parameterised test in this file runs once for each of these.
constexpr DeviceKind kBoth[] = {DeviceKind::Simulated, DeviceKind::Emulated};

class OnEachDevice : public DriverOnDevice, public ::testing::WithParamInterface<DeviceKind> {
 protected:
  // By default the OUT pipe is at index 0 and the IN pipe at index 1, which the driver takes for
  // writing and reading. This function hides the base one of the same name, hence the qualified
  // call.
  void BringUp(std::vector<UsbPipeDescriptor> pipes = {BulkOut(kOut), BulkIn(kIn)}) {
    DriverOnDevice::BringUp(MakeDevice(GetParam(), std::move(pipes)));
  }
};

INSTANTIATE_TEST_SUITE_P(Devices, OnEachDevice, ::testing::ValuesIn(kBoth),
                         [](const auto& info) { return KindName(info.param); });

// Pipe choice: by index among the configured pipes, bulk only; 0 writes, 1 reads.
struct PipeCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::vector<UsbPipeDescriptor> pipes;
  int writeEndpoint;  // -1: no write pipe
  int readEndpoint;   // -1: no read pipe
};

class PipeChoice : public DriverOnDevice,
                   public ::testing::WithParamInterface<std::tuple<DeviceKind, PipeCase>> {};

// The endpoint of a pipe of the configured interface, -1 for none.
int EndpointOf(WDFUSBINTERFACE iface, WDFUSBPIPE pipe) {
  // A null pipe fails the condition at once, so a pipe the driver did not choose gives -1 without
  // a look at the interface.
  for (UCHAR i = 0; pipe && i < WdfUsbInterfaceGetNumConfiguredPipes(iface); ++i) {
    WDF_USB_PIPE_INFORMATION info;
    // The framework requires this structure to be initialised before it is filled, as its size
    // field is checked.
    WDF_USB_PIPE_INFORMATION_INIT(&info);
    // The address includes the direction bit: 0x82 is IN endpoint 2, and 0x02 is OUT endpoint 2.
    if (WdfUsbInterfaceGetConfiguredPipe(iface, i, &info) == pipe) return info.EndpointAddress;
  }
  return -1;
}

// The driver looks at index 0 and index 1 and searches no further. In FirstTwoNotBulk the bulk
// pipes are at 2 and 3, so it ends up with no pipe at all.
TEST_P(PipeChoice, TakesBulkPipesZeroAndOneByIndex) {
  const auto& [kind, c] = GetParam();
  // A fatal failure inside BringUp returns only from BringUp. This wrapper ends the test as well,
  // before it uses a device that did not start.
  ASSERT_NO_FATAL_FAILURE(BringUp(MakeDevice(kind, c.pipes)));
  EXPECT_EQ(EndpointOf(Context()->UsbInterface, Context()->WritePipe), c.writeEndpoint);
  EXPECT_EQ(EndpointOf(Context()->UsbInterface, Context()->ReadPipe), c.readEndpoint);
  // Sim() is null for the emulated device, so the packet-check record is compared on the simulated
  // one alone. The set must match exactly: the check is off on the chosen pipes and untouched on
  // the others.
  if (SimUsbDevice* sim = device->Sim()) {
    std::set<uint8_t> checksOff;
    for (int ep : {c.writeEndpoint, c.readEndpoint}) {
      if (ep >= 0) checksOff.insert(uint8_t(ep));
    }
    EXPECT_EQ(sim->MaxPacketChecksOff(), checksOff);
  }
  // Without a write pipe both the transfer and the abort are refused with the same status, and the
  // read side below does likewise.
  if (c.writeEndpoint < 0) {
    ExpectRefused(harness.Write({1, 2, 3}), STATUS_PIPE_NOT_AVAILABLE);
    ExpectRefused(harness.DeviceControl(IOCTL_USBPUMP_ABORT_WRITE_PIPE), STATUS_PIPE_NOT_AVAILABLE);
  }
  if (c.readEndpoint < 0) {
    ExpectRefused(harness.Read(512), STATUS_PIPE_NOT_AVAILABLE);
    ExpectRefused(harness.DeviceControl(IOCTL_USBPUMP_ABORT_READ_PIPE), STATUS_PIPE_NOT_AVAILABLE);
  }
}

// Two device kinds times eight pipe lists make 16 tests.
INSTANTIATE_TEST_SUITE_P(
    Pipes, PipeChoice,
    ::testing::Combine(
        ::testing::ValuesIn(kBoth),
        ::testing::Values(
            PipeCase{"OutThenIn", {BulkOut(1), BulkIn(2)}, 0x01, 0x82},
            PipeCase{"ThreeAndMoreBulk", {BulkOut(1), BulkIn(2), BulkOut(3), BulkIn(4)}, 0x01, 0x82},
            PipeCase{"FirstTwoNotBulk", {InterruptIn(1), IsochronousIn(2), BulkOut(3), BulkIn(4)}, -1, -1},
            PipeCase{"OnlyWriteIsBulk", {BulkOut(1), InterruptIn(2), BulkIn(3)}, 0x01, -1},
            PipeCase{"OnlyReadIsBulk", {InterruptIn(1), BulkIn(2)}, -1, 0x82},
            PipeCase{"SingleBulk", {BulkOut(1)}, 0x01, -1},
            PipeCase{"NoPipes", {}, -1, -1},
            // Direction does not count: the IN pipe at index 0 becomes the write pipe, the OUT pipe at index 1
            // the read pipe (the framework then refuses their transfers, below).
            PipeCase{"ReversedDirections", {BulkIn(1), BulkOut(2)}, 0x81, 0x02})),
    [](const auto& info) {
      return KindName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// The write pipe is an IN endpoint here and the read pipe an OUT endpoint. The framework refuses
// the transfers, the driver hands on that status, and nothing is left pending on either endpoint.
TEST_P(OnEachDevice, PipesChosenAgainstTheirDirectionPassTheFrameworkErrorOn) {
  ASSERT_NO_FATAL_FAILURE(BringUp({BulkIn(1), BulkOut(2)}));
  ExpectRefused(harness.Read(64), STATUS_INVALID_DEVICE_REQUEST);
  ExpectRefused(harness.Write({9}), STATUS_INVALID_DEVICE_REQUEST);
  EXPECT_EQ(device->Pending(0x81) + device->Pending(0x02), 0u);
}

TEST_P(OnEachDevice, ReadsAndWritesCompleteWithTheBytesThePipeTransferred) {
  ASSERT_NO_FATAL_FAILURE(BringUp());
  std::vector<uint8_t> data(100);
  // The values wrap at 256 (index 86 gives 2), but all 100 are different, so a shifted or
  // misplaced part of the buffer would show.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 3);
  auto write = harness.Write(data);
  EXPECT_FALSE(write->Completed());
  ASSERT_EQ(device->Pending(kOut), 1u);
  // The device takes 60 of the 100 bytes. The request still succeeds and reports 60, the count
  // from the transfer and not the length asked for.
  ASSERT_TRUE(device->CompleteNext(kOut, 60));
  ASSERT_TRUE(Done(write));
  EXPECT_EQ(write->Status(), STATUS_SUCCESS);
  EXPECT_EQ(write->Information(), 60u);
  EXPECT_EQ(device->Written(kOut), std::vector<uint8_t>(data.begin(), data.begin() + 60));

  // 100 bytes is no whole number of 512-byte packets: the driver switched the framework's check off.
  auto read = harness.Read(100);
  // The data is queued only after the read was sent, and the read stays open until CompleteNext
  // delivers it. Ten bytes end a read of 100: a short read is a success.
  device->QueueReadData(kIn, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  EXPECT_FALSE(read->Completed());
  ASSERT_TRUE(device->CompleteNext(kIn));
  ASSERT_TRUE(Done(read));
  EXPECT_EQ(read->Status(), STATUS_SUCCESS);
  EXPECT_EQ(read->Information(), 10u);
  EXPECT_EQ(read->Data(), (std::vector<uint8_t>{7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST_P(OnEachDevice, ZeroLengthReadsAndWritesNeverReachThePipes) {
  ASSERT_NO_FATAL_FAILURE(BringUp());
  for (auto r : {harness.Read(0), harness.Write({})}) {
    // Tested without waiting: an empty request has to be finished by the time the call returns.
    ASSERT_TRUE(r->Completed());
    EXPECT_EQ(r->Status(), STATUS_SUCCESS);
    EXPECT_EQ(r->Information(), 0u);
  }
  EXPECT_EQ(device->Pending(kOut) + device->Pending(kIn), 0u);
}

TEST_P(OnEachDevice, AbortsCancelThePendingTransfersOfTheirOwnPipe) {
  ASSERT_NO_FATAL_FAILURE(BringUp());
  auto read1 = harness.Read(512);
  auto read2 = harness.Read(1024);
  auto write = harness.Write({1, 2, 3});

  // An output buffer of 8 bytes is offered, yet Information stays 0 because an abort returns no
  // data.
  auto abortRead = harness.DeviceControl(IOCTL_USBPUMP_ABORT_READ_PIPE, {}, 8);
  ASSERT_TRUE(Done(abortRead));
  EXPECT_EQ(abortRead->Status(), STATUS_SUCCESS);
  EXPECT_EQ(abortRead->Information(), 0u);
  ExpectRefused(read1, STATUS_CANCELLED);
  ExpectRefused(read2, STATUS_CANCELLED);
  // The write sits on the other pipe and must outlast the read abort; its own abort below then
  // ends it.
  EXPECT_FALSE(write->Completed());
  EXPECT_EQ(device->Pending(kOut), 1u);

  auto abortWrite = harness.DeviceControl(IOCTL_USBPUMP_ABORT_WRITE_PIPE);
  ASSERT_TRUE(Done(abortWrite));
  EXPECT_EQ(abortWrite->Status(), STATUS_SUCCESS);
  ExpectRefused(write, STATUS_CANCELLED);
  EXPECT_TRUE(device->Written(kOut).empty());
}

TEST_P(OnEachDevice, ARequestSentAfterAnAbortIsNeitherCancelledNorHeldUpByIt) {
  ASSERT_NO_FATAL_FAILURE(BringUp());
  auto before = harness.Read(64);
  auto abort = harness.DeviceControl(IOCTL_USBPUMP_ABORT_READ_PIPE);
  // Sent right behind the abort without waiting for it. The abort may cancel only what was there
  // before it, so this read has to stay pending and later complete with data.
  auto after = harness.Read(64);
  ASSERT_TRUE(Done(abort));
  EXPECT_EQ(abort->Status(), STATUS_SUCCESS);
  ExpectRefused(before, STATUS_CANCELLED);
  EXPECT_FALSE(after->Completed());
  // Exactly one read is left, the later one.
  ASSERT_EQ(device->Pending(kIn), 1u);

  // An abort with nothing in flight completes at once.
  auto idle = harness.DeviceControl(IOCTL_USBPUMP_ABORT_WRITE_PIPE);
  ASSERT_TRUE(Done(idle));
  EXPECT_EQ(idle->Status(), STATUS_SUCCESS);

  device->QueueReadData(kIn, {5, 6});
  ASSERT_TRUE(device->CompleteNext(kIn));
  ASSERT_TRUE(Done(after));
  EXPECT_EQ(after->Status(), STATUS_SUCCESS);
  EXPECT_EQ(after->Data(), (std::vector<uint8_t>{5, 6}));
}

TEST_P(OnEachDevice, RestartKeepsTheTargetDeviceAndEndsWhatWasPending) {
  ASSERT_NO_FATAL_FAILURE(BringUp());
  WDFUSBDEVICE target = Context()->UsbDevice;
  ASSERT_NE(target, nullptr);
  auto read = harness.Read(64);
  auto write = harness.Write({4, 4});
  ASSERT_EQ(harness.Restart(), STATUS_SUCCESS);
  // The handle is compared with the one from the first start: a restart reuses the target device
  // object and does not create another.
  EXPECT_EQ(Context()->UsbDevice, target);
  // One selection from the first start and one from the restart.
  EXPECT_EQ(device->ConfigSelections(), 2);
  ExpectRefused(read, STATUS_CANCELLED);
  ExpectRefused(write, STATUS_CANCELLED);

  // A new write shows that the pipes work after the restart. Written holds just its single byte,
  // so the cancelled {4, 4} never arrived.
  auto again = harness.Write({5});
  ASSERT_EQ(device->Pending(kOut), 1u);
  ASSERT_TRUE(device->CompleteNext(kOut));
  ASSERT_TRUE(Done(again));
  EXPECT_EQ(again->Status(), STATUS_SUCCESS);
  EXPECT_EQ(device->Written(kOut), std::vector<uint8_t>{5});
}

TEST_P(OnEachDevice, RequestsFromSeveralThreadsAllReachTheirPipes) {
  ASSERT_NO_FATAL_FAILURE(BringUp());
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::shared_ptr<RequestRecord>> records[kThreads];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it. Each thread appends only to its
    // own records[t], so the vectors need no lock.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        records[t].push_back(t % 2 ? harness.Read(16) : harness.Write(std::vector<uint8_t>(16, uint8_t(t))));
    });
  }
  // All requests must be sent before the draining starts, or the loop below could find both pipes
  // empty and stop too early.
  for (auto& th : threads) th.join();
  // 16 * 50 * 4 / 2 = 1600 bytes, exactly enough to fill the 100 reads.
  device->QueueReadData(kIn, std::vector<uint8_t>(16 * kEach * kThreads / 2, 0xAB));
  // The second call runs only when no write is left, so the writes are drained first and then the
  // reads, until neither pipe has one.
  while (device->CompleteNext(kOut) || device->CompleteNext(kIn)) {
  }
  for (auto& list : records) {
    for (auto& r : list) {
      ASSERT_TRUE(Done(r));
      EXPECT_EQ(r->Status(), STATUS_SUCCESS);
      EXPECT_EQ(r->Information(), 16u);
    }
  }
  EXPECT_EQ(device->Written(kOut).size(), size_t(16 * kEach * kThreads / 2));
}

TEST_P(OnEachDevice, UnloadRunsTheDriverCleanUpAndCancelsPendingTransfers) {
  ASSERT_NO_FATAL_FAILURE(BringUp());
  auto read = harness.Read(64);
  auto write = harness.Write({1});
  // The transfers are still pending at this point. Unload must end them as cancelled, and their
  // records can still be read afterwards.
  harness.Unload();
  EXPECT_TRUE(harness.DriverCleanupRan());
  ExpectRefused(read, STATUS_CANCELLED);
  ExpectRefused(write, STATUS_CANCELLED);
}

}  // namespace
}  // namespace usbtest
