#include "engine/video_player.h"

#include <algorithm>

namespace corvane {

void CVideoPlayer::Play(const std::string& nativePath, int32_t mode, uint64_t now) {
  Stop();
  skipMode = mode;
  startTime = now;
  playing = true;
  decoder = makeDecoder ? makeDecoder() : nullptr;
  if (!decoder || nativePath.empty() || decoder->Open(nativePath)) {
    // Over at the next update, like a movie that has nothing in it.
    decoder = std::make_unique<CNullVideoDecoder>();
    return;
  }
  if (graphics.IsInitialised()) {
    picture = graphics.SurfaceFactory().Create();
    layer = graphics.LayerFactory().Create();
  }
  // The first picture shows in the frame the movie starts in.
  Update(now);
}

void CVideoPlayer::Update(uint64_t now) {
  if (!playing) return;
  decoder->Advance(now > startTime ? now - startTime : 0);
  if (picture && layer && decoder->TakeFrame(*picture)) {
    if (picture->GetWidth() != shownWidth || picture->GetHeight() != shownHeight) FitToGame();
    // The pixels changed under the layer: whatever it prepared from them is old.
    layer->SetSurface(picture);
    if (graphics.Cover() != layer) graphics.SetCover(layer);
  }
  if (decoder->IsFinished()) Stop();
}

void CVideoPlayer::FitToGame() {
  shownWidth = picture->GetWidth();
  shownHeight = picture->GetHeight();
  const int64_t gameWidth = graphics.GameWidth() > 0 ? graphics.GameWidth() : shownWidth;
  const int64_t gameHeight = graphics.GameHeight() > 0 ? graphics.GameHeight() : shownHeight;
  if (shownWidth <= 0 || shownHeight <= 0) return;
  // As large as fits with the movie's shape kept, centred; the rest is black.
  const double scale = std::min(static_cast<double>(gameWidth) / shownWidth,
                                static_cast<double>(gameHeight) / shownHeight);
  layer->SetXScale(static_cast<int32_t>(scale * kScaleOne));
  layer->SetYScale(static_cast<int32_t>(scale * kScaleOne));
  layer->SetLeft(static_cast<int32_t>((gameWidth - static_cast<int64_t>(shownWidth * scale)) / 2));
  layer->SetTop(static_cast<int32_t>((gameHeight - static_cast<int64_t>(shownHeight * scale)) / 2));
}

void CVideoPlayer::Stop() {
  if (decoder) decoder->Stop();
  decoder.reset();
  if (layer && graphics.Cover() == layer) graphics.SetCover(nullptr);
  layer.reset();
  picture.reset();
  shownWidth = shownHeight = 0;
  playing = false;
}

}  // namespace corvane
