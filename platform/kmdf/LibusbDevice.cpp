// A real USB device through libusb: bulk and interrupt transfers on their own event thread.
#include "kmdf/LibusbDevice.h"

#include <climits>
#include <vector>

namespace kmdf {

NTSTATUS StatusFromLibusb(int error) {
  switch (error) {
    case LIBUSB_SUCCESS: return STATUS_SUCCESS;
    case LIBUSB_ERROR_ACCESS: return STATUS_ACCESS_DENIED;
    case LIBUSB_ERROR_NO_DEVICE: return STATUS_DEVICE_NOT_CONNECTED;
    case LIBUSB_ERROR_NOT_FOUND: return STATUS_NO_SUCH_DEVICE;
    case LIBUSB_ERROR_BUSY: return STATUS_DEVICE_BUSY;
    case LIBUSB_ERROR_TIMEOUT: return STATUS_IO_TIMEOUT;
    case LIBUSB_ERROR_NO_MEM: return STATUS_INSUFFICIENT_RESOURCES;
    case LIBUSB_ERROR_NOT_SUPPORTED: return STATUS_NOT_SUPPORTED;
    case LIBUSB_ERROR_INVALID_PARAM: return STATUS_INVALID_PARAMETER;
    case LIBUSB_ERROR_IO:
    case LIBUSB_ERROR_OVERFLOW: return STATUS_DEVICE_DATA_ERROR;
    default: return STATUS_UNSUCCESSFUL;
  }
}

namespace {

NTSTATUS StatusOfTransfer(libusb_transfer_status status) {
  switch (status) {
    case LIBUSB_TRANSFER_COMPLETED: return STATUS_SUCCESS;
    case LIBUSB_TRANSFER_CANCELLED: return STATUS_CANCELLED;
    case LIBUSB_TRANSFER_TIMED_OUT: return STATUS_IO_TIMEOUT;
    case LIBUSB_TRANSFER_NO_DEVICE: return STATUS_DEVICE_NOT_CONNECTED;
    case LIBUSB_TRANSFER_OVERFLOW: return STATUS_DEVICE_DATA_ERROR;
    default: return STATUS_UNSUCCESSFUL;  // stall or error
  }
}

UsbPipeKind KindOf(uint8_t attributes) {
  switch (attributes & LIBUSB_TRANSFER_TYPE_MASK) {
    case LIBUSB_TRANSFER_TYPE_ISOCHRONOUS: return UsbPipeKind::Isochronous;
    case LIBUSB_TRANSFER_TYPE_BULK: return UsbPipeKind::Bulk;
    case LIBUSB_TRANSFER_TYPE_INTERRUPT: return UsbPipeKind::Interrupt;
    default: return UsbPipeKind::Control;
  }
}

}  // namespace

LibusbDevice::LibusbDevice(libusb_context* context, libusb_device* device)
    : context_(context), device_(libusb_ref_device(device)) {}

LibusbDevice::~LibusbDevice() {
  CancelAll();
  if (events_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = 1;
    }
    libusb_interrupt_event_handler(context_);
    events_.join();
  }
  if (claimed_) libusb_release_interface(handle_, 0);
  if (handle_) libusb_close(handle_);
  libusb_unref_device(device_);
}

NTSTATUS LibusbDevice::Open() {
  if (handle_) return STATUS_SUCCESS;
  int error = libusb_open(device_, &handle_);
  if (error != LIBUSB_SUCCESS) {
    handle_ = nullptr;
    return StatusFromLibusb(error);
  }
  events_ = std::thread([this] {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) return;
      }
      timeval tick{0, 100000};
      libusb_handle_events_timeout_completed(context_, &tick, nullptr);
    }
  });
  return STATUS_SUCCESS;
}

NTSTATUS LibusbDevice::SelectConfig(UsbInterfaceConfig& config) {
  if (!handle_) return STATUS_INVALID_DEVICE_REQUEST;
  config = {};
  libusb_config_descriptor* descriptor = nullptr;
  int error = libusb_get_active_config_descriptor(device_, &descriptor);
  if (error != LIBUSB_SUCCESS) return StatusFromLibusb(error);
  if (descriptor->bNumInterfaces == 0 || descriptor->interface[0].num_altsetting == 0) {
    libusb_free_config_descriptor(descriptor);
    config.hasInterface = false;
    return STATUS_SUCCESS;
  }
  const libusb_interface_descriptor& iface = descriptor->interface[0].altsetting[0];
  for (int i = 0; i < iface.bNumEndpoints; ++i) {
    const libusb_endpoint_descriptor& ep = iface.endpoint[i];
    UsbPipeDescriptor pipe;
    pipe.kind = KindOf(ep.bmAttributes);
    pipe.endpointAddress = ep.bEndpointAddress;
    pipe.maxPacketSize = ep.wMaxPacketSize & 0x7FF;
    pipe.interval = ep.bInterval;
    config.pipes.emplace_back(pipe);
  }
  libusb_free_config_descriptor(descriptor);
  if (!claimed_) {
    error = libusb_claim_interface(handle_, 0);
    if (error != LIBUSB_SUCCESS) return StatusFromLibusb(error);
    claimed_ = true;
  }
  return STATUS_SUCCESS;
}

NTSTATUS LibusbDevice::Submit(const UsbPipeDescriptor& pipe, uint8_t* buffer, size_t length, UsbTransferDone done) {
  if (!handle_) return STATUS_INVALID_DEVICE_REQUEST;
  if (length > static_cast<size_t>(INT_MAX)) return STATUS_INVALID_PARAMETER;
  if (pipe.kind != UsbPipeKind::Bulk && pipe.kind != UsbPipeKind::Interrupt) return STATUS_NOT_SUPPORTED;
  libusb_transfer* transfer = libusb_alloc_transfer(0);
  if (!transfer) return STATUS_INSUFFICIENT_RESOURCES;
  auto* flight = new InFlight{this, pipe.endpointAddress, std::move(done)};
  if (pipe.kind == UsbPipeKind::Bulk)
    libusb_fill_bulk_transfer(transfer, handle_, pipe.endpointAddress, buffer, static_cast<int>(length), OnTransfer,
                              flight, 0);
  else
    libusb_fill_interrupt_transfer(transfer, handle_, pipe.endpointAddress, buffer, static_cast<int>(length),
                                   OnTransfer, flight, 0);
  std::lock_guard lock(mutex_);
  int error = libusb_submit_transfer(transfer);
  if (error != LIBUSB_SUCCESS) {
    delete flight;
    libusb_free_transfer(transfer);
    return StatusFromLibusb(error);
  }
  inFlight_[transfer] = pipe.endpointAddress;
  return STATUS_SUCCESS;
}

NTSTATUS LibusbDevice::Abort(const UsbPipeDescriptor& pipe, UsbAbortDone done) {
  if (!handle_) return STATUS_INVALID_DEVICE_REQUEST;
  {
    std::lock_guard lock(mutex_);
    bool any = false;
    for (auto& [transfer, endpoint] : inFlight_) {
      if (endpoint != pipe.endpointAddress) continue;
      libusb_cancel_transfer(transfer);
      any = true;
    }
    // The abort ends when the last cancelled transfer of the pipe has come back.
    if (any) {
      aborts_.emplace(pipe.endpointAddress, std::move(done));
      return STATUS_SUCCESS;
    }
  }
  done(STATUS_SUCCESS);
  return STATUS_SUCCESS;
}

void LIBUSB_CALL LibusbDevice::OnTransfer(libusb_transfer* transfer) {
  static_cast<InFlight*>(transfer->user_data)->owner->Finished(transfer);
}

void LibusbDevice::Finished(libusb_transfer* transfer) {
  auto* flight = static_cast<InFlight*>(transfer->user_data);
  NTSTATUS status = StatusOfTransfer(transfer->status);
  size_t n = transfer->actual_length > 0 ? static_cast<size_t>(transfer->actual_length) : 0;
  uint8_t endpoint = flight->endpoint;
  UsbTransferDone done = std::move(flight->done);
  delete flight;
  std::vector<UsbAbortDone> finishedAborts;
  {
    std::lock_guard lock(mutex_);
    inFlight_.erase(transfer);
    bool more = false;
    for (auto& [t, ep] : inFlight_) more = more || ep == endpoint;
    if (!more) {
      auto range = aborts_.equal_range(endpoint);
      for (auto it = range.first; it != range.second; ++it) finishedAborts.push_back(std::move(it->second));
      aborts_.erase(range.first, range.second);
    }
  }
  libusb_free_transfer(transfer);
  done(status, n);
  for (auto& abortDone : finishedAborts) abortDone(STATUS_SUCCESS);
  idle_.notify_all();
}

void LibusbDevice::CancelAll() {
  std::unique_lock lock(mutex_);
  for (auto& [transfer, endpoint] : inFlight_) libusb_cancel_transfer(transfer);
  idle_.wait(lock, [this] { return inFlight_.empty(); });
}

}  // namespace kmdf
