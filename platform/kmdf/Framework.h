// The framework's object table, its objects and the request path shared by the operations and the harness.
#pragma once
#include "kmdf/RequestRecord.h"
#include "kmdf/UsbBackend.h"
#include "kmdf/Wdf.h"
#include "kmdf/WdfUsb.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kmdf {

enum class ObjectKind { Driver, Device, Queue, Request, Memory, UsbDevice, UsbInterface, UsbPipe };

struct Object {
  explicit Object(ObjectKind k) : kind(k) {}
  virtual ~Object() = default;
  const ObjectKind kind;
  uintptr_t handle = 0;
  uintptr_t parent = 0;
  PFN_WDF_OBJECT_CONTEXT_CLEANUP cleanup = nullptr;
  PFN_WDF_OBJECT_CONTEXT_DESTROY destroy = nullptr;
  PCWDF_OBJECT_CONTEXT_TYPE_INFO contextType = nullptr;
  std::unique_ptr<std::max_align_t[]> context;
};

struct DriverObject : Object {
  DriverObject() : Object(ObjectKind::Driver) {}
  PDRIVER_OBJECT wdm = nullptr;
  WDF_DRIVER_CONFIG config{};
};

struct DeviceInterface {
  GUID classGuid{};
  std::u16string referenceString;
};

struct DeviceObject : Object {
  DeviceObject() : Object(ObjectKind::Device) {}
  std::shared_ptr<UsbBackend> usb;
  WDF_PNPPOWER_EVENT_CALLBACKS pnp{};
  std::vector<DeviceInterface> interfaces;
  uintptr_t defaultQueue = 0;
  std::mutex mutex;  // started and held
  bool started = false;
  std::vector<uintptr_t> held;  // requests that arrived while the device was not started
};

struct QueueObject : Object {
  QueueObject() : Object(ObjectKind::Queue) {}
  uintptr_t device = 0;
  WDF_IO_QUEUE_CONFIG config{};
};

struct MemoryObject : Object {
  MemoryObject() : Object(ObjectKind::Memory) {}
  uint8_t* buffer = nullptr;
  size_t length = 0;
};

enum class RequestFormat { None, PipeRead, PipeWrite, PipeAbort };

struct RequestObject : Object {
  RequestObject() : Object(ObjectKind::Request) {}
  WDF_REQUEST_TYPE type = WdfRequestTypeRead;
  std::vector<uint8_t> input;
  std::vector<uint8_t> output;
  ULONG ioControlCode = 0;
  uintptr_t device = 0;
  std::shared_ptr<RequestRecord> record;
  NTSTATUS status = STATUS_PENDING;
  std::atomic<bool> completed{false};
  RequestFormat format = RequestFormat::None;
  uintptr_t pipe = 0;
  uintptr_t memory = 0;
  uint8_t* buffer = nullptr;
  size_t length = 0;
  size_t offset = 0;
  PFN_WDF_REQUEST_COMPLETION_ROUTINE routine = nullptr;
  WDFCONTEXT routineContext = nullptr;
  WDF_USB_REQUEST_COMPLETION_PARAMS usbParams{};
  WDF_REQUEST_COMPLETION_PARAMS params{};
};

struct UsbDeviceObject : Object {
  UsbDeviceObject() : Object(ObjectKind::UsbDevice) {}
  std::shared_ptr<UsbBackend> usb;
  uintptr_t usbInterface = 0;
};

struct UsbInterfaceObject : Object {
  UsbInterfaceObject() : Object(ObjectKind::UsbInterface) {}
  std::vector<uintptr_t> pipes;  // 0: no pipe at that index
};

struct UsbPipeObject : Object {
  UsbPipeObject() : Object(ObjectKind::UsbPipe) {}
  std::shared_ptr<UsbBackend> usb;
  UsbPipeDescriptor descriptor;
  std::atomic<bool> noMaxPacketCheck{false};
};

// Failures the tests inject into the framework's own operations; 0 means the operation works.
struct FrameworkFaults {
  NTSTATUS driverCreate = 0;
  NTSTATUS deviceCreate = 0;
  NTSTATUS deviceInterfaceCreate = 0;
  NTSTATUS queueCreate = 0;
  NTSTATUS retrieveInputMemory = 0;
  NTSTATUS retrieveOutputMemory = 0;
  NTSTATUS formatRead = 0;
  NTSTATUS formatWrite = 0;
  NTSTATUS formatAbort = 0;
};

template <class T>
inline T HandleOf(uintptr_t handle) {
  return reinterpret_cast<T>(handle);
}

class Framework {
 public:
  static Framework& Instance();

  // Gives the object a handle below `parent` (0: none); `attributes` may carry cleanup and a context.
  uintptr_t Insert(std::shared_ptr<Object> object, uintptr_t parent, const WDF_OBJECT_ATTRIBUTES* attributes);
  // The live object of that kind; a stale or mistyped handle is a violation named after `operation`.
  template <class T>
  std::shared_ptr<T> Find(const void* handle, ObjectKind kind, const char* operation) {
    std::shared_ptr<Object> object = FindAny(handle, operation);
    if (object && object->kind != kind) {
      Violation(std::string(operation) + ": handle of the wrong kind");
      return nullptr;
    }
    return std::static_pointer_cast<T>(object);
  }
  std::shared_ptr<Object> FindAny(const void* handle, const char* operation);
  std::vector<std::shared_ptr<Object>> Children(uintptr_t parent, ObjectKind kind);
  // Runs the cleanup callbacks of the object and its descendants (children first), then removes them.
  void Delete(uintptr_t handle);
  size_t ObjectCount();

  void Violation(const std::string& text);
  std::vector<std::string> Violations();
  // Forgets every object, fault and violation (between harness runs).
  void Reset();

  FrameworkFaults faults;

 private:
  std::mutex mutex_;
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects_;
  uintptr_t next_ = 0x10000;
  std::vector<std::string> violations_;
};

// The request path: presentation to the default queue, completion back to the sender.
void PresentRequest(const std::shared_ptr<RequestObject>& request);
void CompleteRequest(const std::shared_ptr<RequestObject>& request, NTSTATUS status, ULONG_PTR information);
// Dispatches the requests held while the device was stopped, or completes them cancelled.
void ReleaseHeldRequests(DeviceObject& device, bool dispatch);
// Cancels the pending transfers of every configured pipe below the USB device and waits for them.
void AbortAllPipes(uintptr_t usbDevice);

}  // namespace kmdf

struct WDFDEVICE_INIT {
  std::shared_ptr<kmdf::UsbBackend> usb;
  WDF_PNPPOWER_EVENT_CALLBACKS pnp{};
  uintptr_t driver = 0;
  uintptr_t device = 0;  // set by WdfDeviceCreate
};
