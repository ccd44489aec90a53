#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/bytes.h"
#include "engine/base/callback.h"

namespace tavrine {

/// The pool of the large byte arrays that packs pass through. A buffer that was given back is reused by the next
/// request of exactly its size.
class WebGLSharedBuffers {
 public:
  enum class State { None, Using, Free, Destroy };
  enum class BufferSizeType {
    /// The caller gives the size.
    Dynamic,
    /// Holds an array that the caller already has.
    Zero,
    CompressBr,
    ABDecompressBr,
    LuaDecompressBr,
    AssetBundle,
    MaxCount
  };
  enum class DestroyType {
    Immediate,
    /// Kept for reuse until it has been idle for a minute.
    Delay,
    /// Kept for reuse until the restart.
    DonotDestory
  };

  struct SharedBuffer {
    std::string name;
    Bytes bytes;
    /// The size that it was made with, which the pool matches and accounts.
    int size = 0;
    BufferSizeType sizeType = BufferSizeType::Dynamic;
    State state = State::Free;
    DestroyType disposeType = DestroyType::Immediate;
    float lastReleaseTime = 0;
    /// How many of the bytes are in use.
    int length = 0;

    ByteView GetUsedBytes() const { return ByteReader(bytes).Slice(0, length); }
  };
  /// The bytes live as long as anyone holds them, also after the pool has dropped them.
  using Buffer = std::shared_ptr<SharedBuffer>;

  static inline int64_t usingBufferSize = 0;
  /// Of all pooled buffers, in use or free.
  static inline int64_t totalBufferSize = 0;
  /// Of all arrays ever made, and of those among them that were made for a size class.
  static inline int64_t allocatedSize = 0, allocatedFixedSize = 0;

  static void Initialize();
  /// Looks at one buffer a frame and drops it if it has been idle for long enough.
  static void Update();
  static void OnGameStop();

  static Buffer Allocate(int size, std::string name);
  static Buffer Allocate(BufferSizeType sizeType, std::string name);
  static void Release(Buffer buffer, DestroyType disposeType);
  /// Drops every free buffer that was released with Delay, as an Immediate release would.
  static void DestroyAllUnused();

  /// A class's size is only ever raised.
  static void SetBufferSize(BufferSizeType sizeType, int size);
  static int GetBufferSize(BufferSizeType sizeType);

  /// The memory profile sets this while it is open; only then does the pool note what it does.
  static inline Callback<void(const std::string&)> addMemoryLog;
  /// Hands those notes, and a list of what the pool holds, to the memory profile.
  static void TryCompleteLoginLog();
};

}  // namespace tavrine
