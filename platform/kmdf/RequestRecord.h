// What the sender of a request sees of it: whether and how it was completed.
#pragma once
#include "kmdf/NtTypes.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kmdf {

class RequestRecord {
 public:
  bool Completed() const;
  NTSTATUS Status() const;          // STATUS_PENDING until completed
  ULONG_PTR Information() const;
  std::vector<uint8_t> Data() const;  // a read's or control request's output, cut to the information
  int Completions() const;          // more than 1 is a driver fault
  // For a real device only; tests complete transfers themselves.
  bool WaitCompleted(std::chrono::milliseconds limit) const;

  void Finish(NTSTATUS status, ULONG_PTR information, std::vector<uint8_t> data);

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable done_;
  int completions_ = 0;
  NTSTATUS status_ = STATUS_PENDING;
  ULONG_PTR information_ = 0;
  std::vector<uint8_t> data_;
};

}  // namespace kmdf
