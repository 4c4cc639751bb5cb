#pragma once
// The system calls the debugging aids make: the loopback TCP listener of
// the debug server, the shared memory and semaphores of the process
// channel, and loading a native library. Declared here and defined by the
// debugging backend (src/backends/debugging/posix/), so that this folder
// includes no platform header.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane::debughost {

// ---- TCP on the loopback address ----

using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;

// What a non-blocking read, write or accept did.
enum class EIo { kDone, kWouldBlock, kClosed, kFailed };

// Opens a non-blocking, close-on-exec listening socket bound to 127.0.0.1
// and port, with linger off, address reuse and no-delay on. True on
// failure; failedStep then names the step (175 socket and options, 203
// bind, 209 listen) and systemError the system's error code.
bool ListenOnLoopback(uint16_t port, int backlog, SocketHandle& out, int& failedStep, int& systemError);

struct CPollEntry {
  SocketHandle socket = kNoSocket;
  bool wantRead = false;
  bool wantWrite = false;
  bool readable = false;  // also set on a hang-up or an error, which the read then reports
  bool writable = false;
};

// Polls the entries without waiting. True on failure (systemError set).
bool PollNow(std::vector<CPollEntry>& entries, int& systemError);

// Accepts one connection: non-blocking, close-on-exec, no-delay on; peer
// is its dotted IPv4 address.
EIo Accept(SocketHandle listener, SocketHandle& out, std::string& peer, int& systemError);

// Reads at most capacity bytes. kClosed: the peer closed its side.
EIo Read(SocketHandle socket, char* buffer, size_t capacity, size_t& got, int& systemError);

// Writes at most length bytes without raising SIGPIPE.
EIo Write(SocketHandle socket, const char* bytes, size_t length, size_t& written, int& systemError);

// Shuts the socket down in both directions and closes it.
void CloseSocket(SocketHandle socket);

// ---- the process channel's system objects ----

// The shared memory and the two semaphores of one channel, mapped whole
// while the object lives. The creating side removes the names when it is
// destroyed.
class IChannelObjects {
 public:
  enum EEvent { kServer = 0, kClient = 1 };
  virtual ~IChannelObjects() = default;
  virtual uint8_t* Memory() = 0;
  // The size of the shared memory, as the system reports it.
  virtual uint32_t Size() const = 0;
  virtual void Signal(EEvent event) = 0;
  // Takes the event when it is signalled; never waits.
  virtual bool TryTake(EEvent event) = 0;
  // Takes the event, waiting up to timeoutMs for it; false when it did not
  // come. Only tools wait; the engine never calls this.
  virtual bool WaitFor(EEvent event, int timeoutMs) = 0;
};

// Creates the objects of the channel name (owner-only access), the memory
// size bytes long. Names left behind by an earlier creator that is no
// longer running are removed first; while that creator still runs this
// fails. Null on failure, with a reason.
std::unique_ptr<IChannelObjects> CreateChannelObjects(const std::string& name, uint32_t size, std::string& error);

// Opens the existing objects of the channel name; the shared memory must
// belong to the current user. Null when any is missing or foreign.
std::unique_ptr<IChannelObjects> OpenChannelObjects(const std::string& name, std::string& error);

// ---- native libraries ----

// Loads the library at path with every symbol bound now and kept local.
// Null on failure, with the loader's reason.
void* LoadLibrary(const std::string& path, std::string& error);
// The address of an export; null when there is none.
void* FindExport(void* library, const char* name);
void UnloadLibrary(void* library);

}  // namespace corvane::debughost
