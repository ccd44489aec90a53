#pragma once

#include <memory>
#include <optional>

#include "engine/base/bytes.h"

// The game server's wire format. A frame is an unsigned 32-bit little-endian length and that many bytes of payload. The
// payload's first two bytes, if it has them, are the message id; the rest belongs to the scripts.

namespace tavrine {

std::optional<uint16_t> GetMessageId(ByteView payload);

/// Appends the frame of `payload`.
void WriteMessage(Bytes& stream, ByteView payload);

/// Bytes that are written at one end and consumed at the other.
class NetBuffer {
 public:
  explicit NetBuffer(size_t capacity);

  ByteView GetPayload() const { return {buffer_.get() + readPos_, writePos_ - readPos_}; }
  size_t GetCapacity() const { return capacity_; }

  /// Room for `length` more bytes. The unread ones move to the front before the buffer grows. Throws std::bad_alloc.
  std::span<uint8_t> Prepare(size_t length);
  /// That much of the prepared room was filled. Answers false, and goes only to the end, for more than there is.
  bool Submit(size_t length);
  void Append(ByteView bytes);
  void Consume(size_t length);

 private:
  void Reserve(size_t capacity);

  std::unique_ptr<uint8_t[]> buffer_;
  size_t capacity_;
  size_t readPos_ = 0, writePos_ = 0;
};

/// The complete messages that wait for dispatch, oldest first.
class ReadMessage {
 public:
  /// Takes the complete frames out of `stream`. Throws DataError, having taken those before it, at a frame too long to
  /// ever be held; or std::bad_alloc. Nothing is allocated for a length that is only announced.
  void CutFrames(NetBuffer& stream);

  int64_t MessageCount() const { return count_; }
  /// Copies the oldest payload to the start of `messageBuffer`, which grows to fit. There must be one.
  ByteView PopBuffer(Bytes& messageBuffer);

 private:
  static constexpr size_t kReadLength = 64 * 1024;

  /// Whole frames, so that the lengths need no list of their own.
  NetBuffer buffer_{kReadLength};
  int64_t count_ = 0;
};

/// A batch of frames that goes out in one send. Spare batches keep their storage, so that a steady flow of sends
/// allocates nothing once it has reached its largest batch. Main thread only.
struct WriteMessageGroup {
  /// A spare batch, or a new one; empty either way.
  static std::shared_ptr<WriteMessageGroup> Alloc();
  /// Keeps the batch for a later Alloc, unless two are kept already.
  static void Free(std::shared_ptr<WriteMessageGroup> group);

  Bytes stream;
  int totalMessageCount = 0;
};

}  // namespace tavrine
