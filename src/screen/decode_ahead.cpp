/*
 * Runs a background decoder for pictures the interpreter expects to need, sharing one
 * mutex-guarded map of entries with the threads that take results. Plan replaces the decode order
 * and drops entries that left it. The worker repeatedly picks an entry through NextToDecode and
 * calls Decode, which releases the lock while the file loads and then files the result as ready,
 * failed or too large. Take serves ready pictures, hands queued ones back to the caller, and while
 * a decode is under way helps with later ones through its own loaders. Plan and Forget never erase
 * an entry mid-decode; they only flag it, so that Decode discards the result.
 */
#include "screen/decode_ahead.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <typeinfo>

#include "base/file.h"
#include "graphics/graphic_loaders.h"
#include "graphics/standard_loaders.h"
#include "render/software_surface.h"
#include "vars/dynamic_variables.h"

namespace corvane {
namespace {

// made (a fresh surface of another kind) holding a copy of picture; null
// when it cannot be made.
std::shared_ptr<ISurface> CopyInto(CSurface& picture, std::shared_ptr<ISurface> made) {
  if (!made || made->Init(picture.GetWidth(), picture.GetHeight(), picture.GetFormat(), kSurfaceOverwrite))
    return nullptr;
  // Copies row by row through GetLine, so each surface keeps its own row layout. Only width times
  // bytes per pixel are copied per row, and a row either surface cannot give is skipped.
  const size_t rowBytes = static_cast<size_t>(picture.GetWidth()) * static_cast<size_t>(picture.GetBytesPerPixel());
  made->Lock();
  picture.Lock();
  for (int32_t y = 0; y < picture.GetHeight(); ++y) {
    const uint8_t* from = picture.GetLine(y);
    uint8_t* to = made->GetLine(y);
    if (from && to) std::memcpy(to, from, rowBytes);
  }
  picture.Unlock();
  made->Unlock();
  return made;
}

}  // namespace

uint64_t DecodeAheadSizeFromConfig(const CDynamicVariables& config) {
  if (!config.GetBool("ini.DecodeAhead")) return 0;
  const int64_t size = config.GetInt("ini.DecodeAheadSize");
  // A zero or negative size gives 0, the same as turning decoding ahead off.
  return size > 0 ? static_cast<uint64_t>(size) : 0;
}

CDecodeAhead::CDecodeAhead(std::shared_ptr<CFileFactory> files, int charset, uint64_t budget)
    : files(std::move(files)), charset(charset), budget(budget) {
  // worker is the last member, so everything the thread touches is constructed before it starts.
  worker = std::thread([this] { Work(); });
}

CDecodeAhead::~CDecodeAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Set under the lock, so the worker, which checks the flag while holding the lock, cannot miss
    // the wake-up between its check and its wait.
    stopping = true;
  }
  wake.notify_all();
  worker.join();
}

CDecodeAhead::CEntryMap::iterator CDecodeAhead::NextToDecode() {
  for (const std::string& name : order) {
    auto entry = entries.find(name);
    if (entry == entries.end()) continue;
    // A queued name needs only some room left, since its size is unknown until it is decoded. A 10
    // MB too-large picture under a 64 MB budget is retried once 54 MB or less is held.
    if (entry->second.state == EState::kQueued && readyBytes < budget) return entry;
    // Too large when it was decoded; worth another try once it fits.
    if (entry->second.state == EState::kTooLarge && readyBytes + entry->second.bytes <= budget) return entry;
  }
  return entries.end();
}

void CDecodeAhead::Drop(CEntryMap::iterator entry) {
  if (entry->second.state == EState::kDecoding) {
    entry->second.stale = true;
    return;
  }
  // Only ready entries count toward readyBytes. Queued, failed and too-large ones hold no pixels.
  if (entry->second.state == EState::kReady) readyBytes -= entry->second.bytes;
  entries.erase(entry);
}

void CDecodeAhead::Work() {
  // Loaders keep state between files: the worker has its own.
  CGraphicLoaders loaders(files, charset);
  RegisterStandardLoaders(loaders);
  std::unique_lock<std::mutex> lock(mutex);
  while (!stopping) {
    auto next = NextToDecode();
    // With nothing to do, the worker tells waiters it is idle, then sleeps until Plan or the
    // destructor wakes it.
    if (next == entries.end()) {
      finished.notify_all();
      wake.wait(lock);
      continue;
    }
    Decode(lock, next, loaders);
  }
}

void CDecodeAhead::Decode(std::unique_lock<std::mutex>& lock, CEntryMap::iterator next, CGraphicLoaders& loaders) {
  const std::string name = next->first;
  // Marked before unlocking, so neither the worker nor a helping Take starts the same name twice.
  next->second.state = EState::kDecoding;
  ++decoding;
  lock.unlock();
  auto picture = std::make_shared<CSurface>();
  const bool failed = loaders.LoadFile(*picture, name);
  lock.lock();
  --decoding;
  ++decodes;
  auto entry = entries.find(name);
  if (entry != entries.end()) {
    CEntry& e = entry->second;
    // A flagged result is thrown away. A failure stays recorded, so Take returns null and the
    // caller's own decode reports the error.
    if (e.stale || e.forgotten) {
      entries.erase(entry);
    } else if (failed) {
      e.state = EState::kFailed;
    } else {
      e.bytes = picture->GetByteSize();
      // The size is kept even when the picture is not, so NextToDecode can tell when it would fit.
      if (readyBytes + e.bytes > budget) {
        e.state = EState::kTooLarge;
      } else {
        e.state = EState::kReady;
        e.surface = std::move(picture);
        readyBytes += e.bytes;
        peakBytes = std::max(peakBytes, readyBytes);
      }
    }
  }
  finished.notify_all();
}

void CDecodeAhead::Plan(const std::vector<std::string>& names) {
  std::set<std::string> planned;
  std::vector<std::string> toDecode;
  // Asked outside the lock: the check belongs to the planning thread.
  std::vector<bool> held;
  held.reserve(names.size());
  // Each name is checked once, before locking, so a slow check never blocks the worker.
  for (const std::string& name : names) held.push_back(loaded && loaded(name));
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[i];
      // Empty names and repeats are skipped. planned also decides which entries survive the drop
      // pass below.
      if (name.empty() || !planned.insert(name).second) continue;
      auto entry = entries.find(name);
      if (held[i]) {
        // Held by the surface manager: a ready copy may serve its next use,
        // but a queued one is not worth decoding.
        if (entry != entries.end() && entry->second.state == EState::kQueued) entries.erase(entry);
        continue;
      }
      if (entry == entries.end()) {
        entries.emplace(name, CEntry());
      } else if (entry->second.forgotten) {
        continue;  // the decode of the old file goes first
      } else if (entry->second.stale) {
        // The picture is wanted again before its decode ended, so the result is kept after all.
        entry->second.stale = false;
      }
      // Ready and failed names also enter the order; NextToDecode simply passes over them.
      toDecode.push_back(name);
    }
    for (auto entry = entries.begin(); entry != entries.end();) {
      // The iterator is advanced before Drop, which may erase current.
      auto current = entry++;
      if (!planned.count(current->first)) Drop(current);
    }
    order = std::move(toDecode);
  }
  wake.notify_all();
}

std::shared_ptr<ISurface> CDecodeAhead::Take(const std::string& name, ISurfaceFactory& factory) {
  std::shared_ptr<CSurface> picture;
  {
    std::unique_lock<std::mutex> lock(mutex);
    auto entry = entries.find(name);
    if (entry == entries.end()) return nullptr;
    if (entry->second.state == EState::kQueued) {
      // The caller decodes it now; the worker moves on to the next one.
      entries.erase(entry);
      return nullptr;
    }
    for (;;) {
      entry = entries.find(name);
      // Loops while another thread decodes the name. Each pass either helps with a later name or
      // waits for some decode to finish.
      if (entry == entries.end() || entry->second.state != EState::kDecoding) break;
      // Rather than sit idle, decode what comes next in the plan.
      auto next = NextToDecode();
      if (next == entries.end()) {
        finished.wait(lock);
        continue;
      }
      if (!helperLoaders) {
        helperLoaders = std::make_unique<CGraphicLoaders>(files, charset);
        RegisterStandardLoaders(*helperLoaders);
      }
      Decode(lock, next, *helperLoaders);
    }
    // A failed, too-large or discarded picture gives null, and the caller decodes it itself. The
    // entry stays ready after a take, so a later take gets the same picture while the name is
    // planned.
    if (entry == entries.end() || entry->second.state != EState::kReady) return nullptr;
    picture = entry->second.surface;
  }
  std::shared_ptr<ISurface> made = factory.Create();
  // A plain in-memory surface is what was decoded; any other kind (the GPU
  // surface derives from it) gets a copy of the pixels.
  if (made && typeid(*made) == typeid(CSurface)) return picture;
  return CopyInto(*picture, std::move(made));
}

void CDecodeAhead::Forget(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex);
  auto entry = entries.find(name);
  if (entry == entries.end()) return;
  // A decode under way is flagged so its result is discarded whatever the plan says. Drop then
  // also marks it stale.
  if (entry->second.state == EState::kDecoding) entry->second.forgotten = true;
  Drop(entry);
}

void CDecodeAhead::WaitForIdle() {
  std::unique_lock<std::mutex> lock(mutex);
  // Idle means no decode is under way and nothing is left that the budget allows.
  finished.wait(lock, [&] { return decoding == 0 && NextToDecode() == entries.end(); });
}

uint64_t CDecodeAhead::ReadyBytes() {
  std::lock_guard<std::mutex> lock(mutex);
  return readyBytes;
}

uint64_t CDecodeAhead::PeakBytes() {
  std::lock_guard<std::mutex> lock(mutex);
  return peakBytes;
}

uint64_t CDecodeAhead::DecodeCount() {
  std::lock_guard<std::mutex> lock(mutex);
  return decodes;
}

std::vector<std::string> CDecodeAhead::ReadyNames() {
  std::lock_guard<std::mutex> lock(mutex);
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries)
    if (entry.state == EState::kReady) names.push_back(name);
  return names;
}

}  // namespace corvane
