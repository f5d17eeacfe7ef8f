// The framework's USB target objects: the target device, its configured interface and pipes.
#pragma once
#include "kmdf/Wdf.h"

struct WDFUSBDEVICE__;
typedef WDFUSBDEVICE__* WDFUSBDEVICE;
struct WDFUSBINTERFACE__;
typedef WDFUSBINTERFACE__* WDFUSBINTERFACE;
struct WDFUSBPIPE__;
typedef WDFUSBPIPE__* WDFUSBPIPE;

typedef LONG USBD_STATUS;
#define USBD_STATUS_SUCCESS static_cast<USBD_STATUS>(0x00000000u)
#define USBD_STATUS_CANCELED static_cast<USBD_STATUS>(0xC0010000u)
#define USBD_STATUS_REQUEST_FAILED static_cast<USBD_STATUS>(0x80000500u)

enum WDF_USB_PIPE_TYPE {
  WdfUsbPipeTypeInvalid = 0,
  WdfUsbPipeTypeControl,
  WdfUsbPipeTypeIsochronous,
  WdfUsbPipeTypeBulk,
  WdfUsbPipeTypeInterrupt,
};

struct WDF_USB_PIPE_INFORMATION {
  ULONG Size;
  ULONG MaximumPacketSize;
  UCHAR EndpointAddress;
  UCHAR Interval;
  UCHAR SettingIndex;
  WDF_USB_PIPE_TYPE PipeType;
  ULONG MaximumTransferSize;
};
typedef WDF_USB_PIPE_INFORMATION* PWDF_USB_PIPE_INFORMATION;

inline VOID WDF_USB_PIPE_INFORMATION_INIT(PWDF_USB_PIPE_INFORMATION Info) {
  *Info = {};
  Info->Size = sizeof(WDF_USB_PIPE_INFORMATION);
}

enum WDF_USB_DEVICE_SELECT_CONFIG_TYPE {
  WdfUsbTargetDeviceSelectConfigTypeInvalid = 0,
  WdfUsbTargetDeviceSelectConfigTypeDeconfig,
  WdfUsbTargetDeviceSelectConfigTypeSingleInterface,
  WdfUsbTargetDeviceSelectConfigTypeMultiInterface,
};

struct WDF_USB_DEVICE_SELECT_CONFIG_PARAMS {
  ULONG Size;
  WDF_USB_DEVICE_SELECT_CONFIG_TYPE Type;
  union {
    struct {
      WDFUSBINTERFACE ConfiguredUsbInterface;  // out
      UCHAR NumberConfiguredPipes;             // out
    } SingleInterface;
  } Types;
};
typedef WDF_USB_DEVICE_SELECT_CONFIG_PARAMS* PWDF_USB_DEVICE_SELECT_CONFIG_PARAMS;

inline VOID WDF_USB_DEVICE_SELECT_CONFIG_PARAMS_INIT_SINGLE_INTERFACE(PWDF_USB_DEVICE_SELECT_CONFIG_PARAMS Params) {
  *Params = {};
  Params->Size = sizeof(WDF_USB_DEVICE_SELECT_CONFIG_PARAMS);
  Params->Type = WdfUsbTargetDeviceSelectConfigTypeSingleInterface;
}

enum WDF_USB_REQUEST_TYPE {
  WdfUsbRequestTypeInvalid = 0,
  WdfUsbRequestTypeNoFormat,
  WdfUsbRequestTypePipeWrite,
  WdfUsbRequestTypePipeRead,
  WdfUsbRequestTypePipeAbort,
};

struct WDF_USB_REQUEST_COMPLETION_PARAMS {
  USBD_STATUS UsbdStatus;
  WDF_USB_REQUEST_TYPE Type;
  union {
    struct {
      WDFMEMORY Buffer;
      size_t Length;  // bytes the pipe wrote
      size_t Offset;
    } PipeWrite;
    struct {
      WDFMEMORY Buffer;
      size_t Length;  // bytes the pipe read
      size_t Offset;
    } PipeRead;
  } Parameters;
};

NTSTATUS WdfUsbTargetDeviceCreate(WDFDEVICE Device, PWDF_OBJECT_ATTRIBUTES Attributes, WDFUSBDEVICE* UsbDevice);
// Selecting again replaces the interface and pipe objects of the previous configuration.
NTSTATUS WdfUsbTargetDeviceSelectConfig(WDFUSBDEVICE UsbDevice, PWDF_OBJECT_ATTRIBUTES PipeAttributes,
                                        PWDF_USB_DEVICE_SELECT_CONFIG_PARAMS Params);
UCHAR WdfUsbInterfaceGetNumConfiguredPipes(WDFUSBINTERFACE UsbInterface);
// Null when the interface has no usable pipe at that index; PipeInfo may be null.
WDFUSBPIPE WdfUsbInterfaceGetConfiguredPipe(WDFUSBINTERFACE UsbInterface, UCHAR PipeIndex,
                                            PWDF_USB_PIPE_INFORMATION PipeInfo);
VOID WdfUsbTargetPipeSetNoMaximumPacketSizeCheck(WDFUSBPIPE Pipe);
WDFIOTARGET WdfUsbTargetPipeGetIoTarget(WDFUSBPIPE Pipe);
// ReadMemory null: the request's own output buffer; ReadOffset null: the whole buffer.
NTSTATUS WdfUsbTargetPipeFormatRequestForRead(WDFUSBPIPE Pipe, WDFREQUEST Request, WDFMEMORY ReadMemory,
                                              PWDFMEMORY_OFFSET ReadOffset);
NTSTATUS WdfUsbTargetPipeFormatRequestForWrite(WDFUSBPIPE Pipe, WDFREQUEST Request, WDFMEMORY WriteMemory,
                                               PWDFMEMORY_OFFSET WriteOffset);
NTSTATUS WdfUsbTargetPipeFormatRequestForAbort(WDFUSBPIPE Pipe, WDFREQUEST Request);
