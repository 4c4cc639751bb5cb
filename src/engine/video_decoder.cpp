#include "engine/video_decoder.h"

namespace corvane {

CVideoDecoderRegistry::CVideoDecoderRegistry() {
  factories[kNullVideoDecoderName] = [](const CVideoDecoderSettings&) {
    return std::make_unique<CNullVideoDecoder>();
  };
}

bool CVideoDecoderRegistry::Register(const std::string& name, Factory factory) {
  if (!factory || factories.count(name)) return true;
  factories[name] = std::move(factory);
  return false;
}

std::vector<std::string> CVideoDecoderRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, factory] : factories) names.push_back(name);
  return names;
}

std::unique_ptr<IVideoDecoder> CVideoDecoderRegistry::Create(const std::string& name,
                                                             const CVideoDecoderSettings& settings) const {
  auto it = factories.find(name);
  return it == factories.end() ? nullptr : it->second(settings);
}

std::unique_ptr<IVideoDecoder> CVideoDecoderRegistry::CreatePreferred(const CVideoDecoderSettings& settings) const {
  for (const auto& [name, factory] : factories) {
    if (name == kNullVideoDecoderName) continue;
    if (std::unique_ptr<IVideoDecoder> decoder = factory(settings)) return decoder;
  }
  return std::make_unique<CNullVideoDecoder>();
}

}  // namespace corvane
