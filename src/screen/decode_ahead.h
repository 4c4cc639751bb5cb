#pragma once
// Decoding ahead: while a scene is shown, a worker thread decodes the
// pictures the next blocks of the script will load, so that building the
// next scene takes ready surfaces instead of decoding on the frame thread.
//
// The interpreter plans (the names the next blocks load, nearest first);
// the worker decodes them in that order while the decoded pictures it holds
// stay within the budget. A planned picture stays ready until it leaves the
// plan, so pictures that come back while still planned are decoded once.
// Names the surface manager already holds are kept when ready but never
// decoded again.
//
// Taking a picture that is not ready gives nothing, and the caller decodes
// it as it always did: the same pixels, and a missing or damaged file is
// reported by whoever asked, when it asked. A decode under way is waited for
// rather than repeated; while waiting, the caller decodes the next planned
// pictures itself, so a scene needed at once is decoded on both threads. Nothing here looks at the clock, so a run on the
// fixed-step clock draws the same frames however fast the worker is.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "graphics/prepared_surfaces.h"

namespace corvane {

class CFileFactory;
class CGraphicLoaders;
class CSurface;
class CDynamicVariables;

// The budget system.ini gives (DECODE_AHEAD_SIZE bytes, 64 MB unless set),
// or 0 when DECODE_AHEAD=0 turns decoding ahead off.
uint64_t DecodeAheadSizeFromConfig(const CDynamicVariables& config);

class CDecodeAhead : public IPreparedSurfaces {
 public:
  // files is used from the worker thread: its files must open safely from
  // two threads (the engine's pack files do). budget is in bytes of decoded
  // pixels held.
  CDecodeAhead(std::shared_ptr<CFileFactory> files, int charset, uint64_t budget);
  ~CDecodeAhead() override;
  CDecodeAhead(const CDecodeAhead&) = delete;
  CDecodeAhead& operator=(const CDecodeAhead&) = delete;

  // Whether the surface manager holds name already (in use or cached).
  // Asked during Plan, on the planning thread.
  void SetLoadedCheck(std::function<bool(const std::string&)> check) { loaded = std::move(check); }

  // The pictures the next blocks load, nearest first. Everything decoded
  // for a name not in the list is dropped.
  void Plan(const std::vector<std::string>& names);

  std::shared_ptr<ISurface> Take(const std::string& name, ISurfaceFactory& factory) override;
  void Forget(const std::string& name) override;

  // Blocks until the worker has nothing left it may decode (benchmarks and
  // tests; the engine never waits for it).
  void WaitForIdle();
  uint64_t Budget() const { return budget; }
  uint64_t ReadyBytes();
  // The most that was ever held at once.
  uint64_t PeakBytes();
  // Decodes the worker finished, successful or not.
  uint64_t DecodeCount();
  // Names decoded and ready, in name order.
  std::vector<std::string> ReadyNames();

 private:
  enum class EState { kQueued, kDecoding, kReady, kFailed, kTooLarge };
  struct CEntry {
    EState state = EState::kQueued;
    std::shared_ptr<CSurface> surface;
    // Decoded size; known once decoded, also for a picture too large to keep.
    uint64_t bytes = 0;
    // Dropped from the plan while being decoded: the result goes, unless a
    // later plan wants it again.
    bool stale = false;
    // Its file changed while it was being decoded: the result goes whatever
    // the plan says, and a later plan decodes the new file.
    bool forgotten = false;
  };
  using CEntryMap = std::map<std::string, CEntry>;

  void Work();
  // Decodes next with loaders, the lock released meanwhile, and keeps the
  // result as the plan and the budget allow.
  void Decode(std::unique_lock<std::mutex>& lock, CEntryMap::iterator next, CGraphicLoaders& loaders);
  // The next planned name the worker may decode, or end().
  CEntryMap::iterator NextToDecode();
  // Drops a decoded picture now, or marks a decode under way as stale.
  void Drop(CEntryMap::iterator entry);

  std::shared_ptr<CFileFactory> files;
  int charset;
  uint64_t budget;
  std::function<bool(const std::string&)> loaded;

  std::mutex mutex;
  std::condition_variable wake;      // the worker: new plan or room
  std::condition_variable finished;  // waiters: a decode ended, or the worker went idle
  CEntryMap entries;
  std::vector<std::string> order;  // names to decode, nearest first
  uint64_t readyBytes = 0;
  uint64_t peakBytes = 0;
  uint64_t decodes = 0;
  int decoding = 0;  // decodes under way, the worker's and a waiting caller's
  // The waiting caller's loaders, made at its first help.
  std::unique_ptr<CGraphicLoaders> helperLoaders;
  bool stopping = false;
  std::thread worker;
};

}  // namespace corvane
