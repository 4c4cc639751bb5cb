/*
 * Builds the decoder registry with the null decoder preloaded, and picks the first other factory
 * that yields a decoder.
 */
#include "engine/video_decoder.h"

namespace corvane {

CVideoDecoderRegistry::CVideoDecoderRegistry() {
  Register(kNullVideoDecoderName, [](const CVideoDecoderSettings&) { return std::make_unique<CNullVideoDecoder>(); });
}

std::unique_ptr<IVideoDecoder> CVideoDecoderRegistry::CreatePreferred(const CVideoDecoderSettings& settings) const {
  for (const auto& [name, factory] : Factories()) {
    if (name == kNullVideoDecoderName) continue;
    // A factory returning null cannot run here, so the next one is tried.
    if (std::unique_ptr<IVideoDecoder> decoder = factory(settings)) return decoder;
  }
  return std::make_unique<CNullVideoDecoder>();
}

}  // namespace corvane
