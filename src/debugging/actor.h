#pragma once
// One accepted connection of a server: it reads what arrives, hands it to
// OnReceive and writes queued bytes out without ever blocking. A plain
// actor echoes; derived actors speak a protocol.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "debugging/debug_host_calls.h"

namespace corvane {

class CActor {
 public:
  // One read takes at most this many bytes.
  static constexpr size_t kReadSize = 4095;
  // Output a peer has not taken yet beyond this closes the connection: a
  // client that sends requests and never reads their answers must not make
  // the game hold its answers without end.
  static constexpr size_t kMaxQueuedOutput = 16u << 20;

  // Steps a failure is recorded under.
  static constexpr int kStepRead = 66;
  static constexpr int kStepWrite = 94;

  CActor(debughost::SocketHandle socket, std::string peerAddress);
  virtual ~CActor();
  CActor(const CActor&) = delete;
  CActor& operator=(const CActor&) = delete;

  // The bytes of one read. True asks the server to close the connection.
  // The base queues them back (an echo).
  virtual bool OnReceive(const char* bytes, size_t length);
  // Asked before each poll: true closes the connection. True once an
  // answer that ends the connection has been written out, or when the
  // output limit was passed.
  virtual bool WantsClose();

  // Appends bytes to the output, in order.
  void QueueSend(std::string block);
  // One read and one write pass; each gives true when the connection has
  // been closed.
  bool Receive();
  bool FlushSend();
  void Close();
  bool HasPendingOutput() const { return !sendQueue.empty(); }
  // Reading stops once an answer that ends the connection is queued.
  bool WantsInput() const { return !closeWhenSent && !overflowed; }

  // Bytes queued and not written yet, in order.
  std::string QueuedOutput() const;
  const std::string& PeerAddress() const { return peerAddress; }
  debughost::SocketHandle Socket() const { return socket; }
  int ErrorPosition() const { return errorPosition; }
  int SystemError() const { return systemError; }

 protected:
  // The connection ends once everything queued so far has been written.
  void CloseWhenSent() { closeWhenSent = true; }
  bool ClosingWhenSent() const { return closeWhenSent; }

 private:
  std::string peerAddress;
  int errorPosition = 0;
  int systemError = 0;
  debughost::SocketHandle socket;
  char receiveBuffer[kReadSize + 1];
  size_t sentOfFront = 0;
  std::deque<std::string> sendQueue;
  size_t queuedBytes = 0;
  bool closeWhenSent = false;
  bool overflowed = false;
};

}  // namespace corvane
