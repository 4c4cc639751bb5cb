// glibc raises its mmap threshold each time a mapped block is freed, up to
// 32 MiB; after that, pictures and textures come from the heap, fragment it
// and stay resident when freed: a run cycling through large pictures grows
// without end (hundreds of megabytes over a few hundred scenes with Mesa's
// texture storage). Trimming now and then hands the free pages back while
// the heap keeps serving the allocations of every frame without new faults.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include "backends/os/posix/posix_pixel_blocks.h"
#include "base/os_calls.h"

namespace corvane::os {

void ReturnFreeMemory() {
  ReleaseKeptPixelBlocks();
#ifdef M_MMAP_THRESHOLD
  malloc_trim(0);
#endif
}

}  // namespace corvane::os
