// The device a driver test runs on: the simulated one, or the emulated one reached through libusb; and the fixture
// that loads the driver on it.
#pragma once
#include "Driver.h"
#include "EmulatedUsbDevice.h"
#include "kmdf/DriverHarness.h"
#include "kmdf/LibusbDevice.h"
#include "kmdf/SimUsbDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace usbtest {

constexpr uint8_t kOut = 0x01;
constexpr uint8_t kIn = 0x82;

enum class DeviceKind { Simulated, Emulated };

std::string KindName(DeviceKind kind);

// What the shared cases need of a device. Every transfer stays pending until CompleteNext.
class TestDevice {
 public:
  virtual ~TestDevice() = default;
  virtual std::shared_ptr<kmdf::UsbBackend> Usb() = 0;
  virtual void QueueReadData(uint8_t endpoint, const std::vector<uint8_t>& bytes) = 0;
  // The oldest pending transfer of the endpoint ends successfully: a write with all its bytes (at most
  // `transferred`), a read with what is queued.
  virtual bool CompleteNext(uint8_t endpoint, size_t transferred = SIZE_MAX) = 0;
  virtual size_t Pending(uint8_t endpoint) const = 0;
  virtual std::vector<uint8_t> Written(uint8_t endpoint) const = 0;
  virtual int ConfigSelections() const = 0;
  // Once the driver has unloaded: lets the back end go and checks that it left nothing behind.
  virtual void Finish() = 0;
  virtual kmdf::SimUsbDevice* Sim() { return nullptr; }
};

class SimTestDevice : public TestDevice {
 public:
  explicit SimTestDevice(std::shared_ptr<kmdf::SimUsbDevice> sim) : sim_(std::move(sim)) {}
  std::shared_ptr<kmdf::UsbBackend> Usb() override { return sim_; }
  void QueueReadData(uint8_t endpoint, const std::vector<uint8_t>& bytes) override;
  bool CompleteNext(uint8_t endpoint, size_t transferred) override;
  size_t Pending(uint8_t endpoint) const override { return sim_->Pending(endpoint); }
  std::vector<uint8_t> Written(uint8_t endpoint) const override { return sim_->Written(endpoint); }
  int ConfigSelections() const override { return sim_->ConfigSelections(); }
  void Finish() override {}
  kmdf::SimUsbDevice* Sim() override { return sim_.get(); }

 private:
  std::shared_ptr<kmdf::SimUsbDevice> sim_;
};

// The emulated device with its own libusb context, whose warnings at exit (a handle or device left) fail the test.
class EmulatedTestDevice : public TestDevice {
 public:
  EmulatedTestDevice(std::vector<kmdf::UsbPipeDescriptor> pipes, EmulatedOptions options);
  ~EmulatedTestDevice() override;
  std::shared_ptr<kmdf::UsbBackend> Usb() override;
  void QueueReadData(uint8_t endpoint, const std::vector<uint8_t>& bytes) override;
  bool CompleteNext(uint8_t endpoint, size_t transferred) override;
  size_t Pending(uint8_t endpoint) const override { return device_.Pending(endpoint); }
  std::vector<uint8_t> Written(uint8_t endpoint) const override { return device_.Written(endpoint); }
  // Each selection sets the interface's alternate setting.
  int ConfigSelections() const override { return int(device_.AlternateSettings().size()); }
  void Finish() override;

  EmulatedUsbDevice& Device() { return device_; }
  kmdf::LibusbDevice& Libusb();

 private:
  std::vector<kmdf::UsbPipeDescriptor> pipes_;
  EmulatedUsbDevice device_;
  libusb_context* context_ = nullptr;
  libusb_device* found_ = nullptr;
  std::shared_ptr<kmdf::LibusbDevice> usb_;
  bool finished_ = false;
};

// Pending transfers of a real back end end on another thread; this waits for the request (a bound against hangs).
bool Done(const std::shared_ptr<kmdf::RequestRecord>& request);

void ExpectRefused(const std::shared_ptr<kmdf::RequestRecord>& request, NTSTATUS status);

// The driver loaded on one device; tear-down unloads it, checks for framework misuse and finishes the device.
class DriverOnDevice : public ::testing::Test {
 protected:
  void TearDown() override;
  NTSTATUS Bring(std::unique_ptr<TestDevice> on);
  void BringUp(std::unique_ptr<TestDevice> on) { ASSERT_EQ(Bring(std::move(on)), STATUS_SUCCESS); }
  PDEVICE_CONTEXT Context() { return DeviceGetContext(harness.Device()); }
  EmulatedTestDevice& Emulated() { return static_cast<EmulatedTestDevice&>(*device); }

  kmdf::DriverHarness harness{DriverEntry};
  std::unique_ptr<TestDevice> device;
};

std::unique_ptr<TestDevice> MakeDevice(DeviceKind kind,
                                       std::vector<kmdf::UsbPipeDescriptor> pipes = {kmdf::BulkOut(kOut),
                                                                                     kmdf::BulkIn(kIn)});

}  // namespace usbtest
