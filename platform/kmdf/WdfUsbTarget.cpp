// USB target operations: the target device, configuration, pipes and the formatting of pipe requests.
#include "kmdf/Framework.h"

#include <condition_variable>

using kmdf::Framework;
using kmdf::ObjectKind;
using kmdf::RequestFormat;
using kmdf::UsbPipeObject;

namespace kmdf {

void AbortAllPipes(uintptr_t usbDevice) {
  Framework& fw = Framework::Instance();
  std::mutex mutex;
  std::condition_variable done;
  size_t open = 0;
  for (auto& iface : fw.Children(usbDevice, ObjectKind::UsbInterface)) {
    for (auto& object : fw.Children(iface->handle, ObjectKind::UsbPipe)) {
      auto pipe = std::static_pointer_cast<UsbPipeObject>(object);
      {
        std::lock_guard lock(mutex);
        ++open;
      }
      NTSTATUS started = pipe->usb->Abort(pipe->descriptor, [&](NTSTATUS) {
        std::lock_guard lock(mutex);
        if (--open == 0) done.notify_all();
      });
      if (!NT_SUCCESS(started)) {
        std::lock_guard lock(mutex);
        --open;
      }
    }
  }
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return open == 0; });
}

}  // namespace kmdf

namespace {

WDF_USB_PIPE_TYPE PipeType(kmdf::UsbPipeKind kind) {
  switch (kind) {
    case kmdf::UsbPipeKind::Control: return WdfUsbPipeTypeControl;
    case kmdf::UsbPipeKind::Isochronous: return WdfUsbPipeTypeIsochronous;
    case kmdf::UsbPipeKind::Bulk: return WdfUsbPipeTypeBulk;
    case kmdf::UsbPipeKind::Interrupt: return WdfUsbPipeTypeInterrupt;
  }
  return WdfUsbPipeTypeInvalid;
}

// Binds a request to a pipe transfer over the memory (or the request's own buffer) and the offset.
NTSTATUS FormatTransfer(WDFUSBPIPE Pipe, WDFREQUEST Request, WDFMEMORY Memory, PWDFMEMORY_OFFSET Offset, bool read,
                        const char* operation) {
  Framework& fw = Framework::Instance();
  auto pipe = fw.Find<UsbPipeObject>(Pipe, ObjectKind::UsbPipe, operation);
  auto request = fw.Find<kmdf::RequestObject>(Request, ObjectKind::Request, operation);
  if (!pipe || !request) return STATUS_INVALID_HANDLE;
  NTSTATUS fault = read ? fw.faults.formatRead : fw.faults.formatWrite;
  if (fault) return fault;
  const kmdf::UsbPipeDescriptor& d = pipe->descriptor;
  if ((d.kind != kmdf::UsbPipeKind::Bulk && d.kind != kmdf::UsbPipeKind::Interrupt) || d.IsIn() != read)
    return STATUS_INVALID_DEVICE_REQUEST;
  uint8_t* buffer = nullptr;
  size_t length = 0;
  uintptr_t memoryHandle = 0;
  if (Memory) {
    auto memory = fw.Find<kmdf::MemoryObject>(Memory, ObjectKind::Memory, operation);
    if (!memory) return STATUS_INVALID_PARAMETER;
    buffer = memory->buffer;
    length = memory->length;
    memoryHandle = memory->handle;
  } else {
    std::vector<uint8_t>& own = read ? request->output : request->input;
    buffer = own.data();
    length = own.size();
  }
  size_t offset = 0;
  if (Offset) {
    if (Offset->BufferOffset > length || Offset->BufferLength > length - Offset->BufferOffset)
      return STATUS_INVALID_BUFFER_SIZE;
    offset = Offset->BufferOffset;
    length = Offset->BufferLength;
  }
  // The framework refuses reads that are not whole packets unless the driver switched the check off.
  if (read && !pipe->noMaxPacketCheck && d.maxPacketSize && length % d.maxPacketSize != 0)
    return STATUS_INVALID_BUFFER_SIZE;
  request->format = read ? RequestFormat::PipeRead : RequestFormat::PipeWrite;
  request->pipe = pipe->handle;
  request->memory = memoryHandle;
  request->buffer = buffer + offset;
  request->length = length;
  request->offset = offset;
  return STATUS_SUCCESS;
}

}  // namespace

NTSTATUS WdfUsbTargetDeviceCreate(WDFDEVICE Device, PWDF_OBJECT_ATTRIBUTES Attributes, WDFUSBDEVICE* UsbDevice) {
  Framework& fw = Framework::Instance();
  auto device = fw.Find<kmdf::DeviceObject>(Device, ObjectKind::Device, "WdfUsbTargetDeviceCreate");
  if (!device || !UsbDevice) return STATUS_INVALID_PARAMETER;
  if (!device->usb) return STATUS_NO_SUCH_DEVICE;
  NTSTATUS status = device->usb->Open();
  if (!NT_SUCCESS(status)) return status;
  auto usbDevice = std::make_shared<kmdf::UsbDeviceObject>();
  usbDevice->usb = device->usb;
  *UsbDevice = kmdf::HandleOf<WDFUSBDEVICE>(fw.Insert(usbDevice, device->handle, Attributes));
  return STATUS_SUCCESS;
}

NTSTATUS WdfUsbTargetDeviceSelectConfig(WDFUSBDEVICE UsbDevice, PWDF_OBJECT_ATTRIBUTES PipeAttributes,
                                        PWDF_USB_DEVICE_SELECT_CONFIG_PARAMS Params) {
  Framework& fw = Framework::Instance();
  auto usbDevice = fw.Find<kmdf::UsbDeviceObject>(UsbDevice, ObjectKind::UsbDevice, "WdfUsbTargetDeviceSelectConfig");
  if (!usbDevice || !Params || Params->Size != sizeof(WDF_USB_DEVICE_SELECT_CONFIG_PARAMS))
    return STATUS_INVALID_PARAMETER;
  if (Params->Type != WdfUsbTargetDeviceSelectConfigTypeSingleInterface) return STATUS_NOT_SUPPORTED;
  Params->Types.SingleInterface.ConfiguredUsbInterface = nullptr;
  Params->Types.SingleInterface.NumberConfiguredPipes = 0;
  // The objects of the previous configuration end here; their handles go stale.
  if (usbDevice->usbInterface) {
    kmdf::AbortAllPipes(usbDevice->handle);
    fw.Delete(usbDevice->usbInterface);
    usbDevice->usbInterface = 0;
  }
  kmdf::UsbInterfaceConfig config;
  NTSTATUS status = usbDevice->usb->SelectConfig(config);
  if (!NT_SUCCESS(status) || !config.hasInterface) return status;
  auto iface = std::make_shared<kmdf::UsbInterfaceObject>();
  uintptr_t ifaceHandle = fw.Insert(iface, usbDevice->handle, nullptr);
  for (const auto& slot : config.pipes) {
    if (!slot) {
      iface->pipes.push_back(0);
      continue;
    }
    auto pipe = std::make_shared<UsbPipeObject>();
    pipe->usb = usbDevice->usb;
    pipe->descriptor = *slot;
    iface->pipes.push_back(fw.Insert(pipe, ifaceHandle, PipeAttributes));
  }
  usbDevice->usbInterface = ifaceHandle;
  Params->Types.SingleInterface.ConfiguredUsbInterface = kmdf::HandleOf<WDFUSBINTERFACE>(ifaceHandle);
  Params->Types.SingleInterface.NumberConfiguredPipes = static_cast<UCHAR>(iface->pipes.size());
  return status;
}

UCHAR WdfUsbInterfaceGetNumConfiguredPipes(WDFUSBINTERFACE UsbInterface) {
  auto iface = Framework::Instance().Find<kmdf::UsbInterfaceObject>(UsbInterface, ObjectKind::UsbInterface,
                                                                     "WdfUsbInterfaceGetNumConfiguredPipes");
  return iface ? static_cast<UCHAR>(iface->pipes.size()) : 0;
}

WDFUSBPIPE WdfUsbInterfaceGetConfiguredPipe(WDFUSBINTERFACE UsbInterface, UCHAR PipeIndex,
                                            PWDF_USB_PIPE_INFORMATION PipeInfo) {
  Framework& fw = Framework::Instance();
  auto iface = fw.Find<kmdf::UsbInterfaceObject>(UsbInterface, ObjectKind::UsbInterface,
                                                 "WdfUsbInterfaceGetConfiguredPipe");
  if (!iface || PipeIndex >= iface->pipes.size() || !iface->pipes[PipeIndex]) return nullptr;
  auto pipe = fw.Find<UsbPipeObject>(kmdf::HandleOf<WDFUSBPIPE>(iface->pipes[PipeIndex]), ObjectKind::UsbPipe,
                                     "WdfUsbInterfaceGetConfiguredPipe");
  if (!pipe) return nullptr;
  if (PipeInfo) {
    if (PipeInfo->Size != sizeof(WDF_USB_PIPE_INFORMATION)) {
      fw.Violation("WdfUsbInterfaceGetConfiguredPipe: pipe information of the wrong size");
      return nullptr;
    }
    PipeInfo->MaximumPacketSize = pipe->descriptor.maxPacketSize;
    PipeInfo->EndpointAddress = pipe->descriptor.endpointAddress;
    PipeInfo->Interval = pipe->descriptor.interval;
    PipeInfo->SettingIndex = 0;
    PipeInfo->PipeType = PipeType(pipe->descriptor.kind);
    PipeInfo->MaximumTransferSize = 0;  // no limit of the stand-in
  }
  return kmdf::HandleOf<WDFUSBPIPE>(pipe->handle);
}

VOID WdfUsbTargetPipeSetNoMaximumPacketSizeCheck(WDFUSBPIPE Pipe) {
  auto pipe = Framework::Instance().Find<UsbPipeObject>(Pipe, ObjectKind::UsbPipe,
                                                         "WdfUsbTargetPipeSetNoMaximumPacketSizeCheck");
  if (!pipe) return;
  pipe->noMaxPacketCheck = true;
  pipe->usb->MaxPacketCheckOff(pipe->descriptor.endpointAddress);
}

WDFIOTARGET WdfUsbTargetPipeGetIoTarget(WDFUSBPIPE Pipe) {
  // A pipe is its own I/O target.
  auto pipe = Framework::Instance().Find<UsbPipeObject>(Pipe, ObjectKind::UsbPipe, "WdfUsbTargetPipeGetIoTarget");
  return pipe ? kmdf::HandleOf<WDFIOTARGET>(pipe->handle) : nullptr;
}

NTSTATUS WdfUsbTargetPipeFormatRequestForRead(WDFUSBPIPE Pipe, WDFREQUEST Request, WDFMEMORY ReadMemory,
                                              PWDFMEMORY_OFFSET ReadOffset) {
  return FormatTransfer(Pipe, Request, ReadMemory, ReadOffset, true, "WdfUsbTargetPipeFormatRequestForRead");
}

NTSTATUS WdfUsbTargetPipeFormatRequestForWrite(WDFUSBPIPE Pipe, WDFREQUEST Request, WDFMEMORY WriteMemory,
                                               PWDFMEMORY_OFFSET WriteOffset) {
  return FormatTransfer(Pipe, Request, WriteMemory, WriteOffset, false, "WdfUsbTargetPipeFormatRequestForWrite");
}

NTSTATUS WdfUsbTargetPipeFormatRequestForAbort(WDFUSBPIPE Pipe, WDFREQUEST Request) {
  Framework& fw = Framework::Instance();
  auto pipe = fw.Find<UsbPipeObject>(Pipe, ObjectKind::UsbPipe, "WdfUsbTargetPipeFormatRequestForAbort");
  auto request = fw.Find<kmdf::RequestObject>(Request, ObjectKind::Request, "WdfUsbTargetPipeFormatRequestForAbort");
  if (!pipe || !request) return STATUS_INVALID_HANDLE;
  if (fw.faults.formatAbort) return fw.faults.formatAbort;
  request->format = RequestFormat::PipeAbort;
  request->pipe = pipe->handle;
  request->memory = 0;
  request->buffer = nullptr;
  request->length = 0;
  request->offset = 0;
  return STATUS_SUCCESS;
}
