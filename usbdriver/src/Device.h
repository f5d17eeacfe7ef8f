// The driver's device: its context with the USB target and the two pipes, device add and hardware preparation.
#pragma once
#include "Public.h"
#include "kmdf/Wdf.h"
#include "kmdf/WdfUsb.h"

struct DEVICE_CONTEXT {
  WDFUSBDEVICE UsbDevice;
  WDFUSBINTERFACE UsbInterface;
  WDFUSBPIPE ReadPipe;   // null when the configuration has no bulk pipe at index 1
  WDFUSBPIPE WritePipe;  // null when the configuration has no bulk pipe at index 0
};
typedef DEVICE_CONTEXT* PDEVICE_CONTEXT;

WDF_DECLARE_CONTEXT_TYPE_WITH_NAME(DEVICE_CONTEXT, DeviceGetContext)

EVT_WDF_DRIVER_DEVICE_ADD EvtDeviceAdd;
EVT_WDF_DEVICE_PREPARE_HARDWARE EvtDevicePrepareHardware;
