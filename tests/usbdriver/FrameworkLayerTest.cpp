// The framework layer's own rules, seen through a small probe driver: packet-size check, stale handles, held
// requests, typed contexts.
#include "kmdf/DriverHarness.h"
#include "kmdf/SimUsbDevice.h"

#include <gtest/gtest.h>

using namespace kmdf;

namespace {

// Runs a minimal driver on the simulated framework to check rules of the framework itself rather
// than of a real driver. ProbeEntry registers ProbeAdd, which creates the device with its typed
// context and a default queue; ProbePrepare then selects the configuration on each start and
// stores pipe 0 in that context, where ProbeRead finds it. The fixture loads the driver and adds a
// simulated device with one bulk IN pipe but does not start it, so each test decides when
// ProbePrepare runs.
struct PROBE_CONTEXT {
  WDFUSBDEVICE UsbDevice;
  WDFUSBPIPE Pipe;  // pipe 0 of the latest configuration
};
WDF_DECLARE_CONTEXT_TYPE_WITH_NAME(PROBE_CONTEXT, ProbeGetContext)

struct OTHER_CONTEXT {
  int value;
};
// Declared but never attached to the device, so that a test can ask for a context of the wrong
// type.
WDF_DECLARE_CONTEXT_TYPE_WITH_NAME(OTHER_CONTEXT, OtherGetContext)

bool gCheckOff = false;

NTSTATUS ProbePrepare(WDFDEVICE Device, WDFCMRESLIST, WDFCMRESLIST) {
  PROBE_CONTEXT* ctx = ProbeGetContext(Device);
  NTSTATUS status = STATUS_SUCCESS;
  // The target is created only on the first start; a restart finds it in the context and just
  // selects the configuration again, which yields new pipe handles.
  if (!ctx->UsbDevice) status = WdfUsbTargetDeviceCreate(Device, WDF_NO_OBJECT_ATTRIBUTES, &ctx->UsbDevice);
  if (!NT_SUCCESS(status)) return status;
  WDF_USB_DEVICE_SELECT_CONFIG_PARAMS params;
  WDF_USB_DEVICE_SELECT_CONFIG_PARAMS_INIT_SINGLE_INTERFACE(&params);
  status = WdfUsbTargetDeviceSelectConfig(ctx->UsbDevice, WDF_NO_OBJECT_ATTRIBUTES, &params);
  if (!NT_SUCCESS(status)) return status;
  ctx->Pipe = WdfUsbInterfaceGetConfiguredPipe(params.Types.SingleInterface.ConfiguredUsbInterface, 0, nullptr);
  // The flag is read only here, so changing it takes effect at the next start or restart.
  if (ctx->Pipe && gCheckOff) WdfUsbTargetPipeSetNoMaximumPacketSizeCheck(ctx->Pipe);
  return status;
}

// Completes each read with the status of formatting it for pipe 0.
VOID ProbeRead(WDFQUEUE Queue, WDFREQUEST Request, size_t) {
  PROBE_CONTEXT* ctx = ProbeGetContext(WdfIoQueueGetDevice(Queue));
  // The request is formatted but never sent, so even a successful read reports 0 bytes.
  WdfRequestCompleteWithInformation(Request, WdfUsbTargetPipeFormatRequestForRead(ctx->Pipe, Request, nullptr, nullptr),
                                    0);
}

NTSTATUS ProbeAdd(WDFDRIVER, PWDFDEVICE_INIT DeviceInit) {
  WDF_PNPPOWER_EVENT_CALLBACKS pnp;
  WDF_PNPPOWER_EVENT_CALLBACKS_INIT(&pnp);
  pnp.EvtDevicePrepareHardware = ProbePrepare;
  WdfDeviceInitSetPnpPowerEventCallbacks(DeviceInit, &pnp);
  WDF_OBJECT_ATTRIBUTES attributes;
  WDF_OBJECT_ATTRIBUTES_INIT_CONTEXT_TYPE(&attributes, PROBE_CONTEXT);
  WDFDEVICE device;
  NTSTATUS status = WdfDeviceCreate(&DeviceInit, &attributes, &device);
  if (!NT_SUCCESS(status)) return status;
  WDF_IO_QUEUE_CONFIG queue;
  WDF_IO_QUEUE_CONFIG_INIT_DEFAULT_QUEUE(&queue, WdfIoQueueDispatchParallel);
  queue.EvtIoRead = ProbeRead;
  return WdfIoQueueCreate(device, &queue, WDF_NO_OBJECT_ATTRIBUTES, nullptr);
}

NTSTATUS ProbeEntry(PDRIVER_OBJECT DriverObject, PUNICODE_STRING RegistryPath) {
  WDF_DRIVER_CONFIG config;
  WDF_DRIVER_CONFIG_INIT(&config, ProbeAdd);
  return WdfDriverCreate(DriverObject, RegistryPath, WDF_NO_OBJECT_ATTRIBUTES, &config, WDF_NO_HANDLE);
}

class FrameworkLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag is global and would otherwise carry over from a test that set it.
    gCheckOff = false;
    ASSERT_EQ(harness.Load(), STATUS_SUCCESS);
    ASSERT_EQ(harness.AddDevice(usb), STATUS_SUCCESS);
  }
  PROBE_CONTEXT* Context() { return ProbeGetContext(harness.Device()); }

  DriverHarness harness{ProbeEntry};
  std::shared_ptr<SimUsbDevice> usb = std::make_shared<SimUsbDevice>(std::vector{BulkIn(1, 64)});
};

TEST_F(FrameworkLayerTest, ReadsOfPartPacketsAreRefusedUntilTheCheckIsOff) {
  ASSERT_EQ(harness.Start(), STATUS_SUCCESS);
  // 100 is not a multiple of the pipe's 64-byte packets, while 128 is exactly two of them.
  EXPECT_EQ(harness.Read(100)->Status(), STATUS_INVALID_BUFFER_SIZE);
  EXPECT_EQ(harness.Read(128)->Status(), STATUS_SUCCESS);
  gCheckOff = true;
  ASSERT_EQ(harness.Restart(), STATUS_SUCCESS);
  EXPECT_EQ(harness.Read(100)->Status(), STATUS_SUCCESS);
  EXPECT_TRUE(harness.Violations().empty());
}

TEST_F(FrameworkLayerTest, PipesOfAnEarlierConfigurationAreStale) {
  ASSERT_EQ(harness.Start(), STATUS_SUCCESS);
  WDFUSBPIPE old = Context()->Pipe;
  ASSERT_EQ(harness.Restart(), STATUS_SUCCESS);
  EXPECT_NE(Context()->Pipe, old);
  // Using the old handle yields null and is recorded as a violation, which is why exactly one is
  // expected here.
  EXPECT_EQ(WdfUsbTargetPipeGetIoTarget(old), nullptr);
  ASSERT_EQ(harness.Violations().size(), 1u);
  EXPECT_NE(harness.Violations()[0].find("stale"), std::string::npos);
}

TEST_F(FrameworkLayerTest, RequestsWaitForTheDeviceToStart) {
  // Nothing has started the device yet, so the read is held and reaches ProbeRead only through
  // Start.
  auto read = harness.Read(64);
  EXPECT_FALSE(read->Completed());
  ASSERT_EQ(harness.Start(), STATUS_SUCCESS);
  ASSERT_TRUE(read->Completed());
  EXPECT_EQ(read->Status(), STATUS_SUCCESS);
}

TEST_F(FrameworkLayerTest, TypedContextIsOnlyThatOfItsOwnType) {
  EXPECT_NE(ProbeGetContext(harness.Device()), nullptr);
  // The device was never started in this test, so ProbePrepare has not filled the field.
  EXPECT_EQ(Context()->UsbDevice, nullptr);  // zeroed at creation
  EXPECT_EQ(OtherGetContext(harness.Device()), nullptr);
  EXPECT_TRUE(harness.Violations().empty());
}

}  // namespace
