#include "graphics/jpeg_session.h"

#include <jerror.h>

#include "graphics/pixel_format.h"

namespace corvane {
namespace {

// Progressive files can repeat scans without end; real ones use a dozen.
constexpr int kMaxScans = 1000;
// Coefficient buffers of progressive images count against this; beyond it
// libjpeg would need a backing store, which fails the decode.
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;

void LeaveDecoder(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<CJpegSession::CErrorManager*>(cinfo->err);
  std::longjmp(error->jump, 1);
}

// Warnings are not printed. Running out of data is a failure: the library
// would otherwise pad the image with grey and call it decoded.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) LeaveDecoder(cinfo);
}

void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > kMaxScans) LeaveDecoder(cinfo);
}

}  // namespace

CJpegSession::~CJpegSession() {
  if (created) jpeg_destroy_decompress(&cinfo);
}

bool CJpegSession::Start(const uint8_t* data, size_t length, EJpegRole role, CJpegImage& image) {
  if (created || !data || length < 2) return true;
  cinfo.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = LeaveDecoder;
  error.pub.emit_message = EmitMessage;
  if (setjmp(error.jump)) return true;
  jpeg_create_decompress(&cinfo);
  created = true;
  cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  progress.progress_monitor = LimitScans;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return true;
  if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
      cinfo.image_width > static_cast<JDIMENSION>(kMaxSurfaceSide) ||
      cinfo.image_height > static_cast<JDIMENSION>(kMaxSurfaceSide))
    return true;

  int components = cinfo.num_components;
  if (components == 3 && role != EJpegRole::kAlphaPlane) {
    // libjpeg-turbo writes 0xFF into the fourth byte, so opaque pixels are
    // complete without a second pass.
    cinfo.out_color_space = JCS_EXT_BGRA;
  } else if (components == 1 && role != EJpegRole::kColourOnly) {
    cinfo.out_color_space = JCS_GRAYSCALE;
  } else {
    return true;
  }
  cinfo.dct_method = JDCT_IFAST;
  cinfo.do_fancy_upsampling = FALSE;
  cinfo.quantize_colors = FALSE;
  cinfo.dither_mode = JDITHER_NONE;
  jpeg_start_decompress(&cinfo);

  image.width = static_cast<int32_t>(cinfo.output_width);
  image.height = static_cast<int32_t>(cinfo.output_height);
  image.bytesPerPixel = cinfo.output_components;
  return false;
}

bool CJpegSession::ReadAll(uint8_t* const* rows) {
  if (!created) return true;
  if (setjmp(error.jump)) return true;
  // Asked for every row left, the library writes as many as one pass of its
  // upsampler makes straight into them (two for 4:2:0 pictures) instead of
  // making them in a buffer of its own and copying one row at a time.
  while (cinfo.output_scanline < cinfo.output_height) {
    JDIMENSION done = cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, const_cast<JSAMPARRAY>(rows + done), cinfo.output_height - done) == 0)
      return true;
  }
  jpeg_finish_decompress(&cinfo);
  return false;
}

}  // namespace corvane
