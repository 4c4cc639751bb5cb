// Tag: video. Without id it plays a movie file full-screen through the
// platform's media framework while the interpreter waits in the video
// state; with id it plays an MJA movie inside a layer of the tree and the
// script goes on.
#include <memory>
#include <string>

#include "base/parse_int.h"
#include "base/path.h"
#include "engine/corvane.h"
#include "engine/tag_table.h"
#include "graphics/mja.h"
#include "tags/layer/layer_delete.h"
#include "tags/layer/layer_history.h"
#include "tags/standard_tags.h"
#include "tags/video/video_messages.h"

namespace corvane {
namespace {

// The native file a full-screen movie plays, "" when there is none. The
// name comes from the script, so it must stay inside the game folder: the
// media framework would open any path on the machine (or a device).
std::string MovieFilePath(CCorvane& engine, const std::string& file) {
  std::string native;
  if (file.empty() || !StaysInsideGameData(file, engine.Charset()) ||
      ResolveExistingPath(GameDataFolder(), file, native, engine.Charset()))
    return std::string();
  return native;
}

void PlayFullScreen(CCorvane& engine, const CScriptBlock& block) {
  const int32_t skip = block.Has("skip") ? Atoi32(block.Get("skip")) : 1;
  engine.SetState(kStateVideo);
  const std::string& name = block.Get("file");
  const std::string native = MovieFilePath(engine, name);
  if (!native.empty() || name.empty() || !StaysInsideGameData(name, engine.Charset())) {
    engine.Video().Play(native, skip, engine.FrameTime());
    return;
  }
  // Not on disk: a movie packed in the game's archives is read through them.
  std::unique_ptr<CFile> file = engine.Files().Create();
  if (file->Open(name)) file.reset();
  engine.Video().Play(std::move(file), skip, engine.FrameTime());
}

void PlayInLayer(CCorvane& engine, const CScriptBlock& block, bool internal) {
  const std::string& id = block.Get("id");
  const std::string& name = block.Get("file");
  std::unique_ptr<CFile> file = engine.Files().Create();
  if (file->Open(name)) {
    file = engine.Files().Create();
    if (file->Open(name + ".mja")) {
      engine.Log(1, kVideoFileMissing, engine.CurrentFile().c_str(), block.line, block.name.c_str(), name.c_str());
      return;
    }
  }
  auto player = std::make_shared<CMja>(engine.Clock());
  std::shared_ptr<ISurface> surface = engine.Graphics().SurfaceFactory().Create();
  if (player->Open(surface, std::move(file), block.Flag("loop"))) {
    engine.Log(1, kVideoFileUnsupported, engine.CurrentFile().c_str(), block.line, block.name.c_str(),
               name.c_str());
    return;
  }
  std::shared_ptr<ILayer> layer = engine.Graphics().LayerFactory().Create();
  layer->SetSurface(surface);
  layer->SetAnchorX(surface->GetWidth() / 2);
  layer->SetAnchorY(surface->GetHeight() / 2);
  DeleteLayerPath(engine, id, internal);
  CCorvaneLayerPtr node = CCorvaneLayer::MakeImageLayer(std::move(layer));
  node->SetMoviePlayer(std::move(player));
  const CCorvaneLayerPtr& root = engine.Graphics().Root();
  root->SetChild(id, node);
  // Below an image layer there is no place for it: nothing to remember.
  if (root->FindChildRaw(id) != node.get()) return;
  // A loaded game starts the movie again from its beginning.
  if (!internal) RecordLayerCreation(engine.LayerTags(), id, block);
}

void Video(CCorvane& engine, CScriptBlock& block, bool internal) {
  if (block.Has("id"))
    PlayInLayer(engine, block, internal);
  else
    PlayFullScreen(engine, block);
}

}  // namespace

void RegisterVideoTags(CTagTable& table) { table.Register("video", Video); }

}  // namespace corvane
