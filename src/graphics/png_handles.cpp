#include "graphics/png_handles.h"

#include <cstdlib>

namespace corvane {
namespace {

// libpng's default handler prints to stderr; the engine reports failures
// through return values only.
void SilentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void SilentWarning(png_structp, png_const_charp) {}

// libpng allocates an ancillary chunk's declared length before reading it,
// whatever its chunk limits say, so a 300-byte file claiming an 800 MB text
// chunk would be obeyed. Its own buffers are a few rows at most (our
// surfaces hold the pixels), so anything larger is refused; libpng then
// skips the chunk or fails the decode.
constexpr png_alloc_size_t kMaxLibpngAllocation = 32u << 20;

png_voidp BoundedMalloc(png_structp, png_alloc_size_t size) {
  return size <= kMaxLibpngAllocation ? std::malloc(size) : nullptr;
}

void Free(png_structp, png_voidp memory) { std::free(memory); }

}  // namespace

// libpng 1.6 refuses structures created for another version string.
CPngReadHandle::CPngReadHandle() {
  png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning, nullptr,
                                 BoundedMalloc, Free);
  if (png) info = png_create_info_struct(png);
}

CPngReadHandle::~CPngReadHandle() {
  if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
}

CPngWriteHandle::CPngWriteHandle() {
  png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
  if (png) info = png_create_info_struct(png);
}

CPngWriteHandle::~CPngWriteHandle() {
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
}

}  // namespace corvane
