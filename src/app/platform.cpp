#include "app/platform.h"

#include <cstdio>

namespace corvane {

bool CPlatformRegistry::Register(const std::string& name, Factory factory) {
  if (!factory || factories.count(name)) return true;
  factories.emplace(name, std::move(factory));
  return false;
}

std::vector<std::string> CPlatformRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, factory] : factories) names.push_back(name);
  return names;
}

std::unique_ptr<IPlatform> CPlatformRegistry::Create(const std::string& name) const {
  auto it = factories.find(name);
  return it == factories.end() ? nullptr : it->second();
}

std::unique_ptr<IPlatform> OpenPlatform(const CPlatformRegistry& registry, const std::string& name) {
  std::unique_ptr<IPlatform> platform = registry.Create(name);
  std::string error;
  if (!platform) {
    error = "no such window backend";
  } else if (!platform->Open(error)) {
    return platform;
  }
  if (name != kHeadlessPlatformName) {
    std::fprintf(stderr, "corvane: cannot open a window with %s (%s); running without a window\n", name.c_str(),
                 error.c_str());
    platform = registry.Create(kHeadlessPlatformName);
    error = platform ? "" : "no such window backend";
    if (platform && !platform->Open(error)) return platform;
  }
  std::fprintf(stderr, "corvane: cannot open the %s window backend either (%s)\n", kHeadlessPlatformName,
               error.c_str());
  return nullptr;
}

}  // namespace corvane
