/*
 * Runs the non-blocking reads and writes of one connection. Receive hands each read to OnReceive,
 * and answers go through QueueSend into a queue of blocks. FlushSend writes that queue out front
 * first, and sentOfFront tracks how much of the front block has gone. queuedBytes bounds the
 * queue: passing the bound drops all output, stops input and makes WantsClose true.
 */
#include "debugging/actor.h"

namespace corvane {

CActor::CActor(debughost::SocketHandle socket, std::string peerAddress)
    : peerAddress(std::move(peerAddress)), socket(socket) {}

CActor::~CActor() { Close(); }

bool CActor::OnReceive(const char* bytes, size_t length) {
  QueueSend(std::string(bytes, length));
  return false;
}

bool CActor::WantsClose() { return overflowed || (closeWhenSent && sendQueue.empty()); }

void CActor::QueueSend(std::string block) {
  if (overflowed || block.empty()) return;
  // This is written as a subtraction so the sum cannot overflow. queuedBytes never exceeds
  // kMaxQueuedOutput, so the right side cannot wrap.
  if (block.size() > kMaxQueuedOutput - queuedBytes) {
    overflowed = true;
    sendQueue.clear();
    queuedBytes = 0;
    sentOfFront = 0;
    return;
  }
  queuedBytes += block.size();
  sendQueue.push_back(std::move(block));
}

bool CActor::Receive() {
  if (socket == debughost::kNoSocket) return true;
  size_t got = 0;
  switch (debughost::Read(socket, receiveBuffer, kReadSize, got, systemError)) {
    case debughost::EIo::kWouldBlock: return false;
    case debughost::EIo::kClosed: Close(); return true;
    case debughost::EIo::kFailed:
      errorPosition = kStepRead;
      Close();
      return true;
    case debughost::EIo::kDone: break;
  }
  // receiveBuffer holds kReadSize + 1 bytes, so even a full read leaves room for this terminator.
  receiveBuffer[got] = '\0';
  if (OnReceive(receiveBuffer, got)) {
    Close();
    return true;
  }
  return false;
}

bool CActor::FlushSend() {
  while (!sendQueue.empty()) {
    // When output is still queued after the socket was closed elsewhere, this reports the
    // connection as closed.
    if (socket == debughost::kNoSocket) return true;
    const std::string& front = sendQueue.front();
    size_t written = 0;
    switch (debughost::Write(socket, front.data() + sentOfFront, front.size() - sentOfFront, written, systemError)) {
      case debughost::EIo::kWouldBlock: return false;
      case debughost::EIo::kClosed:
      case debughost::EIo::kFailed:
        errorPosition = kStepWrite;
        Close();
        return true;
      case debughost::EIo::kDone: break;
    }
    sentOfFront += written;
    // After a partial write, sentOfFront points into the block and the loop writes the rest until
    // the socket would block.
    if (sentOfFront < front.size()) continue;
    queuedBytes -= front.size();
    sentOfFront = 0;
    sendQueue.pop_front();
  }
  return false;
}

void CActor::Close() {
  if (socket == debughost::kNoSocket) return;
  debughost::CloseSocket(socket);
  socket = debughost::kNoSocket;
}

std::string CActor::QueuedOutput() const {
  std::string out;
  for (size_t i = 0; i < sendQueue.size(); ++i)
    out.append(i == 0 ? sendQueue[i].substr(sentOfFront) : sendQueue[i]);
  return out;
}

}  // namespace corvane
