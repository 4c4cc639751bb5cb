#pragma once
// One libjpeg decompression with the engine's settings and guards. libjpeg
// reports errors by longjmp to the jump buffer here; the functions that set
// it keep objects with destructors out of their frames, and this owner lives
// one frame further out so the decoder is destroyed on every path.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace corvane {

// What a decode expects of the image's components.
enum class EJpegRole {
  kImage,       // 3 components as BGRA, or 1 component as grey
  kColourOnly,  // 3 components as BGRA (the colour half of a colour + alpha pair)
  kAlphaPlane,  // 1 component as grey
};

struct CJpegImage {
  int32_t width = 0;
  int32_t height = 0;
  int bytesPerPixel = 0;  // 4 for BGRA output, 1 for grey
};

class CJpegSession {
 public:
  CJpegSession() = default;
  ~CJpegSession();
  CJpegSession(const CJpegSession&) = delete;
  CJpegSession& operator=(const CJpegSession&) = delete;

  // Creates the decoder, reads the header from memory, checks the component
  // count against role and the size against the surface limit, and starts
  // decompression with the fast integer transform and no fancy upsampling.
  // Returns true on failure.
  bool Start(const uint8_t* data, size_t length, EJpegRole role, CJpegImage& image);
  // Decodes every scanline into rows[0 .. height-1] and finishes. Returns
  // true on failure (rows may be partly written).
  bool ReadAll(uint8_t* const* rows);

  struct CErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
  };

 private:
  jpeg_decompress_struct cinfo{};
  CErrorManager error{};
  jpeg_progress_mgr progress{};
  bool created = false;
};

}  // namespace corvane
