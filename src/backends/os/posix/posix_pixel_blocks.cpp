// Pixel blocks of 2 MiB and more are their own mappings, aligned to 2 MiB
// and marked for transparent huge pages; smaller ones come from the heap.
// A few freed mappings are kept for the next block of the same size: a game
// decodes picture after picture of its screen's size, and every new mapping
// costs its page faults and the kernel's clearing of every page, more than
// the decoder's own work on a JPEG. The runner's periodic trim hands them
// back (ReturnFreeMemory).
#include "backends/os/posix/posix_pixel_blocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "base/os_calls.h"

namespace corvane::os {
namespace {

constexpr size_t kLargePage = 2 * 1024 * 1024;

size_t MappedSize(size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

// At most this many freed mappings, and this many bytes of them, wait for
// reuse.
constexpr size_t kKeptBlocks = 4;
constexpr size_t kKeptBytes = 16 * 1024 * 1024;

struct SKeptBlock {
  void* block = nullptr;
  size_t size = 0;
};

// Freed on the decoding thread as well as the frame thread.
struct SKeptBlocks {
  std::mutex mutex;
  SKeptBlock blocks[kKeptBlocks];
  size_t bytes = 0;
};

SKeptBlocks& Kept() {
  static SKeptBlocks kept;
  return kept;
}

void* TakeKeptBlock(size_t size) {
  SKeptBlocks& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mutex);
  for (SKeptBlock& entry : kept.blocks) {
    if (entry.block && entry.size == size) {
      void* block = entry.block;
      entry = SKeptBlock{};
      kept.bytes -= size;
      return block;
    }
  }
  return nullptr;
}

bool KeepBlock(void* block, size_t size) {
  SKeptBlocks& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mutex);
  if (kept.bytes + size > kKeptBytes) return false;
  for (SKeptBlock& entry : kept.blocks) {
    if (!entry.block) {
      entry = SKeptBlock{block, size};
      kept.bytes += size;
      return true;
    }
  }
  return false;
}

}  // namespace

void ReleaseKeptPixelBlocks() {
  SKeptBlocks& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mutex);
  for (SKeptBlock& entry : kept.blocks) {
    if (entry.block) munmap(entry.block, entry.size);
    entry = SKeptBlock{};
  }
  kept.bytes = 0;
}

void* AllocatePixelBlock(size_t bytes) {
  if (bytes < kLargePage) return std::malloc(bytes == 0 ? 1 : bytes);
  const size_t size = MappedSize(bytes);
  if (size < bytes || size + kLargePage < size) return nullptr;
  if (void* kept = TakeKeptBlock(size)) return kept;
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
  const size_t size = MappedSize(bytes);
  if (!KeepBlock(block, size)) munmap(block, size);
}

}  // namespace corvane::os
