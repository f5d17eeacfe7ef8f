// Requests: presentation to the default queue, memory, sending to a pipe, completion routines and completion.
#include "kmdf/Framework.h"

using kmdf::Framework;
using kmdf::ObjectKind;
using kmdf::RequestFormat;
using kmdf::RequestObject;

namespace kmdf {

namespace {

std::shared_ptr<RequestObject> FindRequest(WDFREQUEST request, const char* operation) {
  return Framework::Instance().Find<RequestObject>(request, ObjectKind::Request, operation);
}

void Dispatch(const std::shared_ptr<RequestObject>& request, const QueueObject& queue) {
  const WDF_IO_QUEUE_CONFIG& config = queue.config;
  WDFQUEUE q = HandleOf<WDFQUEUE>(queue.handle);
  WDFREQUEST r = HandleOf<WDFREQUEST>(request->handle);
  size_t length = request->type == WdfRequestTypeRead ? request->output.size() : request->input.size();
  switch (request->type) {
    case WdfRequestTypeRead:
    case WdfRequestTypeWrite: {
      // A queue that does not take zero-length transfers completes them itself.
      if (length == 0 && !config.AllowZeroLengthRequests) return CompleteRequest(request, STATUS_SUCCESS, 0);
      auto callback = request->type == WdfRequestTypeRead ? config.EvtIoRead : config.EvtIoWrite;
      if (callback) return callback(q, r, length);
      break;
    }
    case WdfRequestTypeDeviceControl:
      if (config.EvtIoDeviceControl)
        return config.EvtIoDeviceControl(q, r, request->output.size(), request->input.size(), request->ioControlCode);
      break;
    default:
      break;
  }
  if (config.EvtIoDefault) return config.EvtIoDefault(q, r);
  CompleteRequest(request, STATUS_INVALID_DEVICE_REQUEST, 0);
}

// Completion of a transfer or abort that the pipe finished: the completion routine, else plain completion.
void PipeDone(uintptr_t handle, NTSTATUS status, size_t transferred) {
  auto request = Framework::Instance().Find<RequestObject>(HandleOf<WDFREQUEST>(handle), ObjectKind::Request,
                                                            "pipe completion");
  if (!request) return;
  request->status = status;
  WDF_USB_REQUEST_COMPLETION_PARAMS& usb = request->usbParams;
  usb = {};
  usb.UsbdStatus = NT_SUCCESS(status) ? USBD_STATUS_SUCCESS
                   : status == STATUS_CANCELLED ? USBD_STATUS_CANCELED
                                                : USBD_STATUS_REQUEST_FAILED;
  if (request->format == RequestFormat::PipeRead) {
    usb.Type = WdfUsbRequestTypePipeRead;
    usb.Parameters.PipeRead.Buffer = HandleOf<WDFMEMORY>(request->memory);
    usb.Parameters.PipeRead.Length = transferred;
    usb.Parameters.PipeRead.Offset = request->offset;
  } else if (request->format == RequestFormat::PipeWrite) {
    usb.Type = WdfUsbRequestTypePipeWrite;
    usb.Parameters.PipeWrite.Buffer = HandleOf<WDFMEMORY>(request->memory);
    usb.Parameters.PipeWrite.Length = transferred;
    usb.Parameters.PipeWrite.Offset = request->offset;
  } else {
    usb.Type = WdfUsbRequestTypePipeAbort;
    transferred = 0;
  }
  WDF_REQUEST_COMPLETION_PARAMS& params = request->params;
  params = {};
  params.Size = sizeof(params);
  params.Type = WdfRequestTypeUsb;
  params.IoStatus.Status = status;
  params.IoStatus.Information = transferred;
  params.Parameters.Usb.Completion = &usb;
  if (request->routine) {
    request->routine(HandleOf<WDFREQUEST>(handle), HandleOf<WDFIOTARGET>(request->pipe), &params,
                     request->routineContext);
  } else {
    CompleteRequest(request, status, transferred);
  }
}

}  // namespace

void PresentRequest(const std::shared_ptr<RequestObject>& request) {
  Framework& fw = Framework::Instance();
  auto device = fw.Find<DeviceObject>(HandleOf<WDFDEVICE>(request->device), ObjectKind::Device, "present request");
  std::shared_ptr<QueueObject> queue;
  if (device && device->defaultQueue)
    queue = fw.Find<QueueObject>(HandleOf<WDFQUEUE>(device->defaultQueue), ObjectKind::Queue, "present request");
  if (!queue) return CompleteRequest(request, STATUS_INVALID_DEVICE_REQUEST, 0);
  {
    // A power-managed queue holds its requests until the device has started.
    std::lock_guard lock(device->mutex);
    if (!device->started) {
      device->held.push_back(request->handle);
      return;
    }
  }
  Dispatch(request, *queue);
}

void ReleaseHeldRequests(DeviceObject& device, bool dispatch) {
  std::vector<uintptr_t> held;
  {
    std::lock_guard lock(device.mutex);
    held.swap(device.held);
  }
  Framework& fw = Framework::Instance();
  for (uintptr_t handle : held) {
    auto request = fw.Find<RequestObject>(HandleOf<WDFREQUEST>(handle), ObjectKind::Request, "held request");
    if (!request) continue;
    if (dispatch)
      PresentRequest(request);
    else
      CompleteRequest(request, STATUS_CANCELLED, 0);
  }
}

void CompleteRequest(const std::shared_ptr<RequestObject>& request, NTSTATUS status, ULONG_PTR information) {
  Framework& fw = Framework::Instance();
  if (request->completed.exchange(true)) {
    fw.Violation("WdfRequestCompleteWithInformation: request completed twice");
    return;
  }
  std::vector<uint8_t> data;
  if (request->type != WdfRequestTypeWrite) {
    data = request->output;
    data.resize(std::min<size_t>(information, data.size()));
  }
  std::shared_ptr<RequestRecord> record = request->record;
  fw.Delete(request->handle);
  if (record) record->Finish(status, information, std::move(data));
}

}  // namespace kmdf

namespace {

NTSTATUS RetrieveMemory(WDFREQUEST Request, WDFMEMORY* Memory, bool output) {
  Framework& fw = Framework::Instance();
  auto request =
      kmdf::FindRequest(Request, output ? "WdfRequestRetrieveOutputMemory" : "WdfRequestRetrieveInputMemory");
  if (!request || !Memory) return STATUS_INVALID_PARAMETER;
  NTSTATUS fault = output ? fw.faults.retrieveOutputMemory : fw.faults.retrieveInputMemory;
  if (fault) return fault;
  std::vector<uint8_t>& buffer = output ? request->output : request->input;
  if (buffer.empty()) return STATUS_BUFFER_TOO_SMALL;
  auto memory = std::make_shared<kmdf::MemoryObject>();
  memory->buffer = buffer.data();
  memory->length = buffer.size();
  *Memory = kmdf::HandleOf<WDFMEMORY>(fw.Insert(memory, request->handle, nullptr));
  return STATUS_SUCCESS;
}

}  // namespace

NTSTATUS WdfRequestRetrieveOutputMemory(WDFREQUEST Request, WDFMEMORY* Memory) {
  return RetrieveMemory(Request, Memory, true);
}

NTSTATUS WdfRequestRetrieveInputMemory(WDFREQUEST Request, WDFMEMORY* Memory) {
  return RetrieveMemory(Request, Memory, false);
}

VOID WdfRequestSetCompletionRoutine(WDFREQUEST Request, PFN_WDF_REQUEST_COMPLETION_ROUTINE CompletionRoutine,
                                    WDFCONTEXT CompletionContext) {
  auto request = kmdf::FindRequest(Request, "WdfRequestSetCompletionRoutine");
  if (!request) return;
  request->routine = CompletionRoutine;
  request->routineContext = CompletionContext;
}

BOOLEAN WdfRequestSend(WDFREQUEST Request, WDFIOTARGET Target, PWDF_REQUEST_SEND_OPTIONS Options) {
  UNREFERENCED_PARAMETER(Options);
  Framework& fw = Framework::Instance();
  auto request = kmdf::FindRequest(Request, "WdfRequestSend");
  if (!request) return FALSE;
  auto pipe = fw.Find<kmdf::UsbPipeObject>(Target, ObjectKind::UsbPipe, "WdfRequestSend");
  if (!pipe || request->format == RequestFormat::None || pipe->handle != request->pipe) {
    request->status = STATUS_INVALID_DEVICE_REQUEST;
    return FALSE;
  }
  // After a successful start the request belongs to the pipe until its completion.
  request->status = STATUS_PENDING;
  uintptr_t handle = request->handle;
  NTSTATUS started;
  if (request->format == RequestFormat::PipeAbort) {
    started = pipe->usb->Abort(pipe->descriptor, [handle](NTSTATUS status) { kmdf::PipeDone(handle, status, 0); });
  } else {
    started = pipe->usb->Submit(pipe->descriptor, request->buffer, request->length,
                                [handle](NTSTATUS status, size_t n) { kmdf::PipeDone(handle, status, n); });
  }
  if (NT_SUCCESS(started)) return TRUE;
  request->status = started;
  return FALSE;
}

NTSTATUS WdfRequestGetStatus(WDFREQUEST Request) {
  auto request = kmdf::FindRequest(Request, "WdfRequestGetStatus");
  return request ? request->status : STATUS_INVALID_HANDLE;
}

VOID WdfRequestCompleteWithInformation(WDFREQUEST Request, NTSTATUS Status, ULONG_PTR Information) {
  auto request = kmdf::FindRequest(Request, "WdfRequestCompleteWithInformation");
  if (request) kmdf::CompleteRequest(request, Status, Information);
}
