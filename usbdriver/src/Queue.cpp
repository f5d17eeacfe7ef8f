// Reads and writes become bulk transfers on the device's pipes; the two control codes abort one pipe.
#include "Queue.h"

#include "Device.h"
#include "Trace.h"

namespace {

typedef NTSTATUS RETRIEVE_MEMORY(WDFREQUEST Request, WDFMEMORY* Memory);
typedef NTSTATUS FORMAT_TRANSFER(WDFUSBPIPE Pipe, WDFREQUEST Request, WDFMEMORY Memory, PWDFMEMORY_OFFSET Offset);

// Sends a request formatted for the pipe; a formatting error or a refused send completes it with 0 bytes.
VOID SendToPipe(WDFREQUEST Request, WDFUSBPIPE Pipe, NTSTATUS FormatStatus,
                PFN_WDF_REQUEST_COMPLETION_ROUTINE Completion) {
  NTSTATUS status = FormatStatus;
  if (NT_SUCCESS(status)) {
    WdfRequestSetCompletionRoutine(Request, Completion, Pipe);
    if (WdfRequestSend(Request, WdfUsbTargetPipeGetIoTarget(Pipe), WDF_NO_SEND_OPTIONS)) return;
    status = WdfRequestGetStatus(Request);
  }
  TraceEvents(TRACE_LEVEL_ERROR, TRACE_QUEUE, "request not sent %!STATUS!", status);
  WdfRequestCompleteWithInformation(Request, status, 0);
}

// A read or write of the request's whole memory over the pipe.
VOID SendTransfer(WDFREQUEST Request, WDFUSBPIPE Pipe, RETRIEVE_MEMORY* Retrieve, FORMAT_TRANSFER* Format,
                  PFN_WDF_REQUEST_COMPLETION_ROUTINE Completion) {
  if (Pipe == nullptr) {
    WdfRequestCompleteWithInformation(Request, STATUS_PIPE_NOT_AVAILABLE, 0);
    return;
  }
  WDFMEMORY memory;
  NTSTATUS status = Retrieve(Request, &memory);
  if (NT_SUCCESS(status)) status = Format(Pipe, Request, memory, nullptr);
  SendToPipe(Request, Pipe, status, Completion);
}

}  // namespace

// The memory object defines the transfer size; Length is not used.
VOID EvtIoRead(WDFQUEUE Queue, WDFREQUEST Request, size_t Length) {
  UNREFERENCED_PARAMETER(Length);
  PDEVICE_CONTEXT pDeviceContext = DeviceGetContext(WdfIoQueueGetDevice(Queue));
  SendTransfer(Request, pDeviceContext->ReadPipe, WdfRequestRetrieveOutputMemory,
               WdfUsbTargetPipeFormatRequestForRead, EvtRequestReadCompletion);
}

VOID EvtIoWrite(WDFQUEUE Queue, WDFREQUEST Request, size_t Length) {
  UNREFERENCED_PARAMETER(Length);
  PDEVICE_CONTEXT pDeviceContext = DeviceGetContext(WdfIoQueueGetDevice(Queue));
  SendTransfer(Request, pDeviceContext->WritePipe, WdfRequestRetrieveInputMemory,
               WdfUsbTargetPipeFormatRequestForWrite, EvtRequestWriteCompletion);
}

VOID EvtIoDeviceControl(WDFQUEUE Queue, WDFREQUEST Request, size_t OutputBufferLength, size_t InputBufferLength,
                        ULONG IoControlCode) {
  UNREFERENCED_PARAMETER(OutputBufferLength);
  UNREFERENCED_PARAMETER(InputBufferLength);
  PDEVICE_CONTEXT pDeviceContext = DeviceGetContext(WdfIoQueueGetDevice(Queue));
  WDFUSBPIPE pipe;
  switch (IoControlCode) {
    case IOCTL_USBPUMP_ABORT_READ_PIPE:
      pipe = pDeviceContext->ReadPipe;
      break;
    case IOCTL_USBPUMP_ABORT_WRITE_PIPE:
      pipe = pDeviceContext->WritePipe;
      break;
    default:
      WdfRequestCompleteWithInformation(Request, STATUS_INVALID_DEVICE_REQUEST, 0);
      return;
  }
  if (pipe == nullptr) {
    WdfRequestCompleteWithInformation(Request, STATUS_PIPE_NOT_AVAILABLE, 0);
    return;
  }
  // An abort request carries no buffer.
  SendToPipe(Request, pipe, WdfUsbTargetPipeFormatRequestForAbort(pipe, Request), EvtRequestIoctlCompletion);
}

VOID EvtRequestReadCompletion(WDFREQUEST Request, WDFIOTARGET Target, PWDF_REQUEST_COMPLETION_PARAMS CompletionParams,
                              WDFCONTEXT Context) {
  UNREFERENCED_PARAMETER(Target);
  UNREFERENCED_PARAMETER(Context);
  PWDF_USB_REQUEST_COMPLETION_PARAMS usbCompletionParams = CompletionParams->Parameters.Usb.Completion;
  WdfRequestCompleteWithInformation(Request, CompletionParams->IoStatus.Status,
                                    usbCompletionParams->Parameters.PipeRead.Length);
}

VOID EvtRequestWriteCompletion(WDFREQUEST Request, WDFIOTARGET Target, PWDF_REQUEST_COMPLETION_PARAMS CompletionParams,
                               WDFCONTEXT Context) {
  UNREFERENCED_PARAMETER(Target);
  UNREFERENCED_PARAMETER(Context);
  PWDF_USB_REQUEST_COMPLETION_PARAMS usbCompletionParams = CompletionParams->Parameters.Usb.Completion;
  WdfRequestCompleteWithInformation(Request, CompletionParams->IoStatus.Status,
                                    usbCompletionParams->Parameters.PipeWrite.Length);
}

VOID EvtRequestIoctlCompletion(WDFREQUEST Request, WDFIOTARGET Target, PWDF_REQUEST_COMPLETION_PARAMS CompletionParams,
                               WDFCONTEXT Context) {
  UNREFERENCED_PARAMETER(Target);
  UNREFERENCED_PARAMETER(Context);
  WdfRequestCompleteWithInformation(Request, CompletionParams->IoStatus.Status, 0);
}
