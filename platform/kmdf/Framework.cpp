// The framework's object table: handles, parents, context storage and clean-up.
#include "kmdf/Framework.h"

#include <algorithm>
#include <cstring>

namespace kmdf {

// Holds the framework's objects in one process-wide table keyed by handle, with each object naming
// its parent. Insert assigns the handle and a zeroed context, FindAny turns a handle back into an
// object or records a violation, and Delete takes down a whole subtree with its callbacks. One
// non-recursive mutex guards the table and the violations, so it is released before anything that
// may call back in.
Framework& Framework::Instance() {
  static Framework framework;
  return framework;
}

uintptr_t Framework::Insert(std::shared_ptr<Object> object, uintptr_t parent,
                            const WDF_OBJECT_ATTRIBUTES* attributes) {
  if (attributes) {
    object->cleanup = attributes->EvtCleanupCallback;
    object->destroy = attributes->EvtDestroyCallback;
    if (attributes->ContextTypeInfo) {
      object->contextType = attributes->ContextTypeInfo;
      size_t size = std::max(attributes->ContextTypeInfo->ContextSize, attributes->ContextSizeOverride);
      // Rounds up to whole aligned units: with a 16-byte unit, 20 bytes take (20 + 15) / 16 = 2
      // slots. A size of 0 still gets one slot, so the context pointer is not null.
      size_t slots = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
      object->context = std::make_unique<std::max_align_t[]>(std::max<size_t>(slots, 1));
      std::memset(object->context.get(), 0, std::max<size_t>(slots, 1) * sizeof(std::max_align_t));
    }
  }
  std::lock_guard lock(mutex_);
  object->handle = next_;
  next_ += 0x10;  // handles are never reused, so a stale one is always caught
  object->parent = parent;
  objects_[object->handle] = object;
  return object->handle;
}

std::shared_ptr<Object> Framework::FindAny(const void* handle, const char* operation) {
  {
    // The lock ends with this block because Violation takes the same mutex and would deadlock.
    std::lock_guard lock(mutex_);
    auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
    if (it != objects_.end()) return it->second;
  }
  Violation(std::string(operation) + (handle ? ": stale or unknown handle" : ": null handle"));
  return nullptr;
}

std::vector<std::shared_ptr<Object>> Framework::Children(uintptr_t parent, ObjectKind kind) {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Object>> found;
  for (auto& [handle, object] : objects_) {
    if (object->parent == parent && object->kind == kind) found.push_back(object);
  }
  std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a->handle < b->handle; });
  return found;
}

void Framework::Delete(uintptr_t handle) {
  // Descendants in creation order below their parent; clean-up runs deepest first while every handle still works.
  std::vector<std::shared_ptr<Object>> tree;
  {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(handle);
    // An unknown handle is ignored here without a violation.
    if (it == objects_.end()) return;
    tree.push_back(it->second);
    // The list grows while it is scanned, hence the index. A with children B and C, and D below B,
    // gives A, B, C, D; walked backwards, children precede parents.
    for (size_t i = 0; i < tree.size(); ++i) {
      for (auto& [h, object] : objects_) {
        if (object->parent == tree[i]->handle) tree.push_back(object);
      }
    }
  }
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    if ((*it)->cleanup) (*it)->cleanup(HandleOf<WDFOBJECT>((*it)->handle));
  }
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    if ((*it)->destroy) (*it)->destroy(HandleOf<WDFOBJECT>((*it)->handle));
  }
  std::lock_guard lock(mutex_);
  for (auto& object : tree) objects_.erase(object->handle);
}

size_t Framework::ObjectCount() {
  std::lock_guard lock(mutex_);
  return objects_.size();
}

void Framework::Violation(const std::string& text) {
  std::lock_guard lock(mutex_);
  violations_.push_back(text);
}

std::vector<std::string> Framework::Violations() {
  std::lock_guard lock(mutex_);
  return violations_;
}

// Drops objects without running their cleanup or destroy callbacks. The handle counter keeps
// going, so handles from before the reset stay stale.
void Framework::Reset() {
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(objects_);
    violations_.clear();
    faults = {};
  }
  // A back end released here may still deliver completions, which look objects up.
  dropped.clear();
}

}  // namespace kmdf

PVOID WdfObjectGetTypedContextWorker(WDFOBJECT Handle, PCWDF_OBJECT_CONTEXT_TYPE_INFO TypeInfo) {
  auto object = kmdf::Framework::Instance().FindAny(Handle, "WdfObjectGetTypedContextWorker");
  // Types are matched by descriptor address; a mismatch gives null without a violation.
  if (!object || object->contextType != TypeInfo) return nullptr;
  return object->context.get();
}
