// Device add and hardware preparation: the device, its interface and queue, the USB target and the pipe choice.
#include "Device.h"

#include "Queue.h"
#include "Trace.h"

NTSTATUS EvtDeviceAdd(WDFDRIVER Driver, PWDFDEVICE_INIT DeviceInit) {
  UNREFERENCED_PARAMETER(Driver);
  PAGED_CODE();

  WDF_PNPPOWER_EVENT_CALLBACKS pnpPowerCallbacks;
  WDF_PNPPOWER_EVENT_CALLBACKS_INIT(&pnpPowerCallbacks);
  pnpPowerCallbacks.EvtDevicePrepareHardware = EvtDevicePrepareHardware;
  WdfDeviceInitSetPnpPowerEventCallbacks(DeviceInit, &pnpPowerCallbacks);

  WDF_OBJECT_ATTRIBUTES deviceAttributes;
  WDF_OBJECT_ATTRIBUTES_INIT_CONTEXT_TYPE(&deviceAttributes, DEVICE_CONTEXT);
  WDFDEVICE device;
  NTSTATUS status = WdfDeviceCreate(&DeviceInit, &deviceAttributes, &device);
  if (!NT_SUCCESS(status)) {
    TraceEvents(TRACE_LEVEL_ERROR, TRACE_DEVICE, "WdfDeviceCreate failed %!STATUS!", status);
    return status;
  }

  status = WdfDeviceCreateDeviceInterface(device, &GUID_DEVINTERFACE_USBPUMP, nullptr);
  if (!NT_SUCCESS(status)) {
    TraceEvents(TRACE_LEVEL_ERROR, TRACE_DEVICE, "WdfDeviceCreateDeviceInterface failed %!STATUS!", status);
    return status;
  }

  // Parallel dispatch, power managed by the framework's default, no zero-length requests.
  WDF_IO_QUEUE_CONFIG ioQueueConfig;
  WDF_IO_QUEUE_CONFIG_INIT_DEFAULT_QUEUE(&ioQueueConfig, WdfIoQueueDispatchParallel);
  ioQueueConfig.EvtIoRead = EvtIoRead;
  ioQueueConfig.EvtIoWrite = EvtIoWrite;
  ioQueueConfig.EvtIoDeviceControl = EvtIoDeviceControl;
  WDFQUEUE queue;
  status = WdfIoQueueCreate(device, &ioQueueConfig, WDF_NO_OBJECT_ATTRIBUTES, &queue);
  if (!NT_SUCCESS(status)) TraceEvents(TRACE_LEVEL_ERROR, TRACE_DEVICE, "WdfIoQueueCreate failed %!STATUS!", status);
  return status;
}

NTSTATUS EvtDevicePrepareHardware(WDFDEVICE Device, WDFCMRESLIST ResourceList, WDFCMRESLIST ResourceListTranslated) {
  UNREFERENCED_PARAMETER(ResourceList);
  UNREFERENCED_PARAMETER(ResourceListTranslated);
  PAGED_CODE();

  PDEVICE_CONTEXT pDeviceContext = DeviceGetContext(Device);
  NTSTATUS status;

  // A restart keeps the target device of the first start.
  if (pDeviceContext->UsbDevice == nullptr) {
    status = WdfUsbTargetDeviceCreate(Device, WDF_NO_OBJECT_ATTRIBUTES, &pDeviceContext->UsbDevice);
    if (!NT_SUCCESS(status)) {
      TraceEvents(TRACE_LEVEL_ERROR, TRACE_DEVICE, "WdfUsbTargetDeviceCreate failed %!STATUS!", status);
      return status;
    }
  }

  // Selecting the configuration again ends the pipes of the earlier one, whatever the new one holds.
  pDeviceContext->ReadPipe = nullptr;
  pDeviceContext->WritePipe = nullptr;

  WDF_USB_DEVICE_SELECT_CONFIG_PARAMS configParams;
  WDF_USB_DEVICE_SELECT_CONFIG_PARAMS_INIT_SINGLE_INTERFACE(&configParams);
  status = WdfUsbTargetDeviceSelectConfig(pDeviceContext->UsbDevice, WDF_NO_OBJECT_ATTRIBUTES, &configParams);
  if (!NT_SUCCESS(status)) {
    TraceEvents(TRACE_LEVEL_ERROR, TRACE_DEVICE, "WdfUsbTargetDeviceSelectConfig failed %!STATUS!", status);
    return status;
  }

  pDeviceContext->UsbInterface = configParams.Types.SingleInterface.ConfiguredUsbInterface;
  if (pDeviceContext->UsbInterface == nullptr) return STATUS_INSTANCE_NOT_AVAILABLE;

  // The pipes are chosen by index, not by endpoint direction: bulk pipe 0 writes, bulk pipe 1 reads.
  UCHAR numberConfiguredPipes = WdfUsbInterfaceGetNumConfiguredPipes(pDeviceContext->UsbInterface);
  for (UCHAR index = 0; index < numberConfiguredPipes; index++) {
    WDF_USB_PIPE_INFORMATION pipeInfo;
    WDF_USB_PIPE_INFORMATION_INIT(&pipeInfo);
    WDFUSBPIPE pipe = WdfUsbInterfaceGetConfiguredPipe(pDeviceContext->UsbInterface, index, &pipeInfo);
    if (pipe == nullptr) return STATUS_PIPE_NOT_AVAILABLE;
    if (pipeInfo.PipeType != WdfUsbPipeTypeBulk) continue;
    if (index == 1) {
      pDeviceContext->ReadPipe = pipe;
      WdfUsbTargetPipeSetNoMaximumPacketSizeCheck(pipe);
    } else if (index == 0) {
      pDeviceContext->WritePipe = pipe;
      WdfUsbTargetPipeSetNoMaximumPacketSizeCheck(pipe);
    }
  }
  return status;
}
