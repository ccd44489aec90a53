#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "engine/base/format.h"

namespace tavrine {

static_assert(std::endian::native == std::endian::little, "the file and wire formats are read in place");

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline ByteView AsBytes(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }
inline std::string_view AsText(ByteView bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
inline Bytes ToBytes(ByteView bytes) { return {bytes.begin(), bytes.end()}; }
inline Bytes ToBytes(std::string_view text) { return ToBytes(AsBytes(text)); }

/// Data from outside that is not what its format promises.
class DataError : public Error {
 public:
  using Error::Error;
};

/// Reads little-endian data from outside. Anything that would leave the bytes throws DataError. Sizes are signed, so a
/// negative one read from the data is refused like one that is too large.
class ByteReader {
 public:
  explicit ByteReader(ByteView bytes) : bytes_(bytes) {}

  template <class T>
  T Read() {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>);
    T value;
    std::memcpy(static_cast<void*>(&value), ReadBytes(sizeof value).data(), sizeof value);
    return value;
  }
  ByteView ReadBytes(int64_t size) {
    const ByteView part = Slice(position_, size);
    position_ += size;
    return part;
  }
  /// Text behind its byte count.
  template <class Length>
  std::string_view ReadText() {
    return AsText(ReadBytes(Read<Length>()));
  }
  /// The count of entries of at least `entrySize` bytes that follow; safe to allocate for.
  template <class Count = int32_t>
  int ReadCount(int entrySize) {
    const int64_t count = Read<Count>();
    if (count < 0 || count > GetRemaining() / entrySize) throw DataError("a count of {0} does not fit the data", count);
    return static_cast<int>(count);
  }

  /// A part by its offset from the start, wherever the reader stands.
  ByteView Slice(int64_t offset, int64_t size) const {
    if (offset < 0 || size < 0 || size > std::ssize(bytes_) - offset) {
      throw DataError("{0} bytes at {1} lie outside the {2} bytes of data", size, offset, bytes_.size());
    }
    return bytes_.subspan(offset, size);
  }
  void Seek(int64_t position) {
    Slice(position, 0);
    position_ = position;
  }
  int64_t GetPosition() const { return position_; }
  int64_t GetRemaining() const { return std::ssize(bytes_) - position_; }

 private:
  ByteView bytes_;
  int64_t position_ = 0;
};

/// Writes what ByteReader reads.
class ByteWriter {
 public:
  /// The type is always spelled out: Write<int32_t>(list.size()).
  template <class T>
  ByteWriter& Write(std::type_identity_t<T> value) {
    return WriteBytes({reinterpret_cast<const uint8_t*>(&value), sizeof value});
  }
  ByteWriter& WriteBytes(ByteView part) {
    bytes_.insert(bytes_.end(), part.begin(), part.end());
    return *this;
  }
  template <class Length>
  ByteWriter& WriteText(std::string_view text) {
    if (!std::in_range<Length>(text.size())) throw Error("a text of {0} bytes is too long", text.size());
    return Write<Length>(text.size()).WriteBytes(AsBytes(text));
  }

  const Bytes& GetBytes() const { return bytes_; }
  size_t GetSize() const { return bytes_.size(); }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

}  // namespace tavrine
