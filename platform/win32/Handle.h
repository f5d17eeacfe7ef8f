// Kernel-object handles (markers, files, processes) and CloseHandle.
#pragma once
#include "WinTypes.h"

#include <memory>

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Releases any handle of this layer; FALSE (ERROR_INVALID_HANDLE) for one it never handed out.
BOOL CloseHandle(HANDLE handle);

namespace pf {

// The object behind a handle; its destructor releases what it holds.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Takes ownership and returns the handle that names the object until CloseHandle.
HANDLE RegisterHandle(std::unique_ptr<KernelObject> object);
// The live object of a handle when it has type T, else null. Only for use on the thread that owns the handle.
KernelObject* FindHandle(HANDLE handle);
template <typename T>
T* HandleAs(HANDLE handle) {
  return dynamic_cast<T*>(FindHandle(handle));
}

}  // namespace pf
