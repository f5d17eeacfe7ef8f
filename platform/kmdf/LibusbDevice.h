// A real USB device through libusb, as the framework's USB back end.
#pragma once
#include "kmdf/UsbBackend.h"

#include <libusb.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace kmdf {

NTSTATUS StatusFromLibusb(int error);

// The framework configures the first interface of the active configuration in its first alternate setting, with
// the numbers its descriptor gives. An unconfigured device gets its first configuration; a kernel driver that holds
// the interface is detached for as long as the device is open and attached again afterwards.
class LibusbDevice : public UsbBackend {
 public:
  // Keeps a reference to `device`; `context` must outlive this object.
  LibusbDevice(libusb_context* context, libusb_device* device);
  ~LibusbDevice() override;
  LibusbDevice(const LibusbDevice&) = delete;
  LibusbDevice& operator=(const LibusbDevice&) = delete;

  NTSTATUS Open() override;
  NTSTATUS SelectConfig(UsbInterfaceConfig& config) override;
  NTSTATUS Submit(const UsbPipeDescriptor& pipe, uint8_t* buffer, size_t length, UsbTransferDone done) override;
  // Completes once the transfers of the pipe that were in flight when it was called have ended; later ones are
  // left alone.
  NTSTATUS Abort(const UsbPipeDescriptor& pipe, UsbAbortDone done) override;

  // Why the last open or configuration selection failed, as a sentence for the user ("" when it did not).
  std::string Problem() const;

 private:
  struct InFlight {
    LibusbDevice* owner = nullptr;
    uint8_t endpoint = 0;
    UsbTransferDone done;
    std::vector<uint64_t> aborts;  // the aborts waiting for this transfer
  };
  struct PendingAbort {
    size_t open = 0;
    UsbAbortDone done;
  };
  static void LIBUSB_CALL OnTransfer(libusb_transfer* transfer);
  void Finished(libusb_transfer* transfer);
  void CancelAll();
  NTSTATUS Fail(NTSTATUS status, int error, const std::string& what);
  NTSTATUS EnsureConfigured();
  NTSTATUS Claim(uint8_t number);
  void Release();
  std::string KernelDriverName(uint8_t number) const;

  libusb_context* context_;
  libusb_device* device_;
  libusb_device_handle* handle_ = nullptr;
  int claimed_ = -1;  // the claimed interface number
  bool reattach_ = false;
  std::string problem_;
  std::thread events_;
  bool stop_ = false;
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::map<libusb_transfer*, InFlight*> inFlight_;
  std::map<uint64_t, PendingAbort> aborts_;
  uint64_t nextAbort_ = 0;
};

}  // namespace kmdf
