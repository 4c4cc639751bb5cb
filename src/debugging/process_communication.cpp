/*
 * Moves text between two processes through one shared memory block and two events, with one
 * message in flight at a time. The opening side splits text with SplitBetweenCharacters, writes a
 * piece and sets awaitingReply. Further pieces wait in pending until Update sees the client event
 * and reads the answer. pendingBytes, droppedBytes and noticeAtFront let Enqueue drop old text
 * while keeping a single notice in front. The creating side answers in HandleRequest, called from
 * Update or WaitForMessage.
 */
#include "debugging/process_communication.h"

#include <cstdio>
#include <cstring>

#include "base/charset.h"
#include "base/os_calls.h"
#include "debugging/debugging_messages.h"

namespace corvane {

std::deque<std::string> SplitBetweenCharacters(std::string_view text, size_t capacity, int charset) {
  std::deque<std::string> pieces;
  if (capacity == 0) return pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size()) {
      const size_t n = CharLength(text.data() + end, text.data() + text.size(), charset);
      // Characters are added while the piece stays within capacity; e.g. with capacity 3, "ab"
      // followed by a two-byte character gives "ab", then the character on its own.
      if (end + n - start > capacity) break;
      end += n;
    }
    // A first character longer than capacity is cut at capacity bytes, so each pass moves forward.
    if (end == start) end = start + capacity;
    pieces.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return pieces;
}

CProcessCommunication::CProcessCommunication(const std::string& name, uint32_t mappingSize)
    : creator(mappingSize != 0) {
  objects = creator ? debughost::CreateChannelObjects(name, mappingSize, error)
                    : debughost::OpenChannelObjects(name, error);
}

CProcessCommunication::~CProcessCommunication() = default;

// Four bytes of the memory hold the length header.
uint32_t CProcessCommunication::Capacity() const { return objects ? objects->Size() - 4 : 0; }

bool CProcessCommunication::Send(std::string_view bytes) {
  // Only the opening side sends; the creating side answers in HandleRequest instead.
  if (!objects || creator) return true;
  for (std::string& piece : SplitBetweenCharacters(bytes, Capacity(), charset)) {
    // A message never overtakes the ones queued before it.
    if (awaitingReply || !pending.empty())
      Enqueue(std::move(piece));
    else
      Write(piece);
  }
  return false;
}

void CProcessCommunication::Enqueue(std::string message) {
  pendingBytes += message.size();
  pending.push_back(std::move(message));
  if (pendingBytes <= kMaxPendingBytes) return;
  // The old notice is removed so that a new one can be built; droppedBytes still holds what it
  // counted.
  if (noticeAtFront) {
    pendingBytes -= pending.front().size();
    pending.pop_front();
    noticeAtFront = false;
  }
  // Stops with one message left, so the newest message stays even when it alone is over the limit.
  while (pendingBytes > kMaxPendingBytes && pending.size() > 1) {
    droppedBytes += pending.front().size();
    pendingBytes -= pending.front().size();
    pending.pop_front();
  }
  // One notice at the front, counting everything dropped since it was
  // last written.
  char format[256];
  std::snprintf(format, sizeof format, kLogTextDropped, droppedBytes);
  std::string notice = format;
  if (charset != kCharsetUtf8) Utf8ToCp932(format, notice);
  // The notice ends with a zero byte, which counts toward pendingBytes.
  notice.push_back('\0');
  pendingBytes += notice.size();
  pending.push_front(std::move(notice));
  noticeAtFront = true;
}

void CProcessCommunication::Write(const std::string& message) {
  uint8_t* memory = objects->Memory();
  const uint32_t length = static_cast<uint32_t>(message.size());
  const uint8_t header[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
  std::memcpy(memory, header, 4);
  std::memcpy(memory + 4, message.data(), message.size());
  objects->Signal(debughost::IChannelObjects::kServer);
  // Until the answer is read, Send queues instead of writing.
  awaitingReply = true;
}

bool CProcessCommunication::ReadLength(uint32_t& length) {
  const uint8_t* memory = objects->Memory();
  length = static_cast<uint32_t>(memory[0]) | static_cast<uint32_t>(memory[1]) << 8 |
           static_cast<uint32_t>(memory[2]) << 16 | static_cast<uint32_t>(memory[3]) << 24;
  // A length above Capacity would reach past the message area.
  return length <= Capacity();
}

bool CProcessCommunication::Update() {
  if (!objects) return true;
  if (creator) {
    if (objects->TryTake(debughost::IChannelObjects::kServer)) HandleRequest();
    return false;
  }
  if (awaitingReply && objects->TryTake(debughost::IChannelObjects::kClient)) {
    uint32_t length = 0;
    // An answer whose length does not fit the memory is not read.
    if (ReadLength(length)) OnReply(objects->Memory() + 4, length);
    awaitingReply = false;
  }
  if (!awaitingReply && !pending.empty()) {
    std::string message = std::move(pending.front());
    pending.pop_front();
    // The message just taken was the notice, so the count of dropped bytes starts again from zero.
    if (noticeAtFront) {
      noticeAtFront = false;
      droppedBytes = 0;
    }
    pendingBytes -= message.size();
    Write(message);
  }
  return false;
}

void CProcessCommunication::HandleRequest() {
  uint32_t length = 0;
  uint8_t* memory = objects->Memory();
  if (ReadLength(length)) {
    OnRequest(memory + 4, length);
    // A handler that sets a length above Capacity gets an empty answer instead.
    if (length > Capacity()) length = 0;
  } else {
    // A length the memory cannot hold: the message is dropped and the
    // answer is empty, so the other side goes on.
    length = 0;
  }
  const uint8_t header[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
  std::memcpy(memory, header, 4);
  objects->Signal(debughost::IChannelObjects::kClient);
}

bool CProcessCommunication::Drain(int limitMs) {
  // A limit of 0 or less still allows one Update pass before giving up.
  const uint64_t until = os::MonotonicMilliseconds() + static_cast<uint64_t>(limitMs > 0 ? limitMs : 0);
  for (;;) {
    if (Update()) return true;
    if (!awaitingReply && pending.empty()) return false;
    if (os::MonotonicMilliseconds() >= until) return true;
    // Sleeps a millisecond between passes so the wait does not spin.
    os::SleepMilliseconds(1);
  }
}

bool CProcessCommunication::WaitForMessage(int timeoutMs) {
  if (!objects || !creator) return true;
  // Blocks for up to timeoutMs on the server event.
  if (!objects->WaitFor(debughost::IChannelObjects::kServer, timeoutMs)) return true;
  HandleRequest();
  return false;
}

}  // namespace corvane
