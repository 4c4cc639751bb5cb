#pragma once
// Small PNG pictures for tests, written by our own encoder: width x height
// in a surface format, with bytes that differ from seed to seed.
#include <gtest/gtest.h>

#include <string>

#include "graphics/png.h"
#include "render/software_surface.h"
#include "support/temp_folder.h"

namespace corvane::testing {

inline void WriteTestPicture(const CTempFolder& folder, const std::string& name, int32_t width, int32_t height,
                             int format, uint32_t seed) {
  CSurface picture;
  ASSERT_FALSE(picture.Init(width, height, format, 0));
  picture.Lock();
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(picture.GetBytesPerPixel());
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = picture.GetLine(y);
    for (size_t x = 0; x < rowBytes; ++x) row[x] = static_cast<uint8_t>(x * 5 + static_cast<size_t>(y) * 11 + seed * 77);
  }
  picture.Unlock();
  std::string png;
  ASSERT_FALSE(CPng().Save(picture, png, 1));
  folder.Write(name, png);
}

}  // namespace corvane::testing
