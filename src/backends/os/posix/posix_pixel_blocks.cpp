// Pixel blocks of 2 MiB and more are their own mappings, aligned to 2 MiB
// and marked for transparent huge pages; smaller ones come from the heap.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "base/os_calls.h"

namespace corvane::os {
namespace {

constexpr size_t kLargePage = 2 * 1024 * 1024;

size_t MappedSize(size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

}  // namespace

void* AllocatePixelBlock(size_t bytes) {
  if (bytes < kLargePage) return std::malloc(bytes == 0 ? 1 : bytes);
  const size_t size = MappedSize(bytes);
  if (size < bytes || size + kLargePage < size) return nullptr;
  // Mapped one large page longer, then cut to an aligned start.
  void* raw = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t end = start + size + kLargePage;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void FreePixelBlock(void* block, size_t bytes) {
  if (!block) return;
  if (bytes < kLargePage) {
    std::free(block);
    return;
  }
  munmap(block, MappedSize(bytes));
}

}  // namespace corvane::os
