// usbpump-harness: lists the bulk pipes of the USB devices through libusb, or runs the driver on one device.
#include "Driver.h"
#include "kmdf/DriverHarness.h"
#include "kmdf/LibusbDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

struct DeviceId {
  uint16_t vendor = 0;
  uint16_t product = 0;
};

std::optional<DeviceId> ParseId(const char* text) {
  unsigned vendor = 0, product = 0;
  char tail = 0;
  if (std::sscanf(text, "%4x:%4x%c", &vendor, &product, &tail) != 2) return std::nullopt;
  return DeviceId{static_cast<uint16_t>(vendor), static_cast<uint16_t>(product)};
}

// The bulk pipes of the interface the driver configures, numbered as the framework numbers its pipes.
int PrintBulkPipes(libusb_device* device, const libusb_device_descriptor& d) {
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS) return 0;
  int bulk = 0;
  if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
    const libusb_interface_descriptor& iface = config->interface[0].altsetting[0];
    for (int i = 0; i < iface.bNumEndpoints; ++i) {
      const libusb_endpoint_descriptor& ep = iface.endpoint[i];
      if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
      if (bulk++ == 0)
        std::printf("Bus %03u device %03u  ID %04x:%04x\n", libusb_get_bus_number(device),
                    libusb_get_device_address(device), d.idVendor, d.idProduct);
      std::printf("  pipe %d  bulk %-3s  endpoint 0x%02x  max packet %u\n", i,
                  (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) ? "IN" : "OUT", ep.bEndpointAddress,
                  ep.wMaxPacketSize & 0x7FF);
    }
  }
  libusb_free_config_descriptor(config);
  return bulk;
}

int ListAll(libusb_device** list, ssize_t count) {
  int devices = 0;
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor d{};
    if (libusb_get_device_descriptor(list[i], &d) != LIBUSB_SUCCESS) continue;
    if (PrintBulkPipes(list[i], d) > 0) ++devices;
  }
  if (devices == 0) {
    std::printf("No USB device with bulk pipes is present.\n");
    return 2;
  }
  return 0;
}

const char* TypeName(WDF_USB_PIPE_TYPE type) {
  switch (type) {
    case WdfUsbPipeTypeBulk: return "bulk";
    case WdfUsbPipeTypeInterrupt: return "interrupt";
    case WdfUsbPipeTypeIsochronous: return "isochronous";
    default: return "control";
  }
}

// Loads the driver, adds the device through libusb and starts it, then shows the pipes it chose.
int RunDriver(libusb_context* context, libusb_device* device, const DeviceId& id) {
  kmdf::DriverHarness harness(DriverEntry);
  NTSTATUS status = harness.Load();
  if (NT_SUCCESS(status)) status = harness.AddDevice(std::make_shared<kmdf::LibusbDevice>(context, device));
  if (NT_SUCCESS(status)) status = harness.Start();
  if (!NT_SUCCESS(status)) {
    std::printf("The driver did not start on %04x:%04x: status 0x%08X.\n", id.vendor, id.product,
                static_cast<unsigned>(status));
    if (status == STATUS_ACCESS_DENIED) std::printf("This user may not open the device.\n");
    return 1;
  }
  PDEVICE_CONTEXT ctx = DeviceGetContext(harness.Device());
  std::printf("The driver started on %04x:%04x.\n", id.vendor, id.product);
  UCHAR count = WdfUsbInterfaceGetNumConfiguredPipes(ctx->UsbInterface);
  for (UCHAR i = 0; i < count; ++i) {
    WDF_USB_PIPE_INFORMATION info;
    WDF_USB_PIPE_INFORMATION_INIT(&info);
    WDFUSBPIPE pipe = WdfUsbInterfaceGetConfiguredPipe(ctx->UsbInterface, i, &info);
    if (!pipe) continue;
    const char* role = pipe == ctx->WritePipe ? "  <- write pipe" : pipe == ctx->ReadPipe ? "  <- read pipe" : "";
    std::printf("  pipe %u  %-11s %-3s  endpoint 0x%02x  max packet %u%s\n", i, TypeName(info.PipeType),
                (info.EndpointAddress & 0x80) ? "IN" : "OUT", info.EndpointAddress, info.MaximumPacketSize, role);
  }
  if (!ctx->WritePipe) std::printf("The device has no bulk pipe at index 0: writes are refused.\n");
  if (!ctx->ReadPipe) std::printf("The device has no bulk pipe at index 1: reads are refused.\n");
  harness.Unload();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<DeviceId> wanted;
  if (argc > 2 || (argc == 2 && !(wanted = ParseId(argv[1])))) {
    std::fprintf(stderr,
                 "usage: usbpump-harness [VID:PID]\n"
                 "  without an argument: lists the bulk pipes of every USB device present\n"
                 "  VID:PID (hexadecimal): runs the driver on that device and shows the pipes it chose\n");
    return 1;
  }
  libusb_context* context = nullptr;
  int error = libusb_init(&context);
  if (error != LIBUSB_SUCCESS) {
    if (wanted)
      std::printf("No USB device %04x:%04x is present", wanted->vendor, wanted->product);
    else
      std::printf("No USB device with bulk pipes is present");
    std::printf(" (USB cannot be reached here: %s).\n", libusb_strerror(static_cast<libusb_error>(error)));
    return 2;
  }
  libusb_device** list = nullptr;
  ssize_t count = libusb_get_device_list(context, &list);
  int result;
  if (!wanted) {
    result = ListAll(list, count < 0 ? 0 : count);
  } else {
    libusb_device* found = nullptr;
    for (ssize_t i = 0; i < count && !found; ++i) {
      libusb_device_descriptor d{};
      if (libusb_get_device_descriptor(list[i], &d) == LIBUSB_SUCCESS && d.idVendor == wanted->vendor &&
          d.idProduct == wanted->product)
        found = list[i];
    }
    if (found) {
      result = RunDriver(context, found, *wanted);
    } else {
      std::printf("No USB device %04x:%04x is present.\n", wanted->vendor, wanted->product);
      result = 2;
    }
  }
  if (count >= 0) libusb_free_device_list(list, 1);
  libusb_exit(context);
  return result;
}
