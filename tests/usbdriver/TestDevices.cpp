// The simulated and the emulated test device, and the driver fixture over them.
#include "TestDevices.h"

#include <chrono>
#include <mutex>

namespace usbtest {

namespace {

// libusb logs without a way back to its caller; the messages of the contexts the tests make gather here.
std::mutex gLogMutex;
std::vector<std::string> gLog;

void LIBUSB_CALL Collect(libusb_context*, enum libusb_log_level, const char* text) {
  std::lock_guard lock(gLogMutex);
  gLog.emplace_back(text);
}

std::vector<std::string> TakeLog() {
  std::lock_guard lock(gLogMutex);
  return std::exchange(gLog, {});
}

}  // namespace

std::string KindName(DeviceKind kind) { return kind == DeviceKind::Simulated ? "Simulated" : "Emulated"; }

void SimTestDevice::QueueReadData(uint8_t endpoint, const std::vector<uint8_t>& bytes) {
  sim_->QueueReadData(endpoint, bytes);
}

bool SimTestDevice::CompleteNext(uint8_t endpoint, size_t transferred) {
  return sim_->CompleteNext(endpoint, STATUS_SUCCESS, transferred);
}

EmulatedTestDevice::EmulatedTestDevice(std::vector<kmdf::UsbPipeDescriptor> pipes, EmulatedOptions options)
    : pipes_(pipes), device_(std::move(pipes), options) {
  if (libusb_init(&context_) != LIBUSB_SUCCESS) {
    context_ = nullptr;
    ADD_FAILURE() << "libusb does not start on the emulated bus";
    return;
  }
  libusb_set_option(context_, LIBUSB_OPTION_LOG_LEVEL, LIBUSB_LOG_LEVEL_WARNING);
  libusb_set_log_cb(context_, Collect, LIBUSB_LOG_CB_CONTEXT);
  found_ = EmulatedUsbDevice::Find(context_);
  if (!found_) ADD_FAILURE() << "libusb does not list the emulated device";
}

EmulatedTestDevice::~EmulatedTestDevice() {
  if (!finished_) Finish();
}

std::shared_ptr<kmdf::UsbBackend> EmulatedTestDevice::Usb() {
  if (!usb_ && found_) usb_ = std::make_shared<kmdf::LibusbDevice>(context_, found_);
  return usb_;
}

kmdf::LibusbDevice& EmulatedTestDevice::Libusb() {
  Usb();
  return *usb_;
}

void EmulatedTestDevice::QueueReadData(uint8_t endpoint, const std::vector<uint8_t>& bytes) {
  device_.QueueReadData(endpoint, bytes);
}

bool EmulatedTestDevice::CompleteNext(uint8_t endpoint, size_t transferred) {
  return device_.CompleteNext(endpoint, 0, transferred);
}

void EmulatedTestDevice::Finish() {
  if (finished_) return;
  finished_ = true;
  if (usb_) {
    EXPECT_EQ(usb_.use_count(), 1) << "the framework still holds the back end";
    usb_.reset();
  }
  // Every transfer the back end started has come back and been reaped.
  for (const auto& pipe : pipes_) EXPECT_EQ(device_.Pending(pipe.endpointAddress), 0u);
  EXPECT_EQ(device_.Unreaped(), 0u);
  EXPECT_TRUE(device_.UnknownRequests().empty()) << "an ioctl the emulated device does not answer";
  if (found_) libusb_unref_device(found_);
  found_ = nullptr;
  if (!context_) return;
  TakeLog();
  libusb_exit(context_);
  context_ = nullptr;
  // libusb warns at exit about every handle or device still open or referenced.
  for (const std::string& line : TakeLog()) ADD_FAILURE() << "libusb at exit: " << line;
}

bool Done(const std::shared_ptr<kmdf::RequestRecord>& request) {
  return request->WaitCompleted(std::chrono::seconds(30));
}

void ExpectRefused(const std::shared_ptr<kmdf::RequestRecord>& request, NTSTATUS status) {
  ASSERT_TRUE(Done(request));
  EXPECT_EQ(request->Status(), status);
  EXPECT_EQ(request->Information(), 0u);
}

std::unique_ptr<TestDevice> MakeDevice(DeviceKind kind, std::vector<kmdf::UsbPipeDescriptor> pipes) {
  if (kind == DeviceKind::Simulated)
    return std::make_unique<SimTestDevice>(std::make_shared<kmdf::SimUsbDevice>(std::move(pipes)));
  EmulatedOptions options;
  options.holdBack = true;
  return std::make_unique<EmulatedTestDevice>(std::move(pipes), options);
}

NTSTATUS DriverOnDevice::Bring(std::unique_ptr<TestDevice> on) {
  device = std::move(on);
  if (!device->Usb()) return STATUS_NO_SUCH_DEVICE;
  NTSTATUS status = harness.Load();
  if (NT_SUCCESS(status)) status = harness.AddDevice(device->Usb());
  if (NT_SUCCESS(status)) status = harness.Start();
  return status;
}

void DriverOnDevice::TearDown() {
  harness.Unload();
  EXPECT_TRUE(harness.Violations().empty()) << harness.Violations().front();
  if (device) device->Finish();
}

}  // namespace usbtest
