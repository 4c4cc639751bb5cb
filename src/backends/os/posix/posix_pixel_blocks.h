#pragma once
// Between the POSIX pixel blocks and the allocator trim.
namespace corvane::os {

// Unmaps the freed pixel blocks kept for reuse.
void ReleaseKeptPixelBlocks();

}  // namespace corvane::os
