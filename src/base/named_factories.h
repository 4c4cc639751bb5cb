#pragma once
// Factories chosen by name: how the program picks a platform, an audio
// output or a video decoder from the command line or system.ini.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

template <typename Product, typename... Args>
class CNamedFactories {
 public:
  using Factory = std::function<std::unique_ptr<Product>(Args...)>;

  // True when the name is taken or the factory is empty.
  bool Register(const std::string& name, Factory factory) {
    if (!factory || factories.count(name)) return true;
    factories.emplace(name, std::move(factory));
    return false;
  }
  bool Has(const std::string& name) const { return factories.count(name) != 0; }
  // The registered names, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : factories) names.push_back(entry.first);
    return names;
  }
  // Null for an unknown name.
  std::unique_ptr<Product> Create(const std::string& name, Args... args) const {
    auto found = factories.find(name);
    return found == factories.end() ? nullptr : found->second(args...);
  }

 protected:
  const std::map<std::string, Factory>& Factories() const { return factories; }

 private:
  std::map<std::string, Factory> factories;
};

}  // namespace corvane
