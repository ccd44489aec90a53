/*
 * Frames messages as a 4-byte length followed by the payload, and cuts them out of a byte stream
 * again. CutFrames moves the whole frames from the stream's NetBuffer into the ReadMessage's own,
 * from which PopBuffer copies one payload at a time. A NetBuffer keeps its unread bytes between
 * readPos_ and writePos_.
 */
#include "net/framing.h"

namespace tavrine {
namespace {

constexpr size_t kLengthSize = sizeof(uint32_t);
/// A frame's whole size must fit the signed 32-bit count that the scripts are given.
constexpr size_t kMaxPayloadLength = INT32_MAX - kLengthSize;
constexpr size_t kMaxSpareGroups = 2;

// Has no lock, so Alloc and Free must not run on two threads at once.
std::vector<std::shared_ptr<WriteMessageGroup>> spareGroups;

size_t ReadLength(ByteView frame) { return ByteReader(frame).Read<uint32_t>(); }

}  // namespace

std::optional<uint16_t> GetMessageId(ByteView payload) {
  if (payload.size() < sizeof(uint16_t)) return std::nullopt;
  return ByteReader(payload).Read<uint16_t>();
}

void WriteMessage(Bytes& stream, ByteView payload) {
  // The length is copied in the machine's own byte order and leaves itself out: a payload of 3
  // bytes adds 7 to the stream.
  const auto length = std::bit_cast<std::array<uint8_t, kLengthSize>>(static_cast<uint32_t>(payload.size()));
  stream.insert(stream.end(), length.begin(), length.end());
  stream.insert(stream.end(), payload.begin(), payload.end());
}

NetBuffer::NetBuffer(size_t capacity)
    : buffer_(std::make_unique_for_overwrite<uint8_t[]>(capacity)), capacity_(capacity) {}

std::span<uint8_t> NetBuffer::Prepare(size_t length) {
  // With capacity 100, readPos_ 60 and writePos_ 90, asking for 20 needs 30 + 20 = 50, so Reserve
  // only moves the unread bytes to the front. Either way, spans obtained earlier no longer hold.
  if (capacity_ - writePos_ < length) Reserve(GetPayload().size() + length);
  return {buffer_.get() + writePos_, length};
}

bool NetBuffer::Submit(size_t length) {
  const bool fits = length <= capacity_ - writePos_;
  // A length beyond the room marks the buffer full, so writePos_ never passes capacity_.
  writePos_ = fits ? writePos_ + length : capacity_;
  return fits;
}

void NetBuffer::Append(ByteView bytes) {
  std::ranges::copy(bytes, Prepare(bytes.size()).data());
  Submit(bytes.size());
}

void NetBuffer::Consume(size_t length) {
  readPos_ += length;
  if (readPos_ >= writePos_) readPos_ = writePos_ = 0;
}

void NetBuffer::Reserve(size_t capacity) {
  const ByteView unread = GetPayload();
  if (capacity > capacity_) {
    // At least doubles, so that many small appends rarely copy: from 100, a need of 150 gives 200
    // and one of 250 gives 250.
    NetBuffer larger(std::max(2 * capacity_, capacity));
    larger.Append(unread);
    *this = std::move(larger);
    return;
  }
  // The two ranges may overlap, which memcpy does not allow.
  std::memmove(buffer_.get(), unread.data(), unread.size());
  readPos_ = 0;
  writePos_ = unread.size();
}

void ReadMessage::CutFrames(NetBuffer& stream) {
  for (ByteView unread = stream.GetPayload(); unread.size() >= kLengthSize; unread = stream.GetPayload()) {
    const size_t length = ReadLength(unread);
    // Checked before the wait for the rest, so an oversized announcement fails at once.
    if (length > kMaxPayloadLength) throw DataError("the peer announced a message of {0} bytes", length);
    if (unread.size() < kLengthSize + length) return;
    buffer_.Append(unread.first(kLengthSize + length));
    stream.Consume(kLengthSize + length);
    ++count_;
  }
}

// Needs a frame in the buffer, so check the count first. messageBuffer grows but never shrinks: a
// message of 30 bytes in a buffer of 100 leaves old bytes behind it, so use the returned view,
// which lasts until the buffer is reused.
ByteView ReadMessage::PopBuffer(Bytes& messageBuffer) {
  const ByteView frames = buffer_.GetPayload();
  const size_t length = ReadLength(frames);
  if (messageBuffer.size() < length) messageBuffer = Bytes(length);
  std::ranges::copy(frames.subspan(kLengthSize, length), messageBuffer.begin());
  buffer_.Consume(kLengthSize + length);
  --count_;
  return {messageBuffer.data(), length};
}

std::shared_ptr<WriteMessageGroup> WriteMessageGroup::Alloc() {
  if (spareGroups.empty()) return std::make_shared<WriteMessageGroup>();
  auto group = std::move(spareGroups.back());
  spareGroups.pop_back();
  return group;
}

void WriteMessageGroup::Free(std::shared_ptr<WriteMessageGroup> group) {
  if (spareGroups.size() >= kMaxSpareGroups) return;
  // Emptied before it is stored, so Alloc gives out a blank group. The caller must keep no other
  // pointer to it, or two users would share one stream.
  group->stream.clear();
  group->totalMessageCount = 0;
  spareGroups.push_back(std::move(group));
}

}  // namespace tavrine
