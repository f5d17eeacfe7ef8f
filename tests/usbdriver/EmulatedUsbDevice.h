// A vendor USB device emulated on umockdev: its sysfs entries and device node, answering the usbfs ioctls libusb sends.
#pragma once
#include "kmdf/UsbBackend.h"

#include <libusb.h>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct _UMockdevTestbed;
struct _UMockdevIoctlBase;
struct _UMockdevIoctlClient;
struct _UMockdevIoctlData;

namespace usbtest {

constexpr uint16_t kEmulatedVendor = 0x1234;
constexpr uint16_t kEmulatedProduct = 0xabcd;
// The number of the device's only interface; a back end that assumes 0 finds nothing there.
constexpr uint8_t kEmulatedInterface = 2;

struct EmulatedOptions {
  bool configured = true;          // false: the device starts unconfigured (no active configuration)
  std::string kernelDriver;        // a kernel driver bound to the interface ("" none)
  int detachError = 0;             // errno with which detaching the kernel driver fails (0: it works)
  bool claimedElsewhere = false;   // another program holds the interface
  bool holdBack = false;           // every transfer stays pending until CompleteNext
  bool slowCancel = false;         // a discarded transfer comes back only with CompleteNext (as -ENOENT)
};

// One device, present from construction to Disappear or destruction. Without holdBack, writes are received at once
// and reads are answered from the read queue as soon as it has bytes.
class EmulatedUsbDevice {
 public:
  explicit EmulatedUsbDevice(std::vector<kmdf::UsbPipeDescriptor> pipes, EmulatedOptions options = {});
  ~EmulatedUsbDevice();
  EmulatedUsbDevice(const EmulatedUsbDevice&) = delete;
  EmulatedUsbDevice& operator=(const EmulatedUsbDevice&) = delete;

  // The device as this libusb context lists it (a new reference), or null.
  static libusb_device* Find(libusb_context* context);

  void QueueReadData(uint8_t endpoint, const std::vector<uint8_t>& bytes);
  // The oldest pending transfer of the endpoint ends: a write delivers all its bytes, a read what is queued.
  bool CompleteNext(uint8_t endpoint);
  // The same with a usbfs status (0 or a negative errno) and at most `transferred` bytes.
  bool CompleteNext(uint8_t endpoint, int status, size_t transferred);
  // The endpoint halts: its pending and later transfers fail with -EPIPE until the halt is cleared.
  void Stall(uint8_t endpoint);
  // The next submission fails with this errno.
  void FailNextSubmit(int error);
  // Unplugged: pending transfers end with -ESHUTDOWN, every later call fails with ENODEV.
  void Disappear();

  size_t Pending(uint8_t endpoint) const;  // submitted, not yet given back
  size_t Unreaped() const;                 // given back, not yet reaped
  std::vector<uint8_t> Written(uint8_t endpoint) const;
  std::set<unsigned> Claimed() const;
  std::vector<std::pair<unsigned, unsigned>> AlternateSettings() const;  // (interface, setting) as selected
  std::vector<int> ConfigurationsSet() const;
  std::string DriverBound() const;  // the kernel driver on the interface now ("" none)
  int Detaches() const;
  int Attaches() const;
  std::vector<unsigned long> UnknownRequests() const;  // ioctls the emulation does not answer (ENOTTY)

 private:
  struct Urb {
    _UMockdevIoctlData* data = nullptr;  // the client's urb, kept for the reap
    _UMockdevIoctlClient* client = nullptr;
    uint8_t endpoint = 0;
    uint8_t* buffer = nullptr;  // local copy of the transfer buffer
    size_t length = 0;
    bool discarded = false;
  };
  static int OnIoctl(_UMockdevIoctlBase* handler, _UMockdevIoctlClient* client, void* self);
  static void OnVanished(_UMockdevIoctlBase* handler, _UMockdevIoctlClient* client, void* self);
  bool Handle(_UMockdevIoctlClient* client);
  // Each returns the errno the ioctl fails with, 0 for success; `result` is its return value then.
  int Submit(_UMockdevIoctlClient* client, _UMockdevIoctlData* arg);
  int Reap(_UMockdevIoctlClient* client, _UMockdevIoctlData* arg);
  int Discard(_UMockdevIoctlData* arg);
  int DriverIoctl(_UMockdevIoctlClient* client, long& result);
  int SetConfiguration(int value);
  const kmdf::UsbPipeDescriptor* EndpointOf(uint8_t address) const;
  void GiveBack(Urb urb, int status, size_t transferred);  // under mutex_
  void AnswerReads(uint8_t endpoint);                      // under mutex_
  void SetConfiguredAttribute();

  std::vector<kmdf::UsbPipeDescriptor> pipes_;
  EmulatedOptions options_;
  _UMockdevTestbed* testbed_ = nullptr;
  _UMockdevIoctlBase* handler_ = nullptr;

  mutable std::mutex mutex_;
  bool gone_ = false;
  bool configured_ = true;
  std::string driver_;  // bound kernel driver
  _UMockdevIoctlClient* claimer_ = nullptr;
  std::deque<Urb> flying_;
  std::deque<Urb> finished_;
  std::map<uint8_t, std::deque<uint8_t>> readData_;
  std::map<uint8_t, std::vector<uint8_t>> written_;
  std::set<uint8_t> halted_;
  int failSubmit_ = 0;
  std::vector<std::pair<unsigned, unsigned>> altSettings_;
  std::vector<int> configurationsSet_;
  int detaches_ = 0;
  int attaches_ = 0;
  std::vector<unsigned long> unknown_;
};

}  // namespace usbtest
