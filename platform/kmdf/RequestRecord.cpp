// What the sender of a request sees of it.
#include "kmdf/RequestRecord.h"

namespace kmdf {

bool RequestRecord::Completed() const {
  std::lock_guard lock(mutex_);
  return completions_ > 0;
}

NTSTATUS RequestRecord::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

ULONG_PTR RequestRecord::Information() const {
  std::lock_guard lock(mutex_);
  return information_;
}

std::vector<uint8_t> RequestRecord::Data() const {
  std::lock_guard lock(mutex_);
  return data_;
}

int RequestRecord::Completions() const {
  std::lock_guard lock(mutex_);
  return completions_;
}

bool RequestRecord::WaitCompleted(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return done_.wait_for(lock, limit, [this] { return completions_ > 0; });
}

void RequestRecord::Finish(NTSTATUS status, ULONG_PTR information, std::vector<uint8_t> data) {
  {
    std::lock_guard lock(mutex_);
    if (++completions_ == 1) {
      status_ = status;
      information_ = information;
      data_ = std::move(data);
    }
  }
  done_.notify_all();
}

}  // namespace kmdf
