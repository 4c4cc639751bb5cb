// Real media read through the archive layer decode to the same result as the
// loose files: libpng, vorbisfile and FreeType read, seek and tell through a
// member's stream, so any range or seek mistake changes what they decode.
#include <gtest/gtest.h>

#ifdef CORVANE_PFS_MEDIA

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <vorbis/vorbisfile.h>

#include <csetjmp>
#include <filesystem>

#include "base/pack_file.h"
#include "base/pack_test_support.h"

namespace corvane {
namespace {

using testing::EPackWriterKind;

// ---- PNG ----
std::string DecodePng(CFile& file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::string pixels;
  // The read struct is made with no error callbacks, so png_error and libpng's own failures
  // longjmp back here, where both structs are freed and a marker string is returned; the test then
  // sees a mismatch instead of a crash or a partly filled image.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return "<png error>";
  }
  // libpng pulls bytes only through this callback; a short read raises png_error, so a member
  // whose range ends early gives "<png error>" rather than silently truncated pixels.
  png_set_read_fn(png, &file, [](png_structp p, png_bytep out, png_size_t n) {
    if (static_cast<CFile*>(png_get_io_ptr(p))->Read(out, n) != n) png_error(p, "short read");
  });
  // EXPAND and STRIP_16 bring every input to 8-bit samples, so the result is the image height
  // times png_get_rowbytes bytes of rows concatenated, which compares equal only if every
  // compressed byte came through in order.
  png_read_png(png, info, PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_16, nullptr);
  png_bytepp rows = png_get_rows(png, info);
  size_t rowBytes = png_get_rowbytes(png, info);
  for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
    pixels.append(reinterpret_cast<const char*>(rows[y]), rowBytes);
  png_destroy_read_struct(&png, &info, nullptr);
  return pixels;
}

// ---- Ogg Vorbis: the whole stream, then a part after a seek ----
std::string DecodeOgg(CFile& file) {
  ov_callbacks callbacks{};
  // vorbisfile expects a count of whole elements, so the byte count from Read is divided by size;
  // size 0 returns 0 at once, which keeps the division from running on zero.
  callbacks.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t {
    return size == 0 ? 0 : static_cast<CFile*>(source)->Read(out, size * count) / size;
  };
  // The whence value passes unchanged to CFile::Seek, and vorbisfile treats a 0 return as success,
  // so seeks relative to the member's end test that the member's size, not the archive's, is used.
  callbacks.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
    return static_cast<CFile*>(source)->Seek(offset, whence);
  };
  callbacks.tell_func = [](void* source) -> long { return static_cast<long>(static_cast<CFile*>(source)->Tell()); };
  // No close callback, so ov_clear leaves the CFile open; the caller owns it.
  callbacks.close_func = nullptr;
  OggVorbis_File vf;
  if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return "<not ogg>";
  std::string pcm;
  char buffer[4096];
  int section = 0;
  long n;
  while ((n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) pcm.append(buffer, n);
  pcm += "|seek|";
  // Seeking to half the total samples forces a bisection over the member through Seek and Tell;
  // for the 0.5 s tone at 22050 Hz, about 11025 samples, the target lies near sample 5512.
  if (ov_seekable(&vf) && ov_pcm_seek(&vf, ov_pcm_total(&vf, -1) / 2) == 0) {
    n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
    if (n > 0) pcm.append(buffer, n);
  } else {
    pcm += "<not seekable>";
  }
  ov_clear(&vf);
  return pcm;
}

// ---- TrueType: a few glyph bitmaps ----
std::string RenderGlyphs(CFile& file) {
  FT_Library library;
  if (FT_Init_FreeType(&library)) return "<no freetype>";
  // FreeType reads only through stream.read at absolute offsets, bounded by size, so Size must
  // report the member's length, not the container's.
  FT_StreamRec stream{};
  stream.size = static_cast<unsigned long>(file.Size());
  stream.descriptor.pointer = &file;
  stream.read = [](FT_Stream s, unsigned long offset, unsigned char* out, unsigned long count) -> unsigned long {
    auto* f = static_cast<CFile*>(s->descriptor.pointer);
    // FreeType calls read with count 0 to mean a bare seek and wants a non-zero return on failure;
    // with a non-zero count, a failed seek returns 0 bytes read.
    if (f->Seek(static_cast<int64_t>(offset), 0) != 0) return count == 0 ? 1 : 0;  // non-zero: seek error
    return count == 0 ? 0 : static_cast<unsigned long>(f->Read(out, count));
  };
  // With FT_OPEN_STREAM the face keeps a pointer to the stack stream record, so FT_Done_Face below
  // must run before this function returns.
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &stream;
  FT_Face face;
  std::string result;
  if (FT_Open_Face(library, &args, 0, &face) == 0) {
    FT_Set_Pixel_Sizes(face, 0, 24);
    // 'A' and 'g' give a capital and a descender; U+20AC, the euro sign, reaches a glyph deeper in
    // the font's tables.
    for (FT_ULong c : {FT_ULong('A'), FT_ULong('g'), FT_ULong(0x20AC)}) {
      if (FT_Load_Char(face, c, FT_LOAD_RENDER)) {
        result += "<glyph error>";
        continue;
      }
      const FT_Bitmap& b = face->glyph->bitmap;
      result += std::to_string(b.width) + "x" + std::to_string(b.rows) + ":";
      // Rows are copied width bytes at a time from pitch-spaced starts, dropping the padding at
      // the end of each row.
      for (unsigned y = 0; y < b.rows; ++y) result.append(reinterpret_cast<const char*>(b.buffer + y * b.pitch), b.width);
    }
    FT_Done_Face(face);
  } else {
    result = "<no face>";
  }
  FT_Done_FreeType(library);
  return result;
}

TEST(PackMediaTest, PngOggAndFontDecodeTheSameFromAnArchive) {
  const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  testing::CTempFolder media;
  // Inputs are generated by external tools, and the test skips instead of failing when any of them
  // or the font is absent.
  if (testing::RunShell("convert -size 37x23 gradient:red-blue -depth 8 " + testing::ShellQuote(media / "a.png") +
                        " 2>/dev/null") != 0 ||
      testing::RunShell("sox -n -r 22050 -c 1 " + testing::ShellQuote(media / "tone.ogg") +
                        " synth 0.5 sine 440 2>/dev/null") != 0 ||
      !std::filesystem::exists(font))
    GTEST_SKIP() << "needs ImageMagick convert, sox and fonts-dejavu-core (scripts/install-deps.sh)";
  std::filesystem::copy_file(font, media / "sans.ttf");

  struct Kind {
    const char* loose;
    const char* member;
    std::string (*decode)(CFile&);
  };
  const Kind kinds[] = {{"a.png", "image/a.png", DecodePng},
                        {"tone.ogg", "sound/tone.ogg", DecodeOgg},
                        {"sans.ttf", "font/sans.ttf", RenderGlyphs}};
  // The "pad" and "tail" members put each media member at a non-zero offset with data after it, so
  // a reader that ignores a member's start or end feeds padding bytes to the decoder.
  testing::PackMembers members = {{"pad", std::string(1000, 'z')}};
  for (const Kind& k : kinds) {
    std::string member = k.member;
    // Archive member names use backslashes, while lookups below use '/'.
    std::replace(member.begin(), member.end(), '/', '\\');
    members.push_back({member, media.Read(k.loose)});
  }
  members.push_back({"tail", std::string(1000, 'y')});

  for (EPackWriterKind writer : {EPackWriterKind::kEngine, EPackWriterKind::kPython}) {
    for (int version : {0, 3}) {
      SCOPED_TRACE(std::string(testing::PackWriterName(writer)) + " pf" + std::to_string(version));
      testing::CPackGameFolder game;
      ASSERT_FALSE(testing::WritePackArchive(writer, game / "root.pfs", version, members));
      CPackArchiveTable table;
      for (const Kind& k : kinds) {
        SCOPED_TRACE(k.member);
        CFile loose;
        ASSERT_FALSE(loose.Open(media / k.loose));
        // The loose file is decoded first as the reference; the size check rejects short error
        // markers such as "<no face>", so a decoder failing the same way on both sides cannot
        // pass.
        std::string expected = k.decode(loose);
        ASSERT_GT(expected.size(), 100u) << expected;
        CCorvanePackFile packed(table);
        ASSERT_FALSE(packed.Open(k.member));
        EXPECT_EQ(packed.ContainerName(), "root.pfs");
        std::string got = k.decode(packed);
        // The sizes are compared separately for a readable failure; the equality check prints no
        // bytes, since the data is binary.
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << "decoded bytes differ";
      }
    }
  }
}

}  // namespace
}  // namespace corvane

#endif  // CORVANE_PFS_MEDIA
