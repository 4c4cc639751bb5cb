// The process channel's objects: POSIX shared memory and two named
// semaphores. The creating side holds an exclusive lock on the memory for
// as long as it lives, so a later creator can tell the names of a creator
// that died (no lock) from those of one that still runs.
#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "debugging/debug_host_calls.h"

namespace corvane::debughost {
namespace {

std::string SystemText(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

class CPosixChannelObjects : public IChannelObjects {
 public:
  CPosixChannelObjects(const std::string& name, bool creator)
      : mapName("/" + name + "_map"),
        serverName("/" + name + "_server"),
        clientName("/" + name + "_client"),
        creator(creator) {}

  ~CPosixChannelObjects() override {
    if (memory) munmap(memory, size);
    for (sem_t* event : events)
      if (event) sem_close(event);
    if (creator) {
      if (events[kServer]) sem_unlink(serverName.c_str());
      if (events[kClient]) sem_unlink(clientName.c_str());
      if (fd >= 0) shm_unlink(mapName.c_str());
    }
    if (fd >= 0) close(fd);
  }

  bool Create(uint32_t wanted, std::string& error) {
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
      fd = shm_open(mapName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0 || errno != EEXIST) break;
      if (RemoveStaleNames(error)) return true;
    }
    if (fd < 0) {
      error = SystemText(mapName.c_str(), errno);
      return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, wanted) != 0) {
      error = SystemText(mapName.c_str(), errno);
      return true;
    }
    size = wanted;
    if (Map(error)) return true;
    // Semaphores left by a creator that died before it made the memory.
    sem_unlink(serverName.c_str());
    sem_unlink(clientName.c_str());
    events[kServer] = sem_open(serverName.c_str(), O_CREAT | O_EXCL, 0600, 0);
    if (events[kServer] == SEM_FAILED) {
      events[kServer] = nullptr;
      error = SystemText(serverName.c_str(), errno);
      return true;
    }
    events[kClient] = sem_open(clientName.c_str(), O_CREAT | O_EXCL, 0600, 0);
    if (events[kClient] == SEM_FAILED) {
      events[kClient] = nullptr;
      error = SystemText(clientName.c_str(), errno);
      return true;
    }
    return false;
  }

  bool Open(std::string& error) {
    fd = shm_open(mapName.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
      error = SystemText(mapName.c_str(), errno);
      return true;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
      error = SystemText(mapName.c_str(), errno);
      return true;
    }
    // Another user's memory could feed us anything and read our log.
    if (status.st_uid != geteuid()) {
      error = mapName + ": belongs to another user";
      return true;
    }
    if (status.st_size < 4 || static_cast<uint64_t>(status.st_size) > UINT32_MAX) {
      error = mapName + ": unusable size";
      return true;
    }
    size = static_cast<uint32_t>(status.st_size);
    if (Map(error)) return true;
    for (int i : {kServer, kClient}) {
      const std::string& name = i == kServer ? serverName : clientName;
      sem_t* event = sem_open(name.c_str(), 0);
      if (event == SEM_FAILED) {
        error = SystemText(name.c_str(), errno);
        return true;
      }
      events[i] = event;
    }
    return false;
  }

  uint8_t* Memory() override { return static_cast<uint8_t*>(memory); }
  uint32_t Size() const override { return size; }
  void Signal(EEvent event) override { sem_post(events[event]); }
  bool TryTake(EEvent event) override {
    int r;
    do r = sem_trywait(events[event]);
    while (r != 0 && errno == EINTR);
    return r == 0;
  }
  bool WaitFor(EEvent event, int timeoutMs) override {
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += timeoutMs / 1000;
    until.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
      until.tv_sec += 1;
      until.tv_nsec -= 1000000000L;
    }
    int r;
    do r = sem_timedwait(events[event], &until);
    while (r != 0 && errno == EINTR);
    return r == 0;
  }

 private:
  bool Map(std::string& error) {
    void* m = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (m == MAP_FAILED) {
      error = SystemText(mapName.c_str(), errno);
      return true;
    }
    memory = m;
    return false;
  }

  // The memory exists: when no creator holds its lock any more, its names
  // are stale and go. True when a creator still runs (or it cannot be told).
  bool RemoveStaleNames(std::string& error) {
    int old = shm_open(mapName.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (old < 0) {
      if (errno == ENOENT) return false;  // gone meanwhile: just try again
      error = SystemText(mapName.c_str(), errno);
      return true;
    }
    const bool live = flock(old, LOCK_EX | LOCK_NB) != 0;
    close(old);
    if (live) {
      error = mapName + ": another tool has the channel open";
      return true;
    }
    shm_unlink(mapName.c_str());
    sem_unlink(serverName.c_str());
    sem_unlink(clientName.c_str());
    return false;
  }

  std::string mapName, serverName, clientName;
  bool creator;
  int fd = -1;
  void* memory = nullptr;
  uint32_t size = 0;
  sem_t* events[2] = {nullptr, nullptr};
};

}  // namespace

std::unique_ptr<IChannelObjects> CreateChannelObjects(const std::string& name, uint32_t size, std::string& error) {
  auto objects = std::make_unique<CPosixChannelObjects>(name, true);
  if (size < 4 || objects->Create(size, error)) return nullptr;
  return objects;
}

std::unique_ptr<IChannelObjects> OpenChannelObjects(const std::string& name, std::string& error) {
  auto objects = std::make_unique<CPosixChannelObjects>(name, false);
  if (objects->Open(error)) return nullptr;
  return objects;
}

}  // namespace corvane::debughost
