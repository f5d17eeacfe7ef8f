// Recorded start and stop of the picture library.
#include "Gdiplus.h"

#include <mutex>
#include <set>

namespace {
// Held for every use of the set and counter below.
std::mutex g_lock;
std::set<ULONG_PTR> g_active;
// Never rewound by a stop: start, stop, start gives 1, then 2, so stopping 1 again cannot end the
// newer start.
ULONG_PTR g_next = 1;
}  // namespace

namespace Gdiplus {

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, GdiplusStartupOutput*) {
  if (!token) return InvalidParameter;
  std::lock_guard<std::mutex> g(g_lock);
  *token = g_next++;
  g_active.insert(*token);
  return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
  std::lock_guard<std::mutex> g(g_lock);
  g_active.erase(token);
}

}  // namespace Gdiplus

namespace pf {

int GdiplusActiveStarts() {
  std::lock_guard<std::mutex> g(g_lock);
  // Tokens differ, so overlapping starts count separately.
  return static_cast<int>(g_active.size());
}

}  // namespace pf
