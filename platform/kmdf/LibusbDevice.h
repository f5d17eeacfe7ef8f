// A real USB device through libusb, as the framework's USB back end.
#pragma once
#include "kmdf/UsbBackend.h"

#include <libusb.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace kmdf {

NTSTATUS StatusFromLibusb(int error);

// The first interface of the active configuration is the one the framework configures.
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
  NTSTATUS Abort(const UsbPipeDescriptor& pipe, UsbAbortDone done) override;

 private:
  struct InFlight {
    LibusbDevice* owner = nullptr;
    uint8_t endpoint = 0;
    UsbTransferDone done;
  };
  static void LIBUSB_CALL OnTransfer(libusb_transfer* transfer);
  void Finished(libusb_transfer* transfer);
  void CancelAll();

  libusb_context* context_;
  libusb_device* device_;
  libusb_device_handle* handle_ = nullptr;
  bool claimed_ = false;
  std::thread events_;
  int stop_ = 0;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::map<libusb_transfer*, uint8_t> inFlight_;
  std::multimap<uint8_t, UsbAbortDone> aborts_;
};

}  // namespace kmdf
