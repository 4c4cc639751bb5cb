#include "graphics/png_handles.h"

namespace corvane {
namespace {

// libpng's default handler prints to stderr; the engine reports failures
// through return values only.
void SilentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void SilentWarning(png_structp, png_const_charp) {}

}  // namespace

// libpng 1.6 refuses structures created for another version string.
CPngReadHandle::CPngReadHandle() {
  png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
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
