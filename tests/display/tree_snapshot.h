#pragma once
// A text picture of the layer tree, one line per node, for comparing two
// trees that should look alike (a played game and its replayed history).
// Each line names the path, the node kind, the properties, the image (size
// and a pixel hash) and which pointer handlers are set and enabled.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/animation_layer.h"
#include "display/corvane_layer.h"
#include "display/layer.h"
#include "graphics/surface.h"

namespace corvane::testing {

enum class ETreeGeneration { Front, Back };

// FNV-1a over the size, the format and the pixel rows (row padding left
// out), so equal pictures hash equal whatever their pitch.
inline std::string DescribeSurface(const std::shared_ptr<ISurface>& surface) {
  if (!surface) return "none";
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](uint8_t byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  const int32_t width = surface->GetWidth();
  const int32_t height = surface->GetHeight();
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(surface->GetBytesPerPixel());
  surface->Lock();
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = surface->GetLine(y);
    if (!row) break;
    for (size_t i = 0; i < rowBytes; ++i) mix(row[i]);
  }
  surface->Unlock();
  return std::to_string(width) + "x" + std::to_string(height) + "/f" + std::to_string(surface->GetFormat()) + "/" +
         std::to_string(hash);
}

inline std::string DescribeProperties(const IDisplayObject& o) {
  const CRect clip = o.GetClip();
  return "pos=" + std::to_string(o.GetX()) + "," + std::to_string(o.GetY()) + " alpha=" + std::to_string(o.GetAlpha()) +
         " scale=" + std::to_string(o.GetXScale()) + "," + std::to_string(o.GetYScale()) +
         " rotate=" + std::to_string(o.GetRotate()) + " reverse=" + std::to_string(o.GetReverseX()) +
         std::to_string(o.GetReverseY()) + " visible=" + std::to_string(o.GetVisible()) +
         " mode=" + std::to_string(o.GetLayerMode()) + " clip=" + std::to_string(clip.GetX()) + "," +
         std::to_string(clip.GetY()) + "," + std::to_string(clip.GetWidth()) + "," + std::to_string(clip.GetHeight()) +
         " anchor=" + std::to_string(o.GetAnchorX()) + "," + std::to_string(o.GetAnchorY());
}

// Six pointer-event kinds: '-' none, 'h' set but disabled, 'H' set and enabled,
// 'e' enabled without a handler.
inline std::string DescribeHandlers(const ILayer& layer) {
  std::string marks;
  for (int kind = 0; kind < 6; ++kind) {
    const bool set = static_cast<bool>(layer.GetHandler(kind));
    const bool enabled = layer.IsHandlerEnabled(kind);
    marks += set ? (enabled ? 'H' : 'h') : (enabled ? 'e' : '-');
  }
  return marks;
}

inline std::string DescribeImageLayer(const ILayer& layer) {
  return DescribeProperties(layer) + " image=" + DescribeSurface(layer.GetSurface()) +
         " mask=" + DescribeSurface(layer.GetMask()) + " threshold=" + std::to_string(layer.GetClickableThreshold()) +
         " drag=" + std::to_string(layer.GetDraggable()) + " events=" + DescribeHandlers(layer);
}

inline void SnapshotNode(const CProgressiveDisplayObjectSet& node, const std::string& path, ETreeGeneration generation,
                         std::vector<std::string>& lines) {
  const bool front = generation == ETreeGeneration::Front;
  const std::shared_ptr<IDisplayObject>& holder = front ? node.GetFrontHolder() : node.GetBackHolder();
  std::string line = path + " ";
  if (node.GetKind() == kNodeImageLayer) {
    line += "image ";
    if (const auto* layer = dynamic_cast<const ILayer*>(holder.get())) line += DescribeImageLayer(*layer);
  } else if (node.GetKind() == kNodeWrapped) {
    line += "wrapped " + DescribeProperties(*holder);
    if (const auto* animation = dynamic_cast<const CAnimationLayer*>(holder.get())) {
      // Frames by start time; the start clock itself differs between runs.
      for (const auto& [time, frame] : animation->GetFrames()) {
        line += " | frame@" + std::to_string(time) + " ";
        const auto* layer = dynamic_cast<const ILayer*>(frame.get());
        line += layer ? DescribeImageLayer(*layer) : std::string(frame ? "object" : "end");
      }
    }
  } else {
    line += "group " + DescribeProperties(*holder);
  }
  lines.push_back(line);
  const auto& children = front ? node.GetFrontChildren() : node.GetBackChildren();
  for (const auto& [name, child] : children)
    if (child) SnapshotNode(*child, path.empty() ? name : path + "." + name, generation, lines);
}

// The whole tree below root (root itself listed as "").
inline std::vector<std::string> SnapshotTree(const CCorvaneLayerPtr& root, ETreeGeneration generation) {
  std::vector<std::string> lines;
  if (root) SnapshotNode(*root, "", generation, lines);
  return lines;
}

// Whether the subtree holds anything that is not a group.
inline bool HasContent(const CProgressiveDisplayObjectSet& node, ETreeGeneration generation) {
  if (node.GetKind() != kNodeGroup) return true;
  const auto& children = generation == ETreeGeneration::Front ? node.GetFrontChildren() : node.GetBackChildren();
  for (const auto& [name, child] : children)
    if (child && HasContent(*child, generation)) return true;
  return false;
}

// The snapshot without groups that hold no layer: they draw nothing and a
// loaded game only recreates the groups its layers need.
inline std::vector<std::string> SnapshotVisibleTree(const CCorvaneLayerPtr& root, ETreeGeneration generation) {
  std::vector<std::string> lines;
  if (!root) return lines;
  std::vector<std::string> all = SnapshotTree(root, generation);
  // Walk again to know which paths to keep; the order matches SnapshotNode.
  std::vector<bool> keep;
  std::function<void(const CProgressiveDisplayObjectSet&, bool)> walk = [&](const CProgressiveDisplayObjectSet& node,
                                                                          bool isRoot) {
    keep.push_back(isRoot || HasContent(node, generation));
    const auto& children = generation == ETreeGeneration::Front ? node.GetFrontChildren() : node.GetBackChildren();
    for (const auto& [name, child] : children)
      if (child) walk(*child, false);
  };
  walk(*root, true);
  for (size_t i = 0; i < all.size() && i < keep.size(); ++i)
    if (keep[i]) lines.push_back(all[i]);
  return lines;
}

}  // namespace corvane::testing
