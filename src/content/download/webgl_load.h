#pragma once

#include <string>

#include "content/cache/webgl_shared_buffers.h"
#include "core/report_service.h"
#include "engine/assets/bundle.h"

namespace tavrine {

/// What the content layer and the profilers need of the host: its own file cache, and the report server.
class IWebGLLoad : public IReportService {
 public:
  using SharedBuffer = WebGLSharedBuffers::SharedBuffer;

  virtual bool IsExistABInWxCache(const std::string& bundleName, const std::string& md5) = 0;
  /// Whether the cache holds the unpacked form of a pack, and its size.
  virtual bool IsExistLzmaDecompressInWxCache(const std::string& path, int& fileSize) = 0;
  virtual Ref<Bundle> TryLoadABInWxCache(const std::string& bundleName, const std::string& md5,
                                         const std::string& extension, bool isLua, int size) = 0;
  /// These two return the number of bytes read.
  virtual int TryLoadBytesInWxCache(const std::string& path, SharedBuffer& buffer) = 0;
  virtual int TryLoadLzmaDecompressInWxCache(const std::string& path, SharedBuffer& buffer) = 0;
  virtual void WriteDecompressLzmaBytesInWxCache(const std::string& name, const std::string& md5,
                                                 const SharedBuffer& buffer) = 0;

 protected:
  ~IWebGLLoad() = default;
};

}  // namespace tavrine
