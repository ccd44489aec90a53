#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/cache/webgl_shared_buffers.h"
#include "engine/base/containers.h"

namespace tavrine {

/// Reads Lua packs: a directory followed by the scripts.
class WebGLLuaLzmaBundles {
 public:
  /// An unpacked Lua pack. Each file is handed out once, without a copy; compaction later gives its memory back.
  class LuaLzmaBundle {
   public:
    using DestroyType = WebGLSharedBuffers::DestroyType;
    enum class ClearState { None, WaitRelease, WaitCompaction, Destroy };

    /// Takes over the unpacked `body`, unless it throws DataError.
    LuaLzmaBundle(std::string name, WebGLSharedBuffers::Buffer body, ClearState clearState);

    const std::string& GetName() const { return name_; }
    /// In the order of the directory.
    const std::vector<std::string>& GetAllAssetNames() const { return luaNames_; }
    /// The bytes last until the next compaction. None, after a log line, for a name that is absent or was read before.
    std::optional<ByteView> LoadLuaBytes(std::string_view luaName);

    /// Moves the unread files out of the size class's buffer, if they are still in it, and releases that.
    void ReleaseLoadedBuffer(DestroyType destroyType);
    /// Compacts once more than half of the bytes have been handed out.
    void TryCompactionBuffer();
    void Dispose(DestroyType destroyType);

   private:
    struct Header {
      int offset;
      int size;
      bool loaded = false;
    };

    void ClearLoadedBuffer(DestroyType destroyType, std::string_view reason);

    std::string name_;
    StringMap<Header> headerDic_;
    std::vector<std::string> luaNames_;
    /// Bytes of the files in the buffer, and of those among them that were handed out.
    int totalSize_ = 0, costSize_ = 0;
    ClearState clearState_;
    WebGLSharedBuffers::Buffer sharedBuffer_;
    int headEndPos_ = 0;
  };

  /// Takes over `sharedBuffer`. Unpacks into a buffer of the exact size or into that of the size class; `cacheable`
  /// allows the host's cache. Null, after a log line, when the pack is damaged.
  static std::shared_ptr<LuaLzmaBundle> ReadLzma(const std::string& lzmaName, const std::string& md5,
                                                 WebGLSharedBuffers::Buffer sharedBuffer, const std::string& filePath,
                                                 bool useFixedDecompressSize, bool cacheable);
};

}  // namespace tavrine
