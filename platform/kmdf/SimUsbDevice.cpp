// A simulated USB device for the framework's tests.
#include "kmdf/SimUsbDevice.h"

#include <algorithm>
#include <cstring>

namespace kmdf {

namespace {

UsbPipeDescriptor Pipe(UsbPipeKind kind, uint8_t endpoint, uint16_t maxPacket) {
  UsbPipeDescriptor d;
  d.kind = kind;
  d.endpointAddress = endpoint;
  d.maxPacketSize = maxPacket;
  return d;
}

}  // namespace

UsbPipeDescriptor BulkIn(uint8_t endpoint, uint16_t maxPacket) {
  return Pipe(UsbPipeKind::Bulk, endpoint | 0x80, maxPacket);
}
UsbPipeDescriptor BulkOut(uint8_t endpoint, uint16_t maxPacket) {
  return Pipe(UsbPipeKind::Bulk, endpoint & 0x7F, maxPacket);
}
UsbPipeDescriptor InterruptIn(uint8_t endpoint, uint16_t maxPacket) {
  return Pipe(UsbPipeKind::Interrupt, endpoint | 0x80, maxPacket);
}
UsbPipeDescriptor IsochronousIn(uint8_t endpoint, uint16_t maxPacket) {
  return Pipe(UsbPipeKind::Isochronous, endpoint | 0x80, maxPacket);
}

SimUsbDevice::SimUsbDevice(std::vector<UsbPipeDescriptor> pipes) : pipes_(std::move(pipes)) {}

void SimUsbDevice::SetPipes(std::vector<UsbPipeDescriptor> pipes) {
  std::lock_guard lock(mutex_);
  pipes_ = std::move(pipes);
}

void SimUsbDevice::FailOpen(NTSTATUS status) {
  std::lock_guard lock(mutex_);
  failOpen_ = status;
}

void SimUsbDevice::FailSelectConfig(NTSTATUS status) {
  std::lock_guard lock(mutex_);
  failSelect_ = status;
}

void SimUsbDevice::DeliverNoInterface(bool on) {
  std::lock_guard lock(mutex_);
  noInterface_ = on;
}

void SimUsbDevice::DropPipe(size_t index) {
  std::lock_guard lock(mutex_);
  dropped_.insert(index);
}

void SimUsbDevice::RefuseTransfers(NTSTATUS status) {
  std::lock_guard lock(mutex_);
  refuse_ = status;
}

void SimUsbDevice::QueueReadData(uint8_t endpoint, const std::vector<uint8_t>& bytes) {
  std::lock_guard lock(mutex_);
  auto& queue = readData_[endpoint];
  queue.insert(queue.end(), bytes.begin(), bytes.end());
}

size_t SimUsbDevice::Pending(uint8_t endpoint) const {
  std::lock_guard lock(mutex_);
  auto it = pending_.find(endpoint);
  return it == pending_.end() ? 0 : it->second.size();
}

bool SimUsbDevice::CompleteNext(uint8_t endpoint) { return Finish(endpoint, std::nullopt); }

bool SimUsbDevice::CompleteNext(uint8_t endpoint, NTSTATUS status, size_t transferred) {
  return Finish(endpoint, std::make_pair(status, transferred));
}

bool SimUsbDevice::Finish(uint8_t endpoint, std::optional<std::pair<NTSTATUS, size_t>> chosen) {
  Transfer transfer;
  NTSTATUS status = STATUS_SUCCESS;
  size_t n = 0;
  {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(endpoint);
    if (it == pending_.end() || it->second.empty()) return false;
    transfer = std::move(it->second.front());
    it->second.pop_front();
    if (transfer.in) {
      auto& queue = readData_[endpoint];
      n = std::min(transfer.length, queue.size());
      if (chosen) n = std::min(n, chosen->second);
      std::copy_n(queue.begin(), n, transfer.buffer);
      queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
    } else {
      n = chosen ? std::min(transfer.length, chosen->second) : transfer.length;
      auto& sink = written_[endpoint];
      sink.insert(sink.end(), transfer.buffer, transfer.buffer + n);
    }
    if (chosen) status = chosen->first;
  }
  transfer.done(status, n);
  return true;
}

std::vector<uint8_t> SimUsbDevice::Written(uint8_t endpoint) const {
  std::lock_guard lock(mutex_);
  auto it = written_.find(endpoint);
  return it == written_.end() ? std::vector<uint8_t>{} : it->second;
}

int SimUsbDevice::Opens() const {
  std::lock_guard lock(mutex_);
  return opens_;
}

int SimUsbDevice::ConfigSelections() const {
  std::lock_guard lock(mutex_);
  return selections_;
}

std::set<uint8_t> SimUsbDevice::MaxPacketChecksOff() const {
  std::lock_guard lock(mutex_);
  return checksOff_;
}

std::vector<uint8_t> SimUsbDevice::Aborts() const {
  std::lock_guard lock(mutex_);
  return aborts_;
}

NTSTATUS SimUsbDevice::Open() {
  std::lock_guard lock(mutex_);
  if (failOpen_) return failOpen_;
  ++opens_;
  return STATUS_SUCCESS;
}

NTSTATUS SimUsbDevice::SelectConfig(UsbInterfaceConfig& config) {
  std::lock_guard lock(mutex_);
  if (failSelect_) return failSelect_;
  ++selections_;
  config = {};
  config.hasInterface = !noInterface_;
  if (!config.hasInterface) return STATUS_SUCCESS;
  for (size_t i = 0; i < pipes_.size(); ++i) {
    if (dropped_.count(i))
      config.pipes.emplace_back(std::nullopt);
    else
      config.pipes.emplace_back(pipes_[i]);
  }
  checksOff_.clear();  // a new configuration has new pipes
  return STATUS_SUCCESS;
}

NTSTATUS SimUsbDevice::Submit(const UsbPipeDescriptor& pipe, uint8_t* buffer, size_t length, UsbTransferDone done) {
  std::lock_guard lock(mutex_);
  if (refuse_) return refuse_;
  pending_[pipe.endpointAddress].push_back(Transfer{pipe.IsIn(), buffer, length, std::move(done)});
  return STATUS_SUCCESS;
}

NTSTATUS SimUsbDevice::Abort(const UsbPipeDescriptor& pipe, UsbAbortDone done) {
  std::deque<Transfer> cancelled;
  {
    std::lock_guard lock(mutex_);
    if (refuse_) return refuse_;
    aborts_.push_back(pipe.endpointAddress);
    cancelled.swap(pending_[pipe.endpointAddress]);
  }
  for (auto& transfer : cancelled) transfer.done(STATUS_CANCELLED, 0);
  done(STATUS_SUCCESS);
  return STATUS_SUCCESS;
}

void SimUsbDevice::MaxPacketCheckOff(uint8_t endpointAddress) {
  std::lock_guard lock(mutex_);
  checksOff_.insert(endpointAddress);
}

}  // namespace kmdf
