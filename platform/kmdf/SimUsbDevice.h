// A simulated USB device: configurable pipes, transfers that wait for the test, injectable failures.
#pragma once
#include "kmdf/UsbBackend.h"

#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace kmdf {

UsbPipeDescriptor BulkIn(uint8_t endpoint, uint16_t maxPacket = 512);
UsbPipeDescriptor BulkOut(uint8_t endpoint, uint16_t maxPacket = 512);
UsbPipeDescriptor InterruptIn(uint8_t endpoint, uint16_t maxPacket = 64);
UsbPipeDescriptor IsochronousIn(uint8_t endpoint, uint16_t maxPacket = 1024);

class SimUsbDevice : public UsbBackend {
 public:
  explicit SimUsbDevice(std::vector<UsbPipeDescriptor> pipes = {});

  // The pipes that the next configuration selection delivers (endpoint addresses must differ).
  void SetPipes(std::vector<UsbPipeDescriptor> pipes);

  // Failures; a status of 0 clears one.
  void FailOpen(NTSTATUS status);
  void FailSelectConfig(NTSTATUS status);
  void DeliverNoInterface(bool on);
  void DropPipe(size_t index);        // the configured interface has no pipe at that index
  void RefuseTransfers(NTSTATUS status);  // transfers and aborts are not started

  // Traffic. A transfer stays pending until CompleteNext or an abort of its pipe.
  void QueueReadData(uint8_t endpoint, const std::vector<uint8_t>& bytes);
  size_t Pending(uint8_t endpoint) const;
  // The oldest pending transfer of the pipe: a write delivers all its bytes, a read what is queued (up to its
  // buffer); false when none is pending.
  bool CompleteNext(uint8_t endpoint);
  // The same with a chosen status and byte count (at most the transfer's length).
  bool CompleteNext(uint8_t endpoint, NTSTATUS status, size_t transferred);
  std::vector<uint8_t> Written(uint8_t endpoint) const;

  int Opens() const;
  int ConfigSelections() const;
  std::set<uint8_t> MaxPacketChecksOff() const;
  std::vector<uint8_t> Aborts() const;  // endpoints in the order their aborts arrived

  NTSTATUS Open() override;
  NTSTATUS SelectConfig(UsbInterfaceConfig& config) override;
  NTSTATUS Submit(const UsbPipeDescriptor& pipe, uint8_t* buffer, size_t length, UsbTransferDone done) override;
  NTSTATUS Abort(const UsbPipeDescriptor& pipe, UsbAbortDone done) override;
  void MaxPacketCheckOff(uint8_t endpointAddress) override;

 private:
  struct Transfer {
    bool in = false;
    uint8_t* buffer = nullptr;
    size_t length = 0;
    UsbTransferDone done;
  };
  bool Finish(uint8_t endpoint, std::optional<std::pair<NTSTATUS, size_t>> chosen);

  mutable std::mutex mutex_;
  std::vector<UsbPipeDescriptor> pipes_;
  NTSTATUS failOpen_ = 0;
  NTSTATUS failSelect_ = 0;
  bool noInterface_ = false;
  std::set<size_t> dropped_;
  NTSTATUS refuse_ = 0;
  std::map<uint8_t, std::deque<Transfer>> pending_;
  std::map<uint8_t, std::deque<uint8_t>> readData_;
  std::map<uint8_t, std::vector<uint8_t>> written_;
  int opens_ = 0;
  int selections_ = 0;
  std::set<uint8_t> checksOff_;
  std::vector<uint8_t> aborts_;
};

}  // namespace kmdf
