// Plays the system's part for one driver: loads it, adds a device, starts and restarts it, sends requests, unloads.
#pragma once
#include "kmdf/Framework.h"

#include <memory>
#include <string>
#include <vector>

namespace kmdf {

class DriverHarness {
 public:
  explicit DriverHarness(PDRIVER_INITIALIZE driverEntry);
  ~DriverHarness();
  DriverHarness(const DriverHarness&) = delete;
  DriverHarness& operator=(const DriverHarness&) = delete;

  // Failures of the framework's own operations; set before the step they should hit.
  FrameworkFaults& Faults();

  NTSTATUS Load();
  // One device on the USB back end (the simulated device or a real one).
  NTSTATUS AddDevice(std::shared_ptr<UsbBackend> usb);
  // Prepare-hardware (and D0 entry); held requests are presented once it succeeds.
  NTSTATUS Start();
  // Stops the started device (D0 exit, release-hardware) and starts it again.
  NTSTATUS Restart();
  // Removes the device (its pending transfers cancelled) and unloads the driver with its clean-up.
  void Unload();

  std::shared_ptr<RequestRecord> Read(size_t length);
  std::shared_ptr<RequestRecord> Write(const std::vector<uint8_t>& data);
  std::shared_ptr<RequestRecord> DeviceControl(ULONG code, const std::vector<uint8_t>& input = {},
                                               size_t outputLength = 0);

  WDFDRIVER Driver() const;
  WDFDEVICE Device() const;
  std::vector<DeviceInterface> Interfaces() const;
  bool DriverCleanupRan() const;
  // Misuse of the framework seen so far (stale handles, double completion, requests never completed ...).
  std::vector<std::string> Violations() const;

 private:
  std::shared_ptr<RequestRecord> Send(WDF_REQUEST_TYPE type, std::vector<uint8_t> input, size_t outputLength,
                                      ULONG code);

  PDRIVER_INITIALIZE entry_;
  std::u16string driverName_ = u"\\Driver\\usbpump";
  std::u16string registryPath_ = u"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\usbpump";
  DRIVER_OBJECT wdm_{};
  UNICODE_STRING registry_{};
  uintptr_t driver_ = 0;
  uintptr_t device_ = 0;
  bool loaded_ = false;
  bool cleanupRan_ = false;
};

}  // namespace kmdf
