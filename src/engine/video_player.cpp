#include "engine/video_player.h"

#include "graphics/picture_scaler.h"
#include "render/software_surface.h"

namespace corvane {
namespace {

// How much of the movie's sound may wait for the mixer: well past the lead
// a clocked decoder keeps, and past a few slow frames of a real-time one.
constexpr uint32_t kMovieSoundBufferMs = 2000;

// Hands the decoder's pictures over already resized to their place on the
// screen: as large as fits in the game area with the movie's shape kept.
// The layer then draws them unscaled; a general transform in the software
// renderer would cost several times as much every frame.
class CFittingDecoder : public IVideoDecoder {
 public:
  CFittingDecoder(std::unique_ptr<IVideoDecoder> inner, int64_t gameWidth, int64_t gameHeight)
      : inner(std::move(inner)), gameWidth(gameWidth), gameHeight(gameHeight) {}
  bool Open(const std::string& nativePath) override { return inner->Open(nativePath); }
  bool OpenFile(std::unique_ptr<CFile> file) override { return inner->OpenFile(std::move(file)); }
  void Advance(uint64_t elapsedMs) override { inner->Advance(elapsedMs); }
  bool TakeSound(CVoiceFormat& format, std::vector<int16_t>& samples) override {
    return inner->TakeSound(format, samples);
  }
  void FitInto(int32_t width, int32_t height) override { inner->FitInto(width, height); }
  bool TakeFrame(ISurface& target) override {
    if (!inner->TakeFrame(decoded)) return false;
    const int64_t width = decoded.GetWidth();
    const int64_t height = decoded.GetHeight();
    if (width <= 0 || height <= 0) return false;
    int64_t fitWidth = gameWidth > 0 ? gameWidth : width;
    int64_t fitHeight = fitWidth * height / width;
    if (gameHeight > 0 && fitHeight > gameHeight) {
      fitHeight = gameHeight;
      fitWidth = gameHeight * width / height;
    }
    if (fitWidth < 1 || fitHeight < 1) return false;
    if ((target.GetWidth() != fitWidth || target.GetHeight() != fitHeight || target.GetFormat() != kPixelFormatRgb) &&
        target.Init(static_cast<int32_t>(fitWidth), static_cast<int32_t>(fitHeight), kPixelFormatRgb,
                    kSurfaceOverwrite))
      return false;
    decoded.Lock();
    target.Lock();
    const bool failed = ScalePicture(decoded, target);
    target.Unlock();
    decoded.Unlock();
    return !failed;
  }
  bool IsFinished() override { return inner->IsFinished(); }
  void Stop() override { inner->Stop(); }

 private:
  std::unique_ptr<IVideoDecoder> inner;
  // As decoded, in memory whatever the renderer.
  CSurface decoded;
  int64_t gameWidth;
  int64_t gameHeight;
};

}  // namespace

void CVideoPlayer::Play(const std::string& nativePath, int32_t mode, uint64_t now) {
  Start([&nativePath](IVideoDecoder& d) { return nativePath.empty() || d.Open(nativePath); }, mode, now);
}

void CVideoPlayer::Play(std::unique_ptr<CFile> file, int32_t mode, uint64_t now) {
  Start([&file](IVideoDecoder& d) { return !file || !file->IsOpen() || d.OpenFile(std::move(file)); }, mode, now);
}

void CVideoPlayer::Start(const std::function<bool(IVideoDecoder&)>& open, int32_t mode, uint64_t now) {
  Stop();
  skipMode = mode;
  startTime = now;
  playing = true;
  decoder = makeDecoder ? makeDecoder() : nullptr;
  if (decoder) decoder->FitInto(graphics.GameWidth(), graphics.GameHeight());
  if (!decoder || open(*decoder)) {
    // Over at the next update, like a movie that has nothing in it.
    decoder = std::make_unique<CNullVideoDecoder>();
    return;
  }
  decoder = std::make_unique<CFittingDecoder>(std::move(decoder), graphics.GameWidth(), graphics.GameHeight());
  if (graphics.IsInitialised()) {
    picture = graphics.SurfaceFactory().Create();
    layer = graphics.LayerFactory().Create();
  }
  // The first picture shows in the frame the movie starts in.
  Update(now);
}

void CVideoPlayer::Update(uint64_t now) {
  if (soundTail && soundTail->Queued() == 0) soundTail.reset();
  if (!playing) return;
  decoder->Advance(now > startTime ? now - startTime : 0);
  if (picture && layer && decoder->TakeFrame(*picture)) {
    if (picture->GetWidth() != shownWidth || picture->GetHeight() != shownHeight) FitToGame();
    // The pixels changed under the layer: whatever it prepared from them is old.
    layer->SetSurface(picture);
    if (graphics.Cover() != layer) graphics.SetCover(layer);
  }
  TakeSound();
  if (decoder->IsFinished()) {
    // The sound already handed over plays out (a skip or a reset cuts it).
    std::unique_ptr<CPushedSound> rest = std::move(sound);
    Stop();
    soundTail = std::move(rest);
  }
}

void CVideoPlayer::TakeSound() {
  CVoiceFormat format;
  soundSamples.clear();
  if (!decoder->TakeSound(format, soundSamples) || !mixer || format.channels == 0) return;
  if (!sound || !(sound->Format() == format))
    sound = std::make_unique<CPushedSound>(mixer, format, kMovieSoundBufferMs);
  sound->Push(soundSamples.data(), soundSamples.size() / format.channels);
}

void CVideoPlayer::FitToGame() {
  // The picture has its size on the screen already: centre it.
  shownWidth = picture->GetWidth();
  shownHeight = picture->GetHeight();
  const int64_t gameWidth = graphics.GameWidth() > 0 ? graphics.GameWidth() : shownWidth;
  const int64_t gameHeight = graphics.GameHeight() > 0 ? graphics.GameHeight() : shownHeight;
  layer->SetLeft(static_cast<int32_t>((gameWidth - shownWidth) / 2));
  layer->SetTop(static_cast<int32_t>((gameHeight - shownHeight) / 2));
}

void CVideoPlayer::Stop() {
  if (decoder) decoder->Stop();
  decoder.reset();
  sound.reset();
  soundTail.reset();
  if (layer && graphics.Cover() == layer) graphics.SetCover(nullptr);
  layer.reset();
  picture.reset();
  shownWidth = shownHeight = 0;
  playing = false;
}

}  // namespace corvane
