// Driver, device and queue operations of the framework.
#include "kmdf/Framework.h"

using kmdf::Framework;
using kmdf::ObjectKind;

namespace {

bool HasSize(const void* record, ULONG size, ULONG expected, const char* operation) {
  if (record && size == expected) return true;
  Framework::Instance().Violation(std::string(operation) + ": record missing or of the wrong size");
  return false;
}

}  // namespace

NTSTATUS WdfDriverCreate(PDRIVER_OBJECT DriverObject, PCUNICODE_STRING RegistryPath,
                         PWDF_OBJECT_ATTRIBUTES DriverAttributes, PWDF_DRIVER_CONFIG DriverConfig,
                         WDFDRIVER* Driver) {
  UNREFERENCED_PARAMETER(RegistryPath);
  Framework& fw = Framework::Instance();
  if (!DriverObject || !HasSize(DriverConfig, DriverConfig ? DriverConfig->Size : 0, sizeof(WDF_DRIVER_CONFIG),
                                "WdfDriverCreate"))
    return STATUS_INVALID_PARAMETER;
  if (fw.faults.driverCreate) return fw.faults.driverCreate;
  if (!fw.Children(0, ObjectKind::Driver).empty()) return STATUS_OBJECT_NAME_COLLISION;
  auto driver = std::make_shared<kmdf::DriverObject>();
  driver->wdm = DriverObject;
  driver->config = *DriverConfig;
  uintptr_t handle = fw.Insert(driver, 0, DriverAttributes);
  if (Driver) *Driver = kmdf::HandleOf<WDFDRIVER>(handle);
  return STATUS_SUCCESS;
}

PDRIVER_OBJECT WdfDriverWdmGetDriverObject(WDFDRIVER Driver) {
  auto driver =
      Framework::Instance().Find<kmdf::DriverObject>(Driver, ObjectKind::Driver, "WdfDriverWdmGetDriverObject");
  return driver ? driver->wdm : nullptr;
}

VOID WdfDeviceInitSetPnpPowerEventCallbacks(PWDFDEVICE_INIT DeviceInit,
                                            PWDF_PNPPOWER_EVENT_CALLBACKS PnpPowerEventCallbacks) {
  if (!DeviceInit || !HasSize(PnpPowerEventCallbacks, PnpPowerEventCallbacks ? PnpPowerEventCallbacks->Size : 0,
                              sizeof(WDF_PNPPOWER_EVENT_CALLBACKS), "WdfDeviceInitSetPnpPowerEventCallbacks"))
    return;
  DeviceInit->pnp = *PnpPowerEventCallbacks;
}

NTSTATUS WdfDeviceCreate(PWDFDEVICE_INIT* DeviceInit, PWDF_OBJECT_ATTRIBUTES DeviceAttributes, WDFDEVICE* Device) {
  Framework& fw = Framework::Instance();
  if (!DeviceInit || !*DeviceInit || !Device) return STATUS_INVALID_PARAMETER;
  if (fw.faults.deviceCreate) return fw.faults.deviceCreate;
  WDFDEVICE_INIT* init = *DeviceInit;
  auto device = std::make_shared<kmdf::DeviceObject>();
  device->usb = init->usb;
  device->pnp = init->pnp;
  init->device = fw.Insert(device, init->driver, DeviceAttributes);
  *DeviceInit = nullptr;
  *Device = kmdf::HandleOf<WDFDEVICE>(init->device);
  return STATUS_SUCCESS;
}

NTSTATUS WdfDeviceCreateDeviceInterface(WDFDEVICE Device, const GUID* InterfaceClassGUID,
                                        PCUNICODE_STRING ReferenceString) {
  Framework& fw = Framework::Instance();
  auto device = fw.Find<kmdf::DeviceObject>(Device, ObjectKind::Device, "WdfDeviceCreateDeviceInterface");
  if (!device || !InterfaceClassGUID) return STATUS_INVALID_PARAMETER;
  if (fw.faults.deviceInterfaceCreate) return fw.faults.deviceInterfaceCreate;
  kmdf::DeviceInterface entry{*InterfaceClassGUID, {}};
  if (ReferenceString && ReferenceString->Buffer)
    entry.referenceString.assign(ReferenceString->Buffer, ReferenceString->Length / sizeof(WCHAR));
  for (const auto& known : device->interfaces) {
    if (known.classGuid == entry.classGuid && known.referenceString == entry.referenceString)
      return STATUS_OBJECT_NAME_COLLISION;
  }
  device->interfaces.push_back(entry);
  return STATUS_SUCCESS;
}

NTSTATUS WdfIoQueueCreate(WDFDEVICE Device, PWDF_IO_QUEUE_CONFIG Config, PWDF_OBJECT_ATTRIBUTES QueueAttributes,
                          WDFQUEUE* Queue) {
  Framework& fw = Framework::Instance();
  auto device = fw.Find<kmdf::DeviceObject>(Device, ObjectKind::Device, "WdfIoQueueCreate");
  if (!device || !HasSize(Config, Config ? Config->Size : 0, sizeof(WDF_IO_QUEUE_CONFIG), "WdfIoQueueCreate"))
    return STATUS_INVALID_PARAMETER;
  if (fw.faults.queueCreate) return fw.faults.queueCreate;
  // Only what the driver asks for: one default queue that presents requests in parallel.
  if (Config->DispatchType != WdfIoQueueDispatchParallel || !Config->DefaultQueue) return STATUS_NOT_SUPPORTED;
  if (device->defaultQueue) return STATUS_OBJECT_NAME_COLLISION;
  auto queue = std::make_shared<kmdf::QueueObject>();
  queue->device = device->handle;
  queue->config = *Config;
  device->defaultQueue = fw.Insert(queue, device->handle, QueueAttributes);
  if (Queue) *Queue = kmdf::HandleOf<WDFQUEUE>(device->defaultQueue);
  return STATUS_SUCCESS;
}

WDFDEVICE WdfIoQueueGetDevice(WDFQUEUE Queue) {
  auto queue = Framework::Instance().Find<kmdf::QueueObject>(Queue, ObjectKind::Queue, "WdfIoQueueGetDevice");
  return queue ? kmdf::HandleOf<WDFDEVICE>(queue->device) : nullptr;
}
