#include "tags/layer/layer_delete.h"

#include "tags/layer/layer_history.h"
#include "engine/corvane.h"
#include "tags/layer/layer_messages.h"

namespace corvane {
namespace {

// "name, name, " and the bytes of those images in megabytes.
std::string ListSurfaces(const CSurfaceManager::CSurfaceMap& surfaces, double& megabytes) {
  std::string names;
  uint64_t bytes = 0;
  for (const auto& [name, surface] : surfaces) {
    names += name;
    names += ", ";
    if (surface) bytes += surface->GetByteSize();
  }
  megabytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
  return names;
}

void ReportSurfaces(CCorvane& engine) {
  if (!engine.Logger().Enabled(3) || !engine.Graphics().IsInitialised()) return;
  const CSurfaceManager& cache = engine.Graphics().Surfaces();
  double megabytes = 0;
  std::string names = ListSurfaces(cache.GetInUse(), megabytes);
  engine.Log(3, kSurfacesInUse, megabytes, names.c_str());
  names = ListSurfaces(cache.GetCached(), megabytes);
  engine.Log(3, kSurfacesCached, megabytes, names.c_str());
}

}  // namespace

void DeleteLayerPath(CCorvane& engine, const std::string& id, bool internal) {
  const CCorvaneLayerPtr& root = engine.Graphics().Root();
  if (!root || !IsValidLayerPath(id)) return;
  CDisplayNodeMap removed;
  root->CollectAll(id, removed);
  root->SetChild(id, nullptr);
  if (!internal) {
    CLayerHistory& history = engine.LayerTags();
    // Only the paths that held a node: "!" (the root, which cannot go) and
    // "~name" objects keep their records.
    for (const auto& [path, node] : removed) history.erase(path);
  }
  ReportSurfaces(engine);
}

}  // namespace corvane
