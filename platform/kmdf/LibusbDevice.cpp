// A real USB device through libusb: configuration, interface claim and bulk and interrupt transfers on an event
// thread of their own.
#include "kmdf/LibusbDevice.h"

#include <fcntl.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <vector>

namespace kmdf {

// Runs a real USB device behind the framework's back-end interface. Open starts a thread that
// keeps libusb's events moving, SelectConfig claims the first interface and lists its pipes, and
// Submit and Abort return at once and report through callbacks. Each submitted transfer stays in
// inFlight_ until Finished removes it, tells its owner and counts down the aborts waiting for it.
// One mutex guards the transfers, the aborts, the stop flag and the problem text, and user
// callbacks run outside it. Open has to succeed first, since the other operations refuse to work
// without a handle.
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
    // Codes without a counterpart above, such as LIBUSB_ERROR_PIPE or LIBUSB_ERROR_INTERRUPTED,
    // become the general failure.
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
  // Only the low two bits hold the transfer type; an isochronous endpoint may set higher ones. For
  // example, 0x0D masks to 1, which is isochronous.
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
  // Must come while the event thread still runs, because cancelled transfers leave inFlight_ only
  // when their completions are delivered.
  CancelAll();
  if (events_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    // Wakes the thread from its wait so that it sees stop_ without sitting out the tick. After the
    // join it can no longer touch the handle closed below.
    libusb_interrupt_event_handler(context_);
    events_.join();
  }
  if (handle_) {
    // Giving the interface back and reattaching the kernel driver both need the handle, so this
    // precedes the close.
    Release();
    libusb_close(handle_);
  }
  libusb_unref_device(device_);
}

std::string LibusbDevice::Problem() const {
  std::lock_guard lock(mutex_);
  return problem_;
}

// Hands the status back so that callers can return it directly, and keeps a sentence such as "The
// device cannot be opened (LIBUSB_ERROR_ACCESS)." It takes mutex_, so it must not be called with
// that lock held.
NTSTATUS LibusbDevice::Fail(NTSTATUS status, int error, const std::string& what) {
  std::lock_guard lock(mutex_);
  problem_ = what + " (" + libusb_error_name(error) + ").";
  return status;
}

NTSTATUS LibusbDevice::Open() {
  // A second call succeeds without opening again or starting another thread.
  if (handle_) return STATUS_SUCCESS;
  int error = libusb_open(device_, &handle_);
  if (error != LIBUSB_SUCCESS) {
    // A null handle_ is how the other methods recognise a device that is not open.
    handle_ = nullptr;
    return Fail(StatusFromLibusb(error), error, "The device cannot be opened");
  }
  events_ = std::thread([this] {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) return;
      }
      // 100000 microseconds, so the loop looks at stop_ at least about every tenth of a second
      // even when the bus is quiet.
      timeval tick{0, 100000};
      libusb_handle_events_timeout_completed(context_, &tick, nullptr);
    }
  });
  return STATUS_SUCCESS;
}

// A device without an active configuration gets the first one it describes.
NTSTATUS LibusbDevice::EnsureConfigured() {
  int current = 0;
  int error = libusb_get_configuration(handle_, &current);
  if (error != LIBUSB_SUCCESS)
    return Fail(StatusFromLibusb(error), error, "The configuration of the device cannot be read");
  // libusb reports 0 for an unconfigured device. A configuration that is already active is left
  // alone.
  if (current != 0) return STATUS_SUCCESS;
  libusb_config_descriptor* first = nullptr;
  // The descriptor is fetched by index 0, but selecting needs the value stored inside it, which
  // may differ. That value is copied out before the descriptor is freed.
  error = libusb_get_config_descriptor(device_, 0, &first);
  if (error != LIBUSB_SUCCESS)
    return Fail(StatusFromLibusb(error), error, "The device is unconfigured and describes no configuration");
  uint8_t value = first->bConfigurationValue;
  libusb_free_config_descriptor(first);
  error = libusb_set_configuration(handle_, value);
  if (error != LIBUSB_SUCCESS)
    return Fail(StatusFromLibusb(error), error,
                "The device is unconfigured and its configuration " + std::to_string(value) + " cannot be selected");
  return STATUS_SUCCESS;
}

// The name of the kernel driver bound to the interface, asked of the device node itself since libusb does not
// tell it; "" when it cannot be learnt.
std::string LibusbDevice::KernelDriverName(uint8_t number) const {
  char node[64];
  // Bus 1 and address 5 give /dev/bus/usb/001/005.
  std::snprintf(node, sizeof node, "/dev/bus/usb/%03u/%03u", libusb_get_bus_number(device_),
                libusb_get_device_address(device_));
  int fd = open(node, O_RDWR | O_CLOEXEC);
  if (fd < 0) return "";
  usbdevfs_getdriver get{};
  get.interface = number;
  std::string name;
  if (ioctl(fd, USBDEVFS_GETDRIVER, &get) == 0) {
    // Forces a terminator into the fixed-size field before it is read as a C string.
    get.driver[sizeof get.driver - 1] = 0;
    name = get.driver;
  }
  close(fd);
  return name;
}

NTSTATUS LibusbDevice::Claim(uint8_t number) {
  // On a restart the interface is usually still held, and keeping it avoids handing it to the
  // kernel driver and taking it back.
  if (claimed_ == number) return STATUS_SUCCESS;
  Release();
  std::string prefix = "Interface " + std::to_string(number) + " of the device";
  // Only a definite 1 leads to detaching. On 0 or an error code, the claim below decides whether
  // the interface can be had.
  if (libusb_kernel_driver_active(handle_, number) == 1) {
    // Asked before detaching, because afterwards no driver is bound to name. The name only serves
    // the message, so an empty one does no harm.
    std::string driver = KernelDriverName(number);
    int error = libusb_detach_kernel_driver(handle_, number);
    if (error == LIBUSB_ERROR_NO_DEVICE) return Fail(STATUS_DEVICE_NOT_CONNECTED, error, "The device is gone");
    if (error != LIBUSB_SUCCESS && error != LIBUSB_ERROR_NOT_FOUND)
      return Fail(STATUS_DEVICE_BUSY, error,
                  prefix + " is held by the kernel driver " + (driver.empty() ? "" : "\"" + driver + "\" ") +
                      "and the driver cannot be detached from it");
    // Set only if this call did the detaching. With LIBUSB_ERROR_NOT_FOUND the driver had already
    // gone, and there is nothing to put back.
    reattach_ = error == LIBUSB_SUCCESS;
  }
  int error = libusb_claim_interface(handle_, number);
  if (error != LIBUSB_SUCCESS) {
    // Undoes the detach, so a failed claim does not leave the interface without its kernel driver.
    if (reattach_) libusb_attach_kernel_driver(handle_, number);
    reattach_ = false;
    return Fail(StatusFromLibusb(error), error,
                prefix + (error == LIBUSB_ERROR_BUSY ? " is in use by another program" : " cannot be claimed"));
  }
  claimed_ = number;
  return STATUS_SUCCESS;
}

void LibusbDevice::Release() {
  if (claimed_ < 0) return;
  // The interface is released first, since a kernel driver cannot bind to it while it is claimed
  // here. Without a claim the method does nothing.
  libusb_release_interface(handle_, claimed_);
  if (reattach_) libusb_attach_kernel_driver(handle_, claimed_);
  claimed_ = -1;
  reattach_ = false;
}

NTSTATUS LibusbDevice::SelectConfig(UsbInterfaceConfig& config) {
  if (!handle_) return STATUS_INVALID_DEVICE_REQUEST;
  // Starts from an empty result, so pipes from an earlier selection are not listed twice.
  config = {};
  {
    std::lock_guard lock(mutex_);
    problem_.clear();
  }
  NTSTATUS status = EnsureConfigured();
  if (!NT_SUCCESS(status)) return status;
  libusb_config_descriptor* descriptor = nullptr;
  int error = libusb_get_active_config_descriptor(device_, &descriptor);
  if (error != LIBUSB_SUCCESS)
    return Fail(StatusFromLibusb(error), error, "The configuration descriptor of the device cannot be read");
  // A configuration without interfaces counts as success; the caller learns of it from
  // hasInterface and nothing is claimed.
  if (descriptor->bNumInterfaces == 0 || descriptor->interface[0].num_altsetting == 0) {
    libusb_free_config_descriptor(descriptor);
    config.hasInterface = false;
    return STATUS_SUCCESS;
  }
  const libusb_interface_descriptor& iface = descriptor->interface[0].altsetting[0];
  // iface points into the descriptor, so both numbers are copied before it is freed and only the
  // copies are used afterwards.
  uint8_t number = iface.bInterfaceNumber;
  uint8_t setting = iface.bAlternateSetting;
  for (int i = 0; i < iface.bNumEndpoints; ++i) {
    const libusb_endpoint_descriptor& ep = iface.endpoint[i];
    UsbPipeDescriptor pipe;
    pipe.kind = KindOf(ep.bmAttributes);
    pipe.endpointAddress = ep.bEndpointAddress;
    // The low 11 bits are the packet size; the bits above them give extra transactions per
    // microframe on high-speed endpoints. So 0x1400 yields 0x400, or 1024 bytes.
    pipe.maxPacketSize = ep.wMaxPacketSize & 0x7FF;
    pipe.interval = ep.bInterval;
    config.pipes.emplace_back(pipe);
  }
  libusb_free_config_descriptor(descriptor);
  status = Claim(number);
  if (!NT_SUCCESS(status)) return status;
  // Selecting the setting again also resets the pipes of a restarted device.
  error = libusb_set_interface_alt_setting(handle_, number, setting);
  if (error != LIBUSB_SUCCESS)
    return Fail(StatusFromLibusb(error), error,
                "Interface " + std::to_string(number) + " of the device refuses its setting " +
                    std::to_string(setting));
  return STATUS_SUCCESS;
}

NTSTATUS LibusbDevice::Submit(const UsbPipeDescriptor& pipe, uint8_t* buffer, size_t length, UsbTransferDone done) {
  if (!handle_) return STATUS_INVALID_DEVICE_REQUEST;
  // libusb takes the length as an int, so a larger value would not survive the casts below.
  if (length > static_cast<size_t>(INT_MAX)) return STATUS_INVALID_PARAMETER;
  if (pipe.kind != UsbPipeKind::Bulk && pipe.kind != UsbPipeKind::Interrupt) return STATUS_NOT_SUPPORTED;
  libusb_transfer* transfer = libusb_alloc_transfer(0);
  if (!transfer) return STATUS_INSUFFICIENT_RESOURCES;
  // Once submitted, the flight belongs to Finished, which deletes it. The buffer is not copied and
  // has to stay valid until done runs. The timeout of 0 means no limit, so an idle read waits
  // until data, an error or a cancellation ends it.
  auto* flight = new InFlight{this, pipe.endpointAddress, std::move(done), {}};
  if (pipe.kind == UsbPipeKind::Bulk)
    libusb_fill_bulk_transfer(transfer, handle_, pipe.endpointAddress, buffer, static_cast<int>(length), OnTransfer,
                              flight, 0);
  else
    libusb_fill_interrupt_transfer(transfer, handle_, pipe.endpointAddress, buffer, static_cast<int>(length),
                                   OnTransfer, flight, 0);
  // Held across the submission, so that a completion that comes at once finds the transfer registered.
  std::lock_guard lock(mutex_);
  int error = libusb_submit_transfer(transfer);
  if (error != LIBUSB_SUCCESS) {
    // A refused submission never reaches Finished, so both objects are freed here. The caller
    // hears of it only through the returned status; done is not called.
    delete flight;
    libusb_free_transfer(transfer);
    return StatusFromLibusb(error);
  }
  inFlight_[transfer] = flight;
  return STATUS_SUCCESS;
}

NTSTATUS LibusbDevice::Abort(const UsbPipeDescriptor& pipe, UsbAbortDone done) {
  if (!handle_) return STATUS_INVALID_DEVICE_REQUEST;
  {
    // Held from the scan to the last cancel, so no transfer can finish and vanish between being
    // counted and being given the abort's id.
    std::lock_guard lock(mutex_);
    std::vector<libusb_transfer*> ending;
    for (auto& [transfer, flight] : inFlight_) {
      // The address includes the direction bit, so aborting 0x81 leaves transfers on 0x01 running.
      if (flight->endpoint == pipe.endpointAddress) ending.push_back(transfer);
    }
    if (!ending.empty()) {
      uint64_t id = ++nextAbort_;
      // With three transfers in flight open starts at 3; each Finished lowers it by one, and the
      // one that reaches 0 reports the abort.
      aborts_[id] = PendingAbort{ending.size(), std::move(done)};
      // A transfer that has already ended on the device cannot be cancelled; the abort waits for it all the same.
      for (libusb_transfer* transfer : ending) {
        inFlight_[transfer]->aborts.push_back(id);
        libusb_cancel_transfer(transfer);
      }
      return STATUS_SUCCESS;
    }
  }
  // Nothing was in flight, so the abort completes before this call returns. It runs outside the
  // lock because the callback may submit again, which takes mutex_.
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
  // Moved out because the flight is deleted before the callback runs.
  UsbTransferDone done = std::move(flight->done);
  std::vector<UsbAbortDone> endedAborts;
  {
    std::lock_guard lock(mutex_);
    // Removal and countdown share one lock, so Abort sees a transfer either still in flight or
    // completely gone. A transfer may carry several ids if its pipe was aborted more than once.
    inFlight_.erase(transfer);
    for (uint64_t id : flight->aborts) {
      auto it = aborts_.find(id);
      if (it != aborts_.end() && --it->second.open == 0) {
        endedAborts.push_back(std::move(it->second.done));
        aborts_.erase(it);
      }
    }
  }
  delete flight;
  libusb_free_transfer(transfer);
  // Called without the lock, so the owner may submit the next transfer from here. An abort ended
  // by this transfer is reported after the transfer itself.
  done(status, n);
  for (auto& abortDone : endedAborts) abortDone(STATUS_SUCCESS);
  std::lock_guard lock(mutex_);
  idle_.notify_all();
}

void LibusbDevice::CancelAll() {
  std::unique_lock lock(mutex_);
  for (auto& [transfer, flight] : inFlight_) libusb_cancel_transfer(transfer);
  // The wait gives up the lock, which Finished needs to remove its entries. With nothing in flight
  // it returns at once, even if the device was never opened.
  idle_.wait(lock, [this] { return inFlight_.empty(); });
}

}  // namespace kmdf
