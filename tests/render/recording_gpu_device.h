#pragma once
// A graphics card that only remembers: the textures it holds (with their
// last upload), every quad, target change and clear, and the frame's pixels
// as cleared. Tests share its record with the renderer that owns the device.
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "render/gpu_device.h"

namespace corvane {

struct CRecordedTexture {
  int32_t width = 0;
  int32_t height = 0;
  int format = 0;
  bool renderTarget = false;
  int uploads = 0;
  // The texels as uploaded, tightly packed rows of the upload's width.
  std::vector<uint8_t> pixels;
  int32_t uploadWidth = 0;
  int32_t uploadHeight = 0;
  // The last upload's region.
  int32_t regionX = 0;
  int32_t regionY = 0;
  int32_t regionWidth = 0;
  int32_t regionHeight = 0;
};

struct CGpuDeviceRecord {
  // Settings the test makes before the renderer opens the device.
  bool failOpen = false;
  bool powerOfTwo = false;
  bool lost = false;
  bool failReset = false;
  std::string driverName;  // what DriverRendererName reports

  bool opened = false;
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  uint32_t frameColor = 0;  // the last clear of the frame
  GpuTexture currentTarget = kNoGpuTexture;
  int resets = 0;
  int frames = 0;
  int presents = 0;
  std::vector<uint32_t> clears;
  std::vector<GpuTexture> targets;  // every SetRenderTarget
  std::vector<CGpuQuad> quads;
  std::map<GpuTexture, CRecordedTexture> textures;
  GpuTexture nextTexture = 1;
};

class CRecordingGpuDevice : public IGpuDevice {
 public:
  explicit CRecordingGpuDevice(std::shared_ptr<CGpuDeviceRecord> record) : record(std::move(record)) {}

  bool Open(int32_t width, int32_t height) override {
    if (record->failOpen) return true;
    record->opened = true;
    return Resize(width, height);
  }
  bool Resize(int32_t width, int32_t height) override {
    record->frameWidth = width;
    record->frameHeight = height;
    return false;
  }
  std::string DriverRendererName() override { return record->driverName; }
  bool NeedsPowerOfTwo() const override { return record->powerOfTwo; }
  bool IsLost() const override { return record->lost; }
  bool Reset() override {
    if (record->failReset) return true;
    record->lost = false;
    ++record->resets;
    // Render targets went with the device; managed images stay.
    for (auto it = record->textures.begin(); it != record->textures.end();)
      it = it->second.renderTarget ? record->textures.erase(it) : std::next(it);
    return false;
  }
  GpuTexture CreateTexture(int32_t width, int32_t height, int format, bool renderTarget) override {
    GpuTexture id = record->nextTexture++;
    record->textures[id] = CRecordedTexture{width, height, format, renderTarget};
    return id;
  }
  void DestroyTexture(GpuTexture texture) override { record->textures.erase(texture); }
  // An upload at (0, 0) sets the size of the recorded pixels; a region
  // elsewhere is written into them and remembered as the last region.
  void UploadTexture(GpuTexture texture, int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* pixels,
                     size_t pitch) override {
    auto it = record->textures.find(texture);
    if (it == record->textures.end()) return;
    CRecordedTexture& t = it->second;
    const size_t bpp = t.format == 0 ? 1 : 4;
    const size_t row = static_cast<size_t>(width) * bpp;
    if (x == 0 && y == 0 && (width >= t.uploadWidth || height >= t.uploadHeight || t.pixels.empty())) {
      t.pixels.resize(row * static_cast<size_t>(height));
      for (int32_t r = 0; r < height; ++r) std::memcpy(&t.pixels[row * r], pixels + pitch * r, row);
      t.uploadWidth = width;
      t.uploadHeight = height;
    } else if (x + width <= t.uploadWidth && y + height <= t.uploadHeight) {
      const size_t fullRow = static_cast<size_t>(t.uploadWidth) * bpp;
      for (int32_t r = 0; r < height; ++r)
        std::memcpy(&t.pixels[fullRow * (y + r) + x * bpp], pixels + pitch * r, row);
    }
    t.regionX = x;
    t.regionY = y;
    t.regionWidth = width;
    t.regionHeight = height;
    ++t.uploads;
  }
  void BeginFrame() override {
    ++record->frames;
    record->currentTarget = kNoGpuTexture;
  }
  void SetRenderTarget(GpuTexture target) override {
    record->currentTarget = target;
    record->targets.push_back(target);
  }
  void Clear(uint32_t argb) override {
    record->clears.push_back(argb);
    if (record->currentTarget == kNoGpuTexture) record->frameColor = argb;
  }
  void DrawQuad(const CGpuQuad& quad) override { record->quads.push_back(quad); }
  // The frame reads as its clear colour; render targets as zeros.
  bool ReadPixels(GpuTexture source, int32_t width, int32_t height, uint8_t* out, size_t pitch) override {
    const uint32_t value = source == kNoGpuTexture ? record->frameColor : 0;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) std::memcpy(out + pitch * y + static_cast<size_t>(x) * 4, &value, 4);
    return false;
  }
  void Present() override { ++record->presents; }

 private:
  std::shared_ptr<CGpuDeviceRecord> record;
};

}  // namespace corvane
