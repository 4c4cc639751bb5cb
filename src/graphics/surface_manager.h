#pragma once
// Images by name: a picture used by several layers is decoded once, and
// pictures released by everyone stay cached, oldest release evicted first,
// while the bytes held stay within the configured budget
// (ini.SurfaceCacheSize; with 0 nothing is kept). Names are exact strings.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "graphics/graphic_loaders.h"
#include "graphics/prepared_surfaces.h"
#include "graphics/surface_factory.h"

namespace corvane {

class CSurfaceManager {
 public:
  using CSurfaceMap = std::map<std::string, std::shared_ptr<ISurface>>;

  CSurfaceManager(std::shared_ptr<ISurfaceFactory> factory, std::shared_ptr<CGraphicLoaders> loaders, int64_t budget)
      : factory(std::move(factory)), loaders(std::move(loaders)), budget(budget) {}
  CSurfaceManager(const CSurfaceManager&) = delete;
  CSurfaceManager& operator=(const CSurfaceManager&) = delete;

  // The surface in use under name (one more holder), else the cached one,
  // else a fresh decode (after trimming the cache). Empty when it cannot be
  // loaded; nothing is recorded then.
  std::shared_ptr<ISurface> Load(const std::string& name);
  // One holder fewer. At none the surface is cached when the total held is
  // within the budget, else dropped. Surfaces not handed out are ignored.
  void Release(const std::shared_ptr<ISurface>& surface);
  // Drops a cached image of that name (after its file was rewritten), here
  // and among the prepared pictures; surfaces in use stay.
  void Forget(const std::string& name);
  // Pictures decoded ahead, asked before decoding; null for none. Not
  // owned: it must outlive the manager's use.
  void SetPrepared(IPreparedSurfaces* source) { prepared = source; }
  void ClearCache();
  // Evicts the oldest released images while the total exceeds the budget.
  void Trim();

  // Whether surface was handed out by Load and someone still holds it.
  // Holders that change pixels must not change a shared cached picture.
  bool Holds(const ISurface* surface) const { return holders.count(surface) != 0; }

  const CSurfaceMap& GetInUse() const { return inUse; }
  const CSurfaceMap& GetCached() const { return cached; }
  // Bytes of every surface held, in use or cached.
  uint64_t GetTotal() const { return total; }
  int64_t GetBudget() const { return budget; }
  void SetBudget(int64_t bytes) { budget = bytes; }

 private:
  bool OverBudget() const { return budget < 0 || total > static_cast<uint64_t>(budget); }
  void DropCached(CSurfaceMap::iterator entry);
  void Uncount(const ISurface* surface);

  struct CHolders {
    std::string name;
    int count = 0;
  };

  std::shared_ptr<ISurfaceFactory> factory;
  std::shared_ptr<CGraphicLoaders> loaders;
  IPreparedSurfaces* prepared = nullptr;
  int64_t budget;
  uint64_t total = 0;
  CSurfaceMap inUse;
  std::unordered_map<const ISurface*, CHolders> holders;
  CSurfaceMap cached;
  std::list<std::string> order;  // cached names, oldest release first
  std::unordered_map<std::string, std::list<std::string>::iterator> orderPosition;
  // Bytes counted for each held surface when it was decoded, so that a
  // surface re-initialised by its holder cannot unbalance the total.
  std::unordered_map<const ISurface*, uint64_t> counted;
};

}  // namespace corvane
