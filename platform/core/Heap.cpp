/*
 * Fixes two of glibc's allocator limits through mallopt, which also stops its own threshold
 * adjustment.
 */
#include "platform/core/Heap.h"

#include <malloc.h>

namespace platform {

void setHeapPolicy() noexcept {
    constexpr int kMmapThreshold = 32 * 1024 * 1024;
    constexpr int kTrimThreshold = 256 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

}  // namespace platform
