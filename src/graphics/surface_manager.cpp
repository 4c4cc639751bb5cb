/*
 * Shares decoded surfaces by name: inUse holds those with holders, cached holds those everyone
 * released, and order with orderPosition keeps cached names by release time for eviction. Load
 * tries inUse, then cached, then a decode through the prepared source or the factory and loaders.
 * Release hands the last holder's surface to the cache or drops it. total sums the bytes recorded
 * in counted at decode time, for in-use and cached surfaces alike.
 */
#include "graphics/surface_manager.h"

namespace corvane {

std::shared_ptr<ISurface> CSurfaceManager::Load(const std::string& name) {
  auto used = inUse.find(name);
  if (used != inUse.end()) {
    // Returns the same pointer again, so each Load needs its own Release before the count reaches
    // zero.
    ++holders[used->second.get()].count;
    return used->second;
  }
  auto kept = cached.find(name);
  if (kept != cached.end()) {
    std::shared_ptr<ISurface> surface = kept->second;
    cached.erase(kept);
    auto position = orderPosition.find(name);
    if (position != orderPosition.end()) {
      order.erase(position->second);
      orderPosition.erase(position);
    }
    inUse[name] = surface;
    holders[surface.get()] = CHolders{name, 1};
    return surface;
  }

  // Only a fresh decode trims. Surfaces in use are never evicted, so total can stay above the
  // budget.
  Trim();
  if (!factory || !loaders) return nullptr;
  std::shared_ptr<ISurface> surface = prepared ? prepared->Take(name, *factory) : nullptr;
  if (!surface) {
    surface = factory->Create();
    // A true result from LoadFile means failure, and nothing is recorded.
    if (!surface || loaders->LoadFile(*surface, name)) return nullptr;
  }
  inUse[name] = surface;
  holders[surface.get()] = CHolders{name, 1};
  uint64_t bytes = surface->GetByteSize();
  counted[surface.get()] = bytes;
  total += bytes;
  return surface;
}

void CSurfaceManager::Release(const std::shared_ptr<ISurface>& surface) {
  if (!surface) return;
  auto holder = holders.find(surface.get());
  if (holder == holders.end()) return;
  if (--holder->second.count > 0) return;
  std::string name = std::move(holder->second.name);
  holders.erase(holder);
  auto used = inUse.find(name);
  if (used == inUse.end()) return;
  std::shared_ptr<ISurface> kept = std::move(used->second);
  inUse.erase(used);
  // The check still includes this surface's own bytes. With a budget of 100 and a total of 120, 30
  // of them here, the surface is dropped and the total falls to 90.
  if (OverBudget()) {
    Uncount(kept.get());
    return;
  }
  cached[name] = kept;
  order.push_back(name);
  orderPosition[name] = std::prev(order.end());
}

void CSurfaceManager::Uncount(const ISurface* surface) {
  auto entry = counted.find(surface);
  if (entry == counted.end()) return;
  total -= entry->second;
  counted.erase(entry);
}

void CSurfaceManager::DropCached(CSurfaceMap::iterator entry) {
  Uncount(entry->second.get());
  auto position = orderPosition.find(entry->first);
  if (position != orderPosition.end()) {
    order.erase(position->second);
    orderPosition.erase(position);
  }
  cached.erase(entry);
}

void CSurfaceManager::Trim() {
  while (OverBudget() && !order.empty()) {
    auto entry = cached.find(order.front());
    if (entry == cached.end()) {  // cannot happen; keeps the loop finite regardless
      orderPosition.erase(order.front());
      order.pop_front();
      continue;
    }
    DropCached(entry);
  }
}

void CSurfaceManager::Forget(const std::string& name) {
  if (prepared) prepared->Forget(name);
  auto entry = cached.find(name);
  if (entry != cached.end()) DropCached(entry);
}

void CSurfaceManager::ClearCache() {
  while (!cached.empty()) DropCached(cached.begin());
}

}  // namespace corvane
