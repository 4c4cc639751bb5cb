#pragma once
// A one-message-at-a-time channel between two processes on this machine:
// shared memory (a 32-bit little-endian length at offset 0, the message
// after it) and two events. The creating side (a debugging tool) makes the
// objects; the opening side (the engine) writes a message, signals, and
// writes the next only after the creating side has answered. Nothing here
// ever waits, except WaitForMessage, which tools use.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "debugging/debug_host_calls.h"

namespace corvane {

class CProcessCommunication {
 public:
  // Messages waiting for their turn beyond this many bytes are dropped,
  // oldest first, and one line saying how much was dropped takes their
  // place: a tool that stopped answering must not make the game grow.
  static constexpr size_t kMaxPendingBytes = 4u << 20;

  // mappingSize 0 opens the existing objects of the channel name; any
  // other size creates them with a memory of that many bytes.
  CProcessCommunication(const std::string& name, uint32_t mappingSize);
  virtual ~CProcessCommunication();
  CProcessCommunication(const CProcessCommunication&) = delete;
  CProcessCommunication& operator=(const CProcessCommunication&) = delete;

  // The character set of the text sent: a message longer than the memory
  // holds is split between characters into several messages.
  void SetCharset(int value) { charset = value; }

  // Opening side: writes the message, or queues it behind the ones waiting.
  // True when the channel is not ready or this is the creating side.
  bool Send(std::string_view bytes);
  // Once a frame: reads an answer and writes the next queued message
  // (opening side), or handles a message that arrived (creating side).
  // True when the channel is not ready.
  bool Update();
  // Opening side, at the end: goes on until everything queued has been
  // answered, for at most limitMs (the only wait on this side, so that the
  // last lines and the goodbye reach the tool). True when that did not
  // happen.
  bool Drain(int limitMs);
  // Creating side: waits up to timeoutMs for a message and handles it.
  // True when none came.
  bool WaitForMessage(int timeoutMs);

  bool IsReady() const { return objects != nullptr; }
  bool IsCreator() const { return creator; }
  bool IsAwaitingReply() const { return awaitingReply; }
  size_t PendingCount() const { return pending.size(); }
  // Why the objects could not be made or opened.
  const std::string& Error() const { return error; }
  // The bytes one message can hold.
  uint32_t Capacity() const;

 protected:
  // Creating side: a message arrived. A handler may overwrite it with an
  // answer of at most Capacity() bytes and set length; the base answers
  // with the message itself.
  virtual void OnRequest(uint8_t* bytes, uint32_t& length) {}
  // Opening side: the answer to the last message.
  virtual void OnReply(const uint8_t* bytes, uint32_t length) {}

 private:
  void Write(const std::string& message);
  void Enqueue(std::string message);
  void HandleRequest();
  // The length at offset 0, or false when it does not fit the memory.
  bool ReadLength(uint32_t& length);

  std::unique_ptr<debughost::IChannelObjects> objects;
  bool creator;
  bool awaitingReply = false;
  int charset = 0;
  std::deque<std::string> pending;
  size_t pendingBytes = 0;
  size_t droppedBytes = 0;
  bool noticeAtFront = false;
  std::string error;
};

// Splits text into pieces of at most capacity bytes, each ending between
// two characters of the character set (a character longer than capacity
// is cut).
std::deque<std::string> SplitBetweenCharacters(std::string_view text, size_t capacity, int charset);

}  // namespace corvane
