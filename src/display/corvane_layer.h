#pragma once
// The script-visible layer node, addressed by dotted paths from the
// interpreter's root. Adds to the progressive node the property vocabulary,
// subtree listing, the tweens attached to it, a movie player for video
// layers, and the immediate flag of message layers (whose property changes
// skip the back generation and show at once).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display/layer_tween.h"
#include "display/progressive_layer_set.h"
#include "graphics/mja.h"

namespace corvane {

class CCorvaneLayer;
using CCorvaneLayerPtr = std::shared_ptr<CCorvaneLayer>;
using CDisplayNodeMap = std::map<std::string, CDisplayNodePtr>;

class CCorvaneLayer : public CProgressiveLayerSet {
 public:
  static CCorvaneLayerPtr MakeGroup() { return std::make_shared<CCorvaneLayer>(); }
  static CCorvaneLayerPtr MakeImageLayer(std::shared_ptr<ILayer> layer) {
    return std::make_shared<CCorvaneLayer>(std::move(layer));
  }
  static CCorvaneLayerPtr MakeWrapped(std::shared_ptr<IDisplayObject> object) {
    return std::make_shared<CCorvaneLayer>(std::move(object));
  }

  CCorvaneLayer() = default;
  explicit CCorvaneLayer(std::shared_ptr<ILayer> layer) : CProgressiveLayerSet(std::move(layer)) {}
  explicit CCorvaneLayer(std::shared_ptr<IDisplayObject> object) : CProgressiveLayerSet(std::move(object)) {}
  // Cancels the attached tweens before the layers (and with them the
  // images, through their cache leases) go.
  ~CCorvaneLayer() override;

  void Draw(const CMatrix2D& parent, float parentAlpha) override;
  void DrawBack(const CMatrix2D& parent, float parentAlpha) override;

  // FindChild, then the node as a CCorvaneLayer. Returns true on failure.
  bool FindLayer(std::string_view path, CCorvaneLayerPtr& out) const;
  // Enters every node of the subtree under path into out, keyed by prefix +
  // its full path. An empty path lists all back children (recursively); a
  // path names the node itself and, for a group, everything below it.
  void Collect(std::string_view path, CDisplayNodeMap& out, const std::string& prefix) const;
  void CollectAll(std::string_view path, CDisplayNodeMap& out) const { Collect(path, out, std::string()); }
  // Applies the layer property vocabulary to the writable holder.
  void ApplyProperties(const std::map<std::string, std::string>& params);

  void AttachTween(std::shared_ptr<ILayerTween> tween);
  void CancelTweens();
  void FinishTweens();
  // The back generation is visible and a tween of this node, or of any
  // node below a group, still runs.
  bool IsBusy() const;

  void SetMoviePlayer(std::shared_ptr<CMja> player) { moviePlayer = std::move(player); }
  const std::shared_ptr<CMja>& GetMoviePlayer() const { return moviePlayer; }
  bool IsMoviePlaying() const { return moviePlayer && moviePlayer->IsPlaying(); }

  void SetImmediate(bool value) { immediate = value; }
  bool GetImmediate() const { return immediate; }
  std::shared_ptr<IDisplayObject> GetWritableHolder() override;

  // The node's own alpha value kept by the property tag (display alpha is
  // separate).
  int32_t GetNodeAlpha() const { return nodeAlpha; }
  void SetNodeAlpha(int32_t value) { nodeAlpha = value; }

 protected:
  CDisplayNodePtr NewGroup() const override { return std::make_shared<CCorvaneLayer>(); }

 private:
  void CollectChildren(const CProgressiveDisplayObjectSet& node, CDisplayNodeMap& out, const std::string& prefix) const;

  std::shared_ptr<CMja> moviePlayer;
  bool immediate = false;
  std::vector<std::shared_ptr<ILayerTween>> tweens;
  int32_t nodeAlpha = 255;
};

}  // namespace corvane
