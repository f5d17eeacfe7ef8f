// The system's part for one driver: load, add device, start, requests, unload.
#include "kmdf/DriverHarness.h"

namespace kmdf {

namespace {

// Plays one driver's life against the process-wide framework table: Load runs the entry routine,
// AddDevice and Start bring up a device, Send feeds it requests, and Unload takes everything down.
// Driver and device are kept as numeric handles and looked up again at each step, so a step taken
// too early ends in an error status and a recorded violation. Device callbacks run without the
// device's lock, which guards only its started flag and held requests. Constructor and destructor
// both empty the shared table, so only one harness can be in use at a time.
UNICODE_STRING Counted(std::u16string& text) {
  UNICODE_STRING s{};
  s.Length = static_cast<USHORT>(text.size() * sizeof(WCHAR));
  s.MaximumLength = s.Length;
  s.Buffer = text.data();
  return s;
}

}  // namespace

// The reset comes first, so handles, faults and violations of an earlier harness do not leak into
// this one. Both counted strings point into members of this object, which stay put because copying
// is deleted.
DriverHarness::DriverHarness(PDRIVER_INITIALIZE driverEntry) : entry_(driverEntry) {
  Framework::Instance().Reset();
  wdm_.DriverName = Counted(driverName_);
  registry_ = Counted(registryPath_);
}

DriverHarness::~DriverHarness() {
  // Unload needs the table intact for its callbacks, so it precedes the reset. After a failed Load
  // it does nothing and the reset alone drops what is left.
  Unload();
  Framework::Instance().Reset();
}

// The constructor's reset clears the faults, so they have to be set on a harness that already
// exists.
FrameworkFaults& DriverHarness::Faults() { return Framework::Instance().faults; }

NTSTATUS DriverHarness::Load() {
  Framework& fw = Framework::Instance();
  NTSTATUS status = entry_(&wdm_, &registry_);
  // Driver objects sit at the root of the table, under parent 0. Children sorts by handle, so the
  // front one is the oldest.
  auto drivers = fw.Children(0, ObjectKind::Driver);
  if (!NT_SUCCESS(status)) {
    // A driver whose entry failed is not loaded; the framework drops what it created.
    for (auto& driver : drivers) fw.Delete(driver->handle);
    return status;
  }
  // loaded_ stays false here, which makes a later Unload a no-op.
  if (drivers.empty()) {
    fw.Violation("DriverEntry: succeeded without a framework driver object");
    return STATUS_DRIVER_INTERNAL_ERROR;
  }
  driver_ = drivers.front()->handle;
  loaded_ = true;
  return status;
}

NTSTATUS DriverHarness::AddDevice(std::shared_ptr<UsbBackend> usb) {
  Framework& fw = Framework::Instance();
  // Before a successful Load driver_ is 0, so this lookup records a null-handle violation and the
  // call is refused.
  auto driver = fw.Find<DriverObject>(HandleOf<WDFDRIVER>(driver_), ObjectKind::Driver, "add device");
  if (!driver || !driver->config.EvtDriverDeviceAdd) return STATUS_INVALID_DEVICE_REQUEST;
  WDFDEVICE_INIT init;
  init.usb = std::move(usb);
  init.driver = driver_;
  NTSTATUS status = driver->config.EvtDriverDeviceAdd(HandleOf<WDFDRIVER>(driver_), &init);
  if (!NT_SUCCESS(status)) {
    // The callback may have created its device before failing; deleting it runs the clean-up
    // callbacks, and device_ keeps its earlier value.
    if (init.device) fw.Delete(init.device);
    return status;
  }
  if (!init.device) {
    fw.Violation("EvtDriverDeviceAdd: succeeded without creating a device");
    return STATUS_DRIVER_INTERNAL_ERROR;
  }
  device_ = init.device;
  return status;
}

NTSTATUS DriverHarness::Start() {
  Framework& fw = Framework::Instance();
  auto device = fw.Find<DeviceObject>(HandleOf<WDFDEVICE>(device_), ObjectKind::Device, "start device");
  if (!device) return STATUS_NO_SUCH_DEVICE;
  WDFDEVICE handle = HandleOf<WDFDEVICE>(device_);
  NTSTATUS status = STATUS_SUCCESS;
  // Hardware is prepared before power-up, and a failure skips D0 entry. Both resource lists are
  // passed as null, so a driver run here cannot read them.
  if (device->pnp.EvtDevicePrepareHardware) status = device->pnp.EvtDevicePrepareHardware(handle, nullptr, nullptr);
  if (NT_SUCCESS(status) && device->pnp.EvtDeviceD0Entry)
    status = device->pnp.EvtDeviceD0Entry(handle, WdfPowerDeviceD3Final);
  // On failure the device stays stopped and the requests held so far remain held for a later
  // Start.
  if (!NT_SUCCESS(status)) return status;
  {
    std::lock_guard lock(device->mutex);
    device->started = true;
  }
  ReleaseHeldRequests(*device, true);
  return status;
}

NTSTATUS DriverHarness::Restart() {
  Framework& fw = Framework::Instance();
  auto device = fw.Find<DeviceObject>(HandleOf<WDFDEVICE>(device_), ObjectKind::Device, "restart device");
  if (!device) return STATUS_NO_SUCH_DEVICE;
  WDFDEVICE handle = HandleOf<WDFDEVICE>(device_);
  bool wasStarted;
  {
    std::lock_guard lock(device->mutex);
    // The flag is read and cleared in one locked step, before the exit callbacks run. A device
    // that was not started skips them and goes straight to Start; if Start then fails, the device
    // remains stopped.
    wasStarted = device->started;
    device->started = false;
  }
  if (wasStarted) {
    if (device->pnp.EvtDeviceD0Exit) device->pnp.EvtDeviceD0Exit(handle, WdfPowerDeviceD3);
    if (device->pnp.EvtDeviceReleaseHardware) device->pnp.EvtDeviceReleaseHardware(handle, nullptr);
  }
  return Start();
}

void DriverHarness::Unload() {
  if (!loaded_) return;
  // Cleared first, so the destructor's call after an explicit Unload finds nothing to do.
  loaded_ = false;
  Framework& fw = Framework::Instance();
  // Goes by the driver's children, not device_, so a device added before the latest one is removed
  // too.
  for (auto& object : fw.Children(driver_, ObjectKind::Device)) {
    auto device = std::static_pointer_cast<DeviceObject>(object);
    WDFDEVICE handle = HandleOf<WDFDEVICE>(device->handle);
    bool wasStarted;
    {
      std::lock_guard lock(device->mutex);
      wasStarted = device->started;
      device->started = false;
    }
    // Transfers are ended while the driver's objects and handles still exist, before the exit
    // callbacks and the deletion. Held requests are then cancelled instead of being shown to a
    // driver that is going away.
    for (auto& usbDevice : fw.Children(device->handle, ObjectKind::UsbDevice)) AbortAllPipes(usbDevice->handle);
    ReleaseHeldRequests(*device, false);
    if (wasStarted) {
      if (device->pnp.EvtDeviceD0Exit) device->pnp.EvtDeviceD0Exit(handle, WdfPowerDeviceD3Final);
      if (device->pnp.EvtDeviceReleaseHardware) device->pnp.EvtDeviceReleaseHardware(handle, nullptr);
    }
    // Requests still in the table here were left open by the driver. Each is reported and then
    // completed as cancelled, so that its sender is not left waiting.
    for (auto& request : fw.Children(device->handle, ObjectKind::Request)) {
      fw.Violation("unload: a request was never completed");
      CompleteRequest(std::static_pointer_cast<RequestObject>(request), STATUS_CANCELLED, 0);
    }
    fw.Delete(device->handle);
  }
  auto driver = fw.Find<DriverObject>(HandleOf<WDFDRIVER>(driver_), ObjectKind::Driver, "unload");
  if (!driver) return;
  // Runs once the devices are gone but before the driver object is deleted, so the handle passed
  // in is still valid.
  if (driver->config.EvtDriverUnload) driver->config.EvtDriverUnload(HandleOf<WDFDRIVER>(driver_));
  cleanupRan_ = driver->cleanup != nullptr;
  fw.Delete(driver_);
  device_ = 0;
}

std::shared_ptr<RequestRecord> DriverHarness::Send(WDF_REQUEST_TYPE type, std::vector<uint8_t> input,
                                                   size_t outputLength, ULONG code) {
  auto record = std::make_shared<RequestRecord>();
  Framework& fw = Framework::Instance();
  if (!fw.Find<DeviceObject>(HandleOf<WDFDEVICE>(device_), ObjectKind::Device, "send request")) {
    // Without a device the record is finished at once, so the caller gets a usable record and
    // never a null pointer.
    record->Finish(STATUS_NO_SUCH_DEVICE, 0, {});
    return record;
  }
  auto request = std::make_shared<RequestObject>();
  request->type = type;
  request->input = std::move(input);
  request->output.assign(outputLength, 0);
  request->ioControlCode = code;
  request->device = device_;
  request->record = record;
  // The request needs its handle before it is presented. As a child of the device it can also be
  // found by Unload if it is never completed.
  fw.Insert(request, device_, nullptr);
  PresentRequest(request);
  return record;
}

std::shared_ptr<RequestRecord> DriverHarness::Read(size_t length) {
  return Send(WdfRequestTypeRead, {}, length, 0);
}

std::shared_ptr<RequestRecord> DriverHarness::Write(const std::vector<uint8_t>& data) {
  return Send(WdfRequestTypeWrite, data, 0, 0);
}

std::shared_ptr<RequestRecord> DriverHarness::DeviceControl(ULONG code, const std::vector<uint8_t>& input,
                                                            size_t outputLength) {
  return Send(WdfRequestTypeDeviceControl, input, outputLength, code);
}

WDFDRIVER DriverHarness::Driver() const { return HandleOf<WDFDRIVER>(driver_); }

WDFDEVICE DriverHarness::Device() const { return HandleOf<WDFDEVICE>(device_); }

std::vector<DeviceInterface> DriverHarness::Interfaces() const {
  // With no device the result is empty, and the failed lookup also adds a violation, so asking too
  // early shows up in Violations.
  auto device = Framework::Instance().Find<DeviceObject>(HandleOf<WDFDEVICE>(device_), ObjectKind::Device,
                                                          "device interfaces");
  return device ? device->interfaces : std::vector<DeviceInterface>{};
}

bool DriverHarness::DriverCleanupRan() const { return cleanupRan_; }

std::vector<std::string> DriverHarness::Violations() const { return Framework::Instance().Violations(); }

}  // namespace kmdf
