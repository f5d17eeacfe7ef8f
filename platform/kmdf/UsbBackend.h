// What the framework's USB target objects need of a device: the simulated one or a real one through libusb.
#pragma once
#include "kmdf/NtTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kmdf {

enum class UsbPipeKind { Control, Isochronous, Bulk, Interrupt };

struct UsbPipeDescriptor {
  UsbPipeKind kind = UsbPipeKind::Bulk;
  uint8_t endpointAddress = 0;  // bit 7 set: device to host
  uint16_t maxPacketSize = 512;
  uint8_t interval = 0;
  bool IsIn() const { return (endpointAddress & 0x80) != 0; }
};

// The single interface of the selected configuration; an empty slot is a pipe the device does not deliver.
struct UsbInterfaceConfig {
  bool hasInterface = true;
  std::vector<std::optional<UsbPipeDescriptor>> pipes;
};

using UsbTransferDone = std::function<void(NTSTATUS status, size_t transferred)>;
using UsbAbortDone = std::function<void(NTSTATUS status)>;

// Completions may arrive on any thread, also before Submit or Abort returns.
class UsbBackend {
 public:
  virtual ~UsbBackend() = default;
  // Opens the device as a target (once per device object).
  virtual NTSTATUS Open() = 0;
  virtual NTSTATUS SelectConfig(UsbInterfaceConfig& config) = 0;
  // A failure status means the transfer was not started and `done` is never called.
  virtual NTSTATUS Submit(const UsbPipeDescriptor& pipe, uint8_t* buffer, size_t length, UsbTransferDone done) = 0;
  // Ends every pending transfer of the pipe (cancelled), then calls `done`.
  virtual NTSTATUS Abort(const UsbPipeDescriptor& pipe, UsbAbortDone done) = 0;
  virtual void MaxPacketCheckOff(uint8_t endpointAddress) { (void)endpointAddress; }
};

}  // namespace kmdf
