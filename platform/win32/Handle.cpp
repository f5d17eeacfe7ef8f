// The table of live handles: a handle is the address of its object, looked up before use so a stale or foreign
// handle is refused instead of dereferenced.
#include "Handle.h"
#include "LastError.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<HANDLE, std::unique_ptr<pf::KernelObject>> objects;
};

Table& Handles() {
  static Table* t = new Table;  // never destroyed: handles may be closed from static destructors
  return *t;
}

}  // namespace

namespace pf {

HANDLE RegisterHandle(std::unique_ptr<KernelObject> object) {
  HANDLE h = object.get();
  std::lock_guard<std::mutex> g(Handles().lock);
  Handles().objects.emplace(h, std::move(object));
  return h;
}

KernelObject* FindHandle(HANDLE handle) {
  std::lock_guard<std::mutex> g(Handles().lock);
  auto it = Handles().objects.find(handle);
  return it == Handles().objects.end() ? nullptr : it->second.get();
}

}  // namespace pf

BOOL CloseHandle(HANDLE handle) {
  std::unique_ptr<pf::KernelObject> object;
  {
    std::lock_guard<std::mutex> g(Handles().lock);
    auto it = Handles().objects.find(handle);
    if (it == Handles().objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(it->second);
    Handles().objects.erase(it);
  }
  object.reset();  // released outside the table lock: a process object may wait for its child here
  return TRUE;
}
