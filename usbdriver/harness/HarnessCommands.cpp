// usbpump-harness's commands: the bulk pipes of the USB devices through libusb, or the driver on one device with a
// pipe listing, a write from a file, a read and an abort request.
#include "HarnessCommands.h"

#include "Driver.h"
#include "kmdf/DriverHarness.h"
#include "kmdf/LibusbDevice.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

namespace usbpump {

namespace {

// Printed to the error stream when there are more than four arguments or Parse refuses them. The
// forms listed here have to stay in step with the branches of Parse.
constexpr const char* kUsage =
    "usage: usbpump-harness [VID:PID [write FILE | read N [FILE] | abort read|write]]\n"
    "  without an argument: lists the bulk pipes of every USB device present\n"
    "  VID:PID (hexadecimal): runs the driver on that device and shows the pipes it chose\n"
    "  VID:PID write FILE: writes the bytes of FILE through the driver's write pipe\n"
    "  VID:PID read N [FILE]: reads up to N bytes through the read pipe, shown in hexadecimal or saved in FILE\n"
    "  VID:PID abort read|write: sends the driver's abort request for that pipe\n";

struct DeviceId {
  uint16_t vendor = 0;
  uint16_t product = 0;
};

enum class Command { Pipes, Write, Read, AbortRead, AbortWrite };

// The defaults describe a bare VID:PID, which only shows the pipes. An empty `file` on a read
// means the bytes are printed in hexadecimal, and `count` is set by a read alone.
struct Request {
  DeviceId id;
  Command command = Command::Pipes;
  std::string file;
  size_t count = 0;
};

// Takes unsigned values only, so a format may hold up to three conversions such as %u, %x or %X.
// Surplus arguments are ignored, and text beyond 127 characters is cut off.
std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string IdText(const DeviceId& id) { return Format("%04x:%04x", id.vendor, id.product); }

std::optional<DeviceId> ParseId(const std::string& text) {
  unsigned vendor = 0, product = 0;
  char tail = 0;
  // The trailing %c detects leftover text: "1234:5678" converts two items, "1234:5678x" three and
  // "1234" one, so only exactly two is accepted. The width of 4 keeps each value within 16 bits,
  // which makes the casts below lossless.
  if (std::sscanf(text.c_str(), "%4x:%4x%c", &vendor, &product, &tail) != 2) return std::nullopt;
  return DeviceId{static_cast<uint16_t>(vendor), static_cast<uint16_t>(product)};
}

std::optional<size_t> ParseCount(const std::string& text, size_t max) {
  // std::stoul alone would accept a sign, leading blanks or trailing text, so "-1" and "12k" are
  // turned away here. Ten digits always fit a 64-bit unsigned long.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  size_t n = std::stoul(text);
  if (n == 0 || n > max) return std::nullopt;
  return n;
}

// Reads args[0] unchecked, so the caller must pass at least one argument. An empty result makes
// the caller print the usage text; only a bad byte count writes a reason of its own first.
std::optional<Request> Parse(const std::vector<std::string>& args, const HarnessLimits& limits, std::ostream& err) {
  Request r;
  std::optional<DeviceId> id = ParseId(args[0]);
  if (!id) return std::nullopt;
  r.id = *id;
  if (args.size() == 1) return r;
  const std::string& verb = args[1];
  // The number of arguments is part of each match, so a missing file name or a surplus word falls
  // through to the last branch and is refused.
  if (verb == "write" && args.size() == 3) {
    r.command = Command::Write;
    r.file = args[2];
  } else if (verb == "read" && (args.size() == 3 || args.size() == 4)) {
    std::optional<size_t> n = ParseCount(args[2], limits.maxTransfer);
    if (!n) {
      err << "The byte count of a read is a number from 1 to " << limits.maxTransfer << ".\n";
      return std::nullopt;
    }
    r.command = Command::Read;
    r.count = *n;
    if (args.size() == 4) r.file = args[3];
  } else if (verb == "abort" && args.size() == 3 && (args[2] == "read" || args[2] == "write")) {
    r.command = args[2] == "read" ? Command::AbortRead : Command::AbortWrite;
  } else {
    return std::nullopt;
  }
  return r;
}

// The number is always shown, so a status missing from the table can still be identified.
// STATUS_CANCELLED gives "0xC0000120 (cancelled)".
std::string StatusText(NTSTATUS status) {
  struct Name {
    NTSTATUS status;
    const char* text;
  };
  static const Name names[] = {
      {STATUS_SUCCESS, "success"},
      {STATUS_CANCELLED, "cancelled"},
      {STATUS_DEVICE_NOT_CONNECTED, "device not connected"},
      {STATUS_DEVICE_BUSY, "device busy"},
      {STATUS_PIPE_NOT_AVAILABLE, "pipe not available"},
      {STATUS_ACCESS_DENIED, "access denied"},
      {STATUS_UNSUCCESSFUL, "unsuccessful"},
      {STATUS_DEVICE_DATA_ERROR, "device data error"},
      {STATUS_IO_TIMEOUT, "timeout"},
      {STATUS_INVALID_DEVICE_REQUEST, "invalid device request"},
      {STATUS_INVALID_BUFFER_SIZE, "invalid buffer size"},
      {STATUS_NO_SUCH_DEVICE, "no such device"},
      {STATUS_INSUFFICIENT_RESOURCES, "insufficient resources"},
      {STATUS_INVALID_PARAMETER, "invalid parameter"},
      {STATUS_NOT_SUPPORTED, "not supported"},
      {STATUS_INSTANCE_NOT_AVAILABLE, "interface not available"},
  };
  std::string text = Format("0x%08X", static_cast<unsigned>(status));
  for (const Name& n : names) {
    if (n.status == status) return text + " (" + n.text + ")";
  }
  return text;
}

// The bulk pipes of the interface the driver configures, numbered as the framework numbers its pipes.
int PrintBulkPipes(libusb_device* device, const libusb_device_descriptor& d, std::ostream& out) {
  libusb_config_descriptor* config = nullptr;
  // An unconfigured device has no active descriptor and counts as one without bulk pipes. Nothing
  // has been allocated at this point, so there is nothing to free.
  if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS) return 0;
  int bulk = 0;
  if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
    const libusb_interface_descriptor& iface = config->interface[0].altsetting[0];
    for (int i = 0; i < iface.bNumEndpoints; ++i) {
      const libusb_endpoint_descriptor& ep = iface.endpoint[i];
      // Skipped endpoints still advance `i`, so the printed number is the endpoint's index in the
      // interface and not a count of bulk pipes. An interrupt endpoint followed by two bulk ones
      // lists pipes 1 and 2.
      if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
      // The heading waits for the first bulk endpoint, so a device without any prints nothing at
      // all.
      if (bulk++ == 0)
        out << Format("Bus %03u device %03u  ID ", libusb_get_bus_number(device), libusb_get_device_address(device))
            << IdText({d.idVendor, d.idProduct}) << "  interface " << unsigned(iface.bInterfaceNumber) << "\n";
      char line[96];
      // Bits 0 to 10 of wMaxPacketSize hold the packet size; the mask drops the bits above them,
      // which have another meaning.
      std::snprintf(line, sizeof line, "  pipe %d  bulk %-3s  endpoint 0x%02x  max packet %u\n", i,
                    (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) ? "IN" : "OUT", ep.bEndpointAddress,
                    unsigned(ep.wMaxPacketSize & 0x7FF));
      out << line;
    }
  }
  // `iface` and `ep` refer into this descriptor, so it is freed only after the loop is done with
  // them.
  libusb_free_config_descriptor(config);
  return bulk;
}

// Returns 2 when there is nothing to list, the same result RunHarness gives for a device that is
// not present. A device whose descriptor cannot be read is passed over.
int ListAll(libusb_device** list, ssize_t count, std::ostream& out) {
  int devices = 0;
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor d{};
    if (libusb_get_device_descriptor(list[i], &d) != LIBUSB_SUCCESS) continue;
    if (PrintBulkPipes(list[i], d, out) > 0) ++devices;
  }
  if (devices == 0) {
    out << "No USB device with bulk pipes is present.\n";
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

// Reads the pipe handles from the driver's own device context, so the driver must have been
// started; RunDriver gets here only after Start succeeded.
void PrintPipes(kmdf::DriverHarness& harness, std::ostream& out) {
  PDEVICE_CONTEXT ctx = DeviceGetContext(harness.Device());
  UCHAR count = WdfUsbInterfaceGetNumConfiguredPipes(ctx->UsbInterface);
  for (UCHAR i = 0; i < count; ++i) {
    WDF_USB_PIPE_INFORMATION info;
    WDF_USB_PIPE_INFORMATION_INIT(&info);
    WDFUSBPIPE pipe = WdfUsbInterfaceGetConfiguredPipe(ctx->UsbInterface, i, &info);
    if (!pipe) continue;
    const char* role = pipe == ctx->WritePipe ? "  <- write pipe" : pipe == ctx->ReadPipe ? "  <- read pipe" : "";
    char line[128];
    // Bit 7 of the endpoint address gives the direction: 0x81 is IN, 0x02 is OUT.
    std::snprintf(line, sizeof line, "  pipe %u  %-11s %-3s  endpoint 0x%02x  max packet %u%s\n", unsigned(i),
                  TypeName(info.PipeType), (info.EndpointAddress & 0x80) ? "IN" : "OUT", info.EndpointAddress,
                  unsigned(info.MaximumPacketSize), role);
    out << line;
  }
  if (!ctx->WritePipe) out << "The device has no bulk pipe at index 0: writes are refused.\n";
  if (!ctx->ReadPipe) out << "The device has no bulk pipe at index 1: reads are refused.\n";
}

// Twenty bytes give a row at 000000 with 16 values and one at 000010 with 4. Empty data prints
// nothing.
void PrintHex(const std::vector<uint8_t>& bytes, std::ostream& out) {
  for (size_t at = 0; at < bytes.size(); at += 16) {
    out << Format("  %06x ", unsigned(at));
    for (size_t i = at; i < bytes.size() && i < at + 16; ++i) out << Format(" %02x", bytes[i]);
    out << "\n";
  }
}

// An empty result means the reason has already been printed. An empty file is no failure: it
// returns an empty vector.
std::optional<std::vector<uint8_t>> Slurp(const std::string& path, size_t max, std::ostream& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out << "Cannot open " << path << ": " << std::strerror(errno) << ".\n";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  char block[65536];
  // The last, short block makes read() fail yet still delivers bytes, hence the test of gcount().
  // A file of 70000 bytes arrives as 65536, then 4464, then 0, which ends the loop.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    bytes.insert(bytes.end(), block, block + in.gcount());
    // Checked after each block, so an oversized file is given up early instead of being loaded
    // whole.
    if (bytes.size() > max) {
      out << path << " is larger than " << max << " bytes, more than one write may carry.\n";
      return std::nullopt;
    }
  }
  // Reaching the end sets only the eof and fail bits; the bad bit marks a real read error.
  if (in.bad()) {
    out << "Cannot read " << path << ".\n";
    return std::nullopt;
  }
  return bytes;
}

// Waits for the request; one that the device leaves unanswered is aborted, so that it completes cancelled.
void Await(kmdf::DriverHarness& harness, const std::shared_ptr<kmdf::RequestRecord>& record, ULONG abortCode,
           const char* what, const HarnessLimits& limits, std::ostream& out) {
  // `abortCode` must name the pipe that `record` is waiting on, or the abort would leave that
  // request pending.
  if (record->WaitCompleted(limits.answer)) return;
  out << "The device did not answer the " << what << " within " << limits.answer.count() << " ms; aborting it.\n";
  auto abort = harness.DeviceControl(abortCode);
  abort->WaitCompleted(limits.abort);
  // This wait is bounded too, so the request may still be pending on return. Callers therefore
  // check Completed() before they read its status or data.
  record->WaitCompleted(limits.abort);
}

// Leaving the switch by `break` means a request never completed, and ends in the message and
// result 1 at the bottom. Completed requests return from inside their case, with 0 only for a
// success status.
int RunCommand(kmdf::DriverHarness& harness, const Request& r, const HarnessLimits& limits, std::ostream& out) {
  std::shared_ptr<kmdf::RequestRecord> record;
  switch (r.command) {
    case Command::Pipes:
      PrintPipes(harness, out);
      return 0;
    case Command::Write: {
      std::optional<std::vector<uint8_t>> bytes = Slurp(r.file, limits.maxTransfer, out);
      if (!bytes) return 1;
      record = harness.Write(*bytes);
      Await(harness, record, IOCTL_USBPUMP_ABORT_WRITE_PIPE, "write", limits, out);
      if (!record->Completed()) break;
      out << "Wrote " << record->Information() << " of " << bytes->size()
          << " bytes: status " << StatusText(record->Status()) << ".\n";
      return NT_SUCCESS(record->Status()) ? 0 : 1;
    }
    case Command::Read: {
      record = harness.Read(r.count);
      Await(harness, record, IOCTL_USBPUMP_ABORT_READ_PIPE, "read", limits, out);
      if (!record->Completed()) break;
      // Whatever arrived is shown or saved even when the status is a failure, as after an abort;
      // the return value still reports that failure.
      std::vector<uint8_t> data = record->Data();
      out << "Read " << data.size() << " bytes: status " << StatusText(record->Status()) << ".\n";
      if (r.file.empty()) {
        PrintHex(data, out);
      } else {
        std::ofstream file(r.file, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        // Closing flushes the buffered bytes, so the check below catches a late write error as
        // well as a file that could not be opened.
        file.close();
        if (!file) {
          out << "Cannot write " << r.file << ": " << std::strerror(errno) << ".\n";
          return 1;
        }
        out << "Saved in " << r.file << ".\n";
      }
      return NT_SUCCESS(record->Status()) ? 0 : 1;
    }
    case Command::AbortRead:
    case Command::AbortWrite: {
      bool read = r.command == Command::AbortRead;
      record = harness.DeviceControl(read ? IOCTL_USBPUMP_ABORT_READ_PIPE : IOCTL_USBPUMP_ABORT_WRITE_PIPE);
      // An abort request gets a single bounded wait and not Await, which would answer silence with
      // yet another abort.
      if (!record->WaitCompleted(limits.abort)) break;
      out << "Abort of the " << (read ? "read" : "write") << " pipe: status " << StatusText(record->Status())
          << ".\n";
      return NT_SUCCESS(record->Status()) ? 0 : 1;
    }
  }
  out << "The device does not answer.\n";
  return 1;
}

// Loads the driver, adds the device through libusb and starts it, then carries out the command.
int RunDriver(libusb_context* context, libusb_device* device, const Request& r, const HarnessLimits& limits,
              std::ostream& out) {
  kmdf::DriverHarness harness(DriverEntry);
  // Kept in a shared pointer here so that the device object can still be asked for its problem
  // text after a failed start.
  auto usb = std::make_shared<kmdf::LibusbDevice>(context, device);
  NTSTATUS status = harness.Load();
  // Each step runs only if the one before it succeeded, so `status` holds the first failure.
  if (NT_SUCCESS(status)) status = harness.AddDevice(usb);
  if (NT_SUCCESS(status)) status = harness.Start();
  if (!NT_SUCCESS(status)) {
    out << "The driver did not start on " << IdText(r.id) << ": status " << StatusText(status) << ".\n";
    std::string problem = usb->Problem();
    if (!problem.empty()) out << problem << "\n";
    if (status == STATUS_ACCESS_DENIED)
      out << Format("This user may not open the device node /dev/bus/usb/%03u/%03u.\n",
                    libusb_get_bus_number(device), libusb_get_device_address(device));
    return 1;
  }
  out << "The driver started on " << IdText(r.id) << ".\n";
  int result = RunCommand(harness, r, limits, out);
  harness.Unload();
  return result;
}

}  // namespace

// Returns 0 on success, 1 for wrong arguments or a failed command, and 2 when USB cannot be
// reached or no suitable device is present.
int RunHarness(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const HarnessLimits& limits) {
  std::optional<Request> request;
  // Parse runs only when there are arguments, and its result is stored within the condition. Past
  // this check an empty `request` can only mean that no argument was given, which selects the
  // listing.
  if (args.size() > 4 || (!args.empty() && !(request = Parse(args, limits, err)))) {
    err << kUsage;
    return 1;
  }
  libusb_context* context = nullptr;
  int error = libusb_init(&context);
  if (error != LIBUSB_SUCCESS) {
    out << (request ? "No USB device " + IdText(request->id) + " is present" : "No USB device with bulk pipes is present")
        << " (USB cannot be reached here: " << libusb_strerror(static_cast<libusb_error>(error)) << ").\n";
    return 2;
  }
  libusb_device** list = nullptr;
  ssize_t count = libusb_get_device_list(context, &list);
  int result;
  if (!request) {
    // A negative count is a libusb error code; it is treated as an empty list.
    result = ListAll(list, count < 0 ? 0 : count, out);
  } else {
    libusb_device* found = nullptr;
    // Stops at the first match, so of two devices with the same ID the one earlier in the list is
    // used.
    for (ssize_t i = 0; i < count && !found; ++i) {
      libusb_device_descriptor d{};
      if (libusb_get_device_descriptor(list[i], &d) == LIBUSB_SUCCESS && d.idVendor == request->id.vendor &&
          d.idProduct == request->id.product)
        found = list[i];
    }
    if (found) {
      result = RunDriver(context, found, *request, limits, out);
    } else {
      out << "No USB device " << IdText(request->id) << " is present.\n";
      result = 2;
    }
  }
  // The 1 also drops the list's references to its devices. `found` is borrowed from the list, so
  // this has to come after RunDriver, and the context goes last because the devices belong to it.
  if (count >= 0) libusb_free_device_list(list, 1);
  libusb_exit(context);
  return result;
}

}  // namespace usbpump
