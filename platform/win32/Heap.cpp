// The process heap as the original platform's treats large blocks: each one is mapped on its own and given back to
// the system when it is freed, so that the buffers of a long job (images, packs, fleet texts) do not stay with the
// process after it. (glibc would otherwise raise that limit as large blocks are freed and keep them in the heap.)
#include <malloc.h>

namespace {

constexpr int kLargeBlockBytes = 512 * 1024;

[[maybe_unused]] const bool g_largeBlocksMapped = [] { return mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes) == 1; }();

}  // namespace
