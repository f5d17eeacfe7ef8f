// The emulated USB device: descriptors in the umockdev test bed and the usbfs ioctls of its device node.
#include "EmulatedUsbDevice.h"

#include <umockdev.h>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace usbtest {

namespace {

// Plays the kernel's part for one USB device, so that libusb can list it, claim it and run
// transfers on it without hardware. The constructor describes the device to umockdev and hooks its
// node; after that an ioctl on the node arrives in OnIoctl and is answered by Handle. A submitted
// transfer either ends at once or waits in flying_, and GiveBack fills in its result and moves it
// to finished_, from where Reap returns it to its client. Tests steer the same state through the
// public methods, so both sides take mutex_, which the helpers called by Handle expect to be held
// already.
constexpr const char* kSysPath = "/sys/devices/usb1";
constexpr const char* kDevNode = "/dev/bus/usb/001/001";
constexpr uint8_t kConfigurationValue = 1;

// Low byte first, the byte order of USB descriptors: 0x1234 goes out as 34 12.
void Put16(std::vector<uint8_t>& out, unsigned value) {
  out.push_back(uint8_t(value & 0xFF));
  out.push_back(uint8_t(value >> 8));
}

uint8_t Attributes(kmdf::UsbPipeKind kind) {
  switch (kind) {
    case kmdf::UsbPipeKind::Control: return 0;
    case kmdf::UsbPipeKind::Isochronous: return 1;
    case kmdf::UsbPipeKind::Bulk: return 2;
    case kmdf::UsbPipeKind::Interrupt: return 3;
  }
  // Reached only by a value outside the enumerators, which is then treated as bulk.
  return 2;
}

// Device and configuration descriptors as sysfs shows them: one configuration with the one interface, whose
// setting 0 has the pipes and whose setting 1 has none.
std::vector<uint8_t> Descriptors(const std::vector<kmdf::UsbPipeDescriptor>& pipes) {
  std::vector<uint8_t> d = {18, 1, 0x00, 0x02, 0xFF, 0, 0, 64};
  Put16(d, kEmulatedVendor);
  Put16(d, kEmulatedProduct);
  Put16(d, 0x0100);
  d.insert(d.end(), {0, 0, 0, 1});
  // The configuration starts here, after the 18 bytes of the device descriptor; its length field
  // is counted from this point.
  size_t config = d.size();
  d.insert(d.end(), {9, 2, 0, 0, 1, kConfigurationValue, 0, 0x80, 50});
  d.insert(d.end(), {9, 4, kEmulatedInterface, 0, uint8_t(pipes.size()), 0xFF, 0, 0, 0});
  for (const auto& p : pipes) {
    d.insert(d.end(), {7, 5, p.endpointAddress, Attributes(p.kind)});
    Put16(d, p.maxPacketSize);
    // A bulk endpoint gets interval 0 whatever the pipe says; for the other kinds a missing
    // interval becomes 1, so the descriptor never carries 0 for them.
    d.push_back(p.kind == kmdf::UsbPipeKind::Bulk ? 0 : (p.interval ? p.interval : 1));
  }
  d.insert(d.end(), {9, 4, kEmulatedInterface, 1, 0, 0xFF, 0, 0, 0});
  // The total length is known only once the endpoints and setting 1 are in, so the two zero bytes
  // at offset 2 are patched afterwards. With one pipe it is 9 + 9 + 7 + 9 = 34, stored as 0x22
  // 0x00.
  size_t total = d.size() - config;
  d[config + 2] = uint8_t(total & 0xFF);
  d[config + 3] = uint8_t(total >> 8);
  return d;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  // Two hex digits and the terminating null that snprintf writes.
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    s += two;
  }
  return s;
}

// The ioctl argument as a local copy of `size` bytes (the pointer the client passed); null if it cannot be read.
UMockdevIoctlData* Resolve(UMockdevIoctlClient* client, size_t size) {
  // The caller owns the returned reference and has to unref it once done with the bytes.
  return umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, nullptr);
}

// A view of the resolved bytes, not a copy: it is valid only while the data object lives, and the
// object must have been resolved with at least sizeof(T) bytes.
template <class T>
T* As(UMockdevIoctlData* data) {
  return reinterpret_cast<T*>(data->data);
}

}  // namespace

EmulatedUsbDevice::EmulatedUsbDevice(std::vector<kmdf::UsbPipeDescriptor> pipes, EmulatedOptions options)
    : pipes_(std::move(pipes)), options_(std::move(options)) {
  // An unconfigured device has no interface for a driver to bind to, so driver_ stays empty until
  // SetConfiguration makes the interface exist.
  configured_ = options_.configured;
  if (configured_) driver_ = options_.kernelDriver;
  testbed_ = umockdev_testbed_new();
  if (!umockdev_in_mock_environment()) {
    g_clear_object(&testbed_);
    throw std::runtime_error("the emulated USB device needs umockdev's preload library (run under umockdev-wrapper)");
  }
  handler_ = umockdev_ioctl_base_new();
  // Both signals carry this object as user data, which works because the class can be neither
  // copied nor moved to another address.
  g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(OnIoctl), this);
  g_signal_connect(handler_, "client-vanished", G_CALLBACK(OnVanished), this);
  // The node must answer before the device appears, since an add event may open it at once.
  if (!umockdev_testbed_attach_ioctl(testbed_, kDevNode, handler_, nullptr))
    throw std::runtime_error("umockdev: the device node cannot be emulated");
  // In umockdev's format P is the sysfs path, N the node, E a udev property, A a text attribute
  // and H one given in hex. The doubled backslash leaves a literal \n for umockdev to turn into
  // the newline that ends a sysfs value. An unconfigured device has an empty bConfigurationValue.
  std::string description = std::string("P: /devices/usb1\n") +
                            "N: bus/usb/001/001\n"
                            "E: SUBSYSTEM=usb\n"
                            "E: DRIVER=usb\n"
                            "E: DEVTYPE=usb_device\n"
                            "E: DEVNAME=/dev/bus/usb/001/001\n"
                            "E: BUSNUM=001\n"
                            "E: DEVNUM=001\n"
                            "A: busnum=1\\n\n"
                            "A: devnum=1\\n\n"
                            "A: speed=480\\n\n"
                            "A: bConfigurationValue=" +
                            (configured_ ? "1\\n" : "") + "\n" + "H: descriptors=" + Hex(Descriptors(pipes_)) + "\n";
  if (!umockdev_testbed_add_from_string(testbed_, description.c_str(), nullptr))
    throw std::runtime_error("umockdev: the device cannot be added");
}

// Each listed transfer owns a reference to its urb data, so those not reaped are dropped here. The
// lock ends before the testbed and handler are released, because a client-vanished signal raised
// meanwhile would need it in OnVanished.
EmulatedUsbDevice::~EmulatedUsbDevice() {
  {
    std::lock_guard lock(mutex_);
    for (auto* list : {&flying_, &finished_}) {
      for (Urb& urb : *list) g_object_unref(urb.data);
      list->clear();
    }
  }
  g_clear_object(&testbed_);
  g_clear_object(&handler_);
}

libusb_device* EmulatedUsbDevice::Find(libusb_context* context) {
  libusb_device** list = nullptr;
  ssize_t count = libusb_get_device_list(context, &list);
  libusb_device* found = nullptr;
  for (ssize_t i = 0; i < count && !found; ++i) {
    libusb_device_descriptor d{};
    if (libusb_get_device_descriptor(list[i], &d) == LIBUSB_SUCCESS && d.idVendor == kEmulatedVendor &&
        d.idProduct == kEmulatedProduct)
      found = libusb_ref_device(list[i]);
  }
  if (count >= 0) libusb_free_device_list(list, 1);
  return found;
}

void EmulatedUsbDevice::QueueReadData(uint8_t endpoint, const std::vector<uint8_t>& bytes) {
  std::lock_guard lock(mutex_);
  auto& queue = readData_[endpoint];
  queue.insert(queue.end(), bytes.begin(), bytes.end());
  // Reads that were already waiting take the new bytes now; with holdBack the bytes stay queued
  // until CompleteNext.
  AnswerReads(endpoint);
}

bool EmulatedUsbDevice::CompleteNext(uint8_t endpoint) { return CompleteNext(endpoint, 0, SIZE_MAX); }

bool EmulatedUsbDevice::CompleteNext(uint8_t endpoint, int status, size_t transferred) {
  std::lock_guard lock(mutex_);
  // New transfers join flying_ at the back, so the first match is the oldest one of this endpoint.
  auto it = std::find_if(flying_.begin(), flying_.end(), [&](const Urb& u) { return u.endpoint == endpoint; });
  if (it == flying_.end()) return false;
  Urb urb = *it;
  flying_.erase(it);
  // A transfer the client has already discarded ends as cancelled, whatever status and byte count
  // the test asked for.
  if (urb.discarded)
    GiveBack(urb, -ENOENT, 0);
  else
    GiveBack(urb, status, transferred);
  return true;
}

void EmulatedUsbDevice::Stall(uint8_t endpoint) {
  std::lock_guard lock(mutex_);
  // The endpoint stays in halted_ after the pending transfers are failed, so that Submit fails
  // later ones too, until USBDEVFS_CLEAR_HALT removes it.
  halted_.insert(endpoint);
  for (auto it = flying_.begin(); it != flying_.end();) {
    if (it->endpoint != endpoint) {
      ++it;
      continue;
    }
    // The entry is copied before the erase, which also yields the only iterator that is still
    // valid for going on through the deque.
    Urb urb = *it;
    it = flying_.erase(it);
    GiveBack(urb, -EPIPE, 0);
  }
}

void EmulatedUsbDevice::FailNextSubmit(int error) {
  std::lock_guard lock(mutex_);
  failSubmit_ = error;
}

void EmulatedUsbDevice::Disappear() {
  {
    std::lock_guard lock(mutex_);
    if (gone_) return;
    gone_ = true;
    // The transfers move to finished_ rather than being dropped, so a client can still reap each
    // of them with its -ESHUTDOWN status.
    while (!flying_.empty()) {
      Urb urb = flying_.front();
      flying_.pop_front();
      GiveBack(urb, -ESHUTDOWN, 0);
    }
  }
  // The event goes out while the device is still in the testbed, and after the lock is released,
  // since an ioctl made in response to it has to get mutex_ in Handle.
  umockdev_testbed_uevent(testbed_, kSysPath, "remove");
  umockdev_testbed_remove_device(testbed_, kSysPath);
}

size_t EmulatedUsbDevice::Pending(uint8_t endpoint) const {
  std::lock_guard lock(mutex_);
  return size_t(std::count_if(flying_.begin(), flying_.end(), [&](const Urb& u) { return u.endpoint == endpoint; }));
}

size_t EmulatedUsbDevice::Unreaped() const {
  std::lock_guard lock(mutex_);
  return finished_.size();
}

std::vector<uint8_t> EmulatedUsbDevice::Written(uint8_t endpoint) const {
  std::lock_guard lock(mutex_);
  auto it = written_.find(endpoint);
  return it == written_.end() ? std::vector<uint8_t>{} : it->second;
}

std::set<unsigned> EmulatedUsbDevice::Claimed() const {
  std::lock_guard lock(mutex_);
  // Only a claim made through the emulated node shows here; claimedElsewhere does not count.
  return claimer_ ? std::set<unsigned>{kEmulatedInterface} : std::set<unsigned>{};
}

std::vector<std::pair<unsigned, unsigned>> EmulatedUsbDevice::AlternateSettings() const {
  std::lock_guard lock(mutex_);
  return altSettings_;
}

std::vector<int> EmulatedUsbDevice::ConfigurationsSet() const {
  std::lock_guard lock(mutex_);
  return configurationsSet_;
}

std::string EmulatedUsbDevice::DriverBound() const {
  std::lock_guard lock(mutex_);
  return driver_;
}

int EmulatedUsbDevice::Detaches() const {
  std::lock_guard lock(mutex_);
  return detaches_;
}

int EmulatedUsbDevice::Attaches() const {
  std::lock_guard lock(mutex_);
  return attaches_;
}

std::vector<unsigned long> EmulatedUsbDevice::UnknownRequests() const {
  std::lock_guard lock(mutex_);
  return unknown_;
}

int EmulatedUsbDevice::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
  return static_cast<EmulatedUsbDevice*>(self)->Handle(client) ? TRUE : FALSE;
}

// A closed node releases what its client held, as the kernel does.
void EmulatedUsbDevice::OnVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
  auto* device = static_cast<EmulatedUsbDevice*>(self);
  std::lock_guard lock(device->mutex_);
  // The claim is dropped only if this client held it; another client's claim and transfers are
  // left alone.
  if (device->claimer_ == client) device->claimer_ = nullptr;
  for (auto* list : {&device->flying_, &device->finished_}) {
    for (auto it = list->begin(); it != list->end();) {
      if (it->client != client) {
        ++it;
        continue;
      }
      // Nobody is left to reap these, so the list's reference ends here, whether the transfer was
      // pending or finished.
      g_object_unref(it->data);
      it = list->erase(it);
    }
  }
}

// The address includes the direction bit, so 0x81 and 0x01 are different endpoints. The pointer
// goes into pipes_, which does not change after construction.
const kmdf::UsbPipeDescriptor* EmulatedUsbDevice::EndpointOf(uint8_t address) const {
  for (const auto& p : pipes_) {
    if (p.endpointAddress == address) return &p;
  }
  return nullptr;
}

bool EmulatedUsbDevice::Handle(UMockdevIoctlClient* client) {
  unsigned long request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  long result = 0;
  int error = 0;
  std::unique_lock lock(mutex_);
  // Whether this very client holds the interface; a claim by another client counts as busy
  // instead.
  bool claimed = claimer_ == client;
  switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
      UMockdevIoctlData* caps = Resolve(client, sizeof(uint32_t));
      *As<uint32_t>(caps) = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                            USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_BULK_SCATTER_GATHER |
                            USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
      g_object_unref(caps);
      break;
    }
    case USBDEVFS_SETCONFIGURATION: {
      UMockdevIoctlData* value = Resolve(client, sizeof(unsigned));
      error = SetConfiguration(int(*As<unsigned>(value)));
      g_object_unref(value);
      break;
    }
    case USBDEVFS_GETDRIVER: {
      UMockdevIoctlData* data = Resolve(client, sizeof(usbdevfs_getdriver));
      auto* get = As<usbdevfs_getdriver>(data);
      // A claim hides the kernel driver's name, as an interface held through usbfs reports "usbfs"
      // as its driver. With neither a claim nor a driver the name is empty and the answer is
      // ENODATA.
      std::string name = claimer_ || options_.claimedElsewhere ? "usbfs" : driver_;
      if (gone_)
        error = ENODEV;
      else if (!configured_ || get->interface != kEmulatedInterface || name.empty())
        error = ENODATA;
      else
        std::snprintf(get->driver, sizeof get->driver, "%s", name.c_str());
      g_object_unref(data);
      break;
    }
    case USBDEVFS_IOCTL: error = DriverIoctl(client, result); break;
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE: {
      UMockdevIoctlData* value = Resolve(client, sizeof(unsigned));
      unsigned number = *As<unsigned>(value);
      g_object_unref(value);
      bool claim = request == USBDEVFS_CLAIMINTERFACE;
      // A claim needs the interface free of other clients and of a kernel driver, so a bound
      // driver has to be detached first. Claiming again by the holder succeeds and changes
      // nothing, while a release by anyone but the holder gives EINVAL.
      if (gone_)
        error = ENODEV;
      else if (claim && (!configured_ || number != kEmulatedInterface))
        error = ENOENT;
      else if (claim && (claimer_ && !claimed))
        error = EBUSY;
      else if (claim && (options_.claimedElsewhere || !driver_.empty()))
        error = EBUSY;
      else if (!claim && (number != kEmulatedInterface || !claimed))
        error = EINVAL;
      else
        claimer_ = claim ? client : nullptr;
      break;
    }
    case USBDEVFS_SETINTERFACE: {
      UMockdevIoctlData* data = Resolve(client, sizeof(usbdevfs_setinterface));
      auto set = *As<usbdevfs_setinterface>(data);
      g_object_unref(data);
      // Only accepted selections are recorded, and the last one matters to Submit: setting 1 has
      // no pipes, so transfers fail with ENOENT until setting 0 is selected again.
      if (gone_)
        error = ENODEV;
      else if (!configured_ || set.interface != kEmulatedInterface || set.altsetting > 1)
        error = EINVAL;
      else if (!claimed)
        error = EBUSY;
      else
        altSettings_.emplace_back(set.interface, set.altsetting);
      break;
    }
    case USBDEVFS_CLEAR_HALT: {
      UMockdevIoctlData* value = Resolve(client, sizeof(unsigned));
      halted_.erase(uint8_t(*As<unsigned>(value)));
      g_object_unref(value);
      error = gone_ ? ENODEV : 0;
      break;
    }
    case USBDEVFS_RESET:
    case USBDEVFS_RESETEP: error = gone_ ? ENODEV : 0; break;
    case USBDEVFS_SUBMITURB: error = Submit(client, arg); break;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: error = Reap(client, arg); break;
    case USBDEVFS_DISCARDURB: error = Discard(arg); break;
    default:
      // The request is noted for the test and left uncompleted; false tells umockdev that this
      // handler did not answer it.
      unknown_.push_back(request);
      return false;
  }
  lock.unlock();
  // A failed ioctl returns -1 with errno set. On success the value is 0, except that
  // USBDEVFS_CONNECT returns 1 when it bound a driver.
  umockdev_ioctl_client_complete(client, error ? -1 : result, error);
  return true;
}

int EmulatedUsbDevice::SetConfiguration(int value) {
  if (gone_) return ENODEV;
  if (value != 0 && value != kConfigurationValue) return EINVAL;
  // As long as anything holds the interface the configuration cannot change, not even to the value
  // it already has.
  if (claimer_ || options_.claimedElsewhere || !driver_.empty()) return EBUSY;
  configurationsSet_.push_back(value);
  configured_ = value != 0;
  // A kernel driver that matches the interface binds as soon as the interface exists.
  if (configured_) driver_ = options_.kernelDriver;
  // A new configuration starts in setting 0, which an empty list stands for in Submit.
  altSettings_.clear();
  SetConfiguredAttribute();
  return 0;
}

void EmulatedUsbDevice::SetConfiguredAttribute() {
  umockdev_testbed_set_attribute(testbed_, kSysPath, "bConfigurationValue", configured_ ? "1\n" : "");
}

int EmulatedUsbDevice::DriverIoctl(UMockdevIoctlClient* client, long& result) {
  UMockdevIoctlData* data = Resolve(client, sizeof(usbdevfs_ioctl));
  usbdevfs_ioctl command = *As<usbdevfs_ioctl>(data);
  g_object_unref(data);
  if (gone_) return ENODEV;
  if (!configured_ || command.ifno != kEmulatedInterface) return EINVAL;
  if (unsigned(command.ioctl_code) == USBDEVFS_DISCONNECT) {
    if (driver_.empty()) return ENODATA;
    // Checked after the test for a bound driver, so the configured failure appears only when there
    // is something to detach, and the driver then stays bound.
    if (options_.detachError) return options_.detachError;
    driver_.clear();
    ++detaches_;
    return 0;
  }
  if (unsigned(command.ioctl_code) == USBDEVFS_CONNECT) {
    if (claimer_ || options_.claimedElsewhere) return EBUSY;
    if (!driver_.empty() || options_.kernelDriver.empty()) return 0;  // nothing (new) bound
    driver_ = options_.kernelDriver;
    ++attaches_;
    result = 1;
    return 0;
  }
  return ENOTTY;
}

int EmulatedUsbDevice::Submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  if (gone_) return ENODEV;
  // The exchange clears the error as it returns it, so exactly one submission fails.
  if (failSubmit_) return std::exchange(failSubmit_, 0);
  UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
  if (!data) return EFAULT;
  auto* urb = As<usbdevfs_urb>(data);
  const kmdf::UsbPipeDescriptor* pipe = EndpointOf(urb->endpoint);
  bool settingZero = altSettings_.empty() || altSettings_.back().second == 0;
  int error = 0;
  // The last branch wants the urb type and the pipe kind to agree: an interrupt urb on a bulk pipe
  // gives false != true in the first comparison and ends as EINVAL.
  if (!configured_ || !pipe || !settingZero)
    error = ENOENT;
  else if (claimer_ != client)
    error = EBUSY;
  else if ((urb->type == USBDEVFS_URB_TYPE_BULK) != (pipe->kind == kmdf::UsbPipeKind::Bulk) ||
           (urb->type == USBDEVFS_URB_TYPE_INTERRUPT) != (pipe->kind == kmdf::UsbPipeKind::Interrupt) ||
           urb->buffer_length < 0)
    error = EINVAL;
  if (error) {
    g_object_unref(data);
    return error;
  }
  Urb u;
  u.data = data;
  u.client = client;
  u.endpoint = urb->endpoint;
  u.length = size_t(urb->buffer_length);
  // A zero-length transfer has no buffer to resolve; its pointer stays null and GiveBack copies
  // nothing.
  if (u.length) {
    UMockdevIoctlData* buffer =
        umockdev_ioctl_data_resolve(data, offsetof(usbdevfs_urb, buffer), u.length, nullptr);
    if (!buffer) {
      g_object_unref(data);
      return EFAULT;
    }
    u.buffer = buffer->data;
    g_object_unref(buffer);  // the urb keeps it
  }
  // The ioctl succeeds in all three cases, and a stall is reported only through the reaped urb. A
  // write ends at once unless held back; a read (bit 0x80 set) joins the pending ones first, so
  // that older reads of the endpoint get queued bytes before it.
  if (halted_.count(u.endpoint)) {
    GiveBack(u, -EPIPE, 0);
  } else if (!options_.holdBack && !(u.endpoint & 0x80)) {
    GiveBack(u, 0, SIZE_MAX);
  } else {
    flying_.push_back(u);
    if (!options_.holdBack) AnswerReads(u.endpoint);
  }
  return 0;
}

void EmulatedUsbDevice::AnswerReads(uint8_t endpoint) {
  if (options_.holdBack) return;
  auto& queue = readData_[endpoint];
  // Goes on while bytes are left, oldest read first. With 100 bytes queued and two reads of 64
  // waiting, the first gets 64 and the second ends short with 36; a third would keep waiting.
  for (auto it = flying_.begin(); it != flying_.end() && !queue.empty();) {
    if (it->endpoint != endpoint) {
      ++it;
      continue;
    }
    Urb urb = *it;
    it = flying_.erase(it);
    GiveBack(urb, 0, SIZE_MAX);
  }
}

// Takes over the urb's reference and hands it to finished_; a caller that found the urb in flying_
// must have erased it there. The count is the smallest of buffer length, `transferred` and, for a
// read, the bytes queued, so SIZE_MAX means as much as fits. A stall or unplug moves no bytes and
// leaves the read queue as it was.
void EmulatedUsbDevice::GiveBack(Urb urb, int status, size_t transferred) {
  auto* u = As<usbdevfs_urb>(urb.data);
  size_t n = std::min(urb.length, transferred);
  if (urb.endpoint & 0x80) {
    auto& queue = readData_[urb.endpoint];
    n = status == -ESHUTDOWN || status == -EPIPE ? 0 : std::min(n, queue.size());
    std::copy_n(queue.begin(), n, urb.buffer);
    queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(n));
  } else {
    if (status == -ESHUTDOWN || status == -EPIPE) n = 0;
    auto& sink = written_[urb.endpoint];
    sink.insert(sink.end(), urb.buffer, urb.buffer + n);
  }
  u->status = status;
  u->actual_length = int(n);
  finished_.push_back(urb);
}

int EmulatedUsbDevice::Reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  auto it = std::find_if(finished_.begin(), finished_.end(), [&](const Urb& u) { return u.client == client; });
  // Finished transfers are handed out even after the device is gone; ENODEV comes only once this
  // client has none left.
  if (it == finished_.end()) return gone_ ? ENODEV : EAGAIN;
  Urb urb = *it;
  finished_.erase(it);
  UMockdevIoctlData* slot = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), nullptr);
  // The client gets back the address of its own urb, by which it recognises the transfer.
  umockdev_ioctl_data_set_ptr(slot, 0, urb.data);
  g_object_unref(slot);
  g_object_unref(urb.data);
  return 0;
}

int EmulatedUsbDevice::Discard(UMockdevIoctlData* arg) {
  if (gone_) return ENODEV;
  // The argument is the urb's address in the client, not its contents, so it is compared with the
  // address that the pending data was resolved from.
  unsigned long address = *reinterpret_cast<unsigned long*>(arg->data);
  auto it = std::find_if(flying_.begin(), flying_.end(),
                         [&](const Urb& u) { return u.data->client_addr == address; });
  if (it == flying_.end()) return EINVAL;  // already given back
  if (options_.slowCancel) {
    // The transfer stays in flying_ and still counts as pending; the mark makes CompleteNext end
    // it with -ENOENT.
    it->discarded = true;
    return 0;
  }
  Urb urb = *it;
  flying_.erase(it);
  GiveBack(urb, -ENOENT, 0);
  return 0;
}

}  // namespace usbtest
