#pragma once

#include <string>

#include "engine/base/callback.h"

namespace tavrine {

/// The way to the report server: the share of IWebGLLoad that does not depend on the download layer.
class IReportService {
 public:
  /// Called once, with the response's text or the error's.
  using Completion = Callback<void(bool success, const std::string& text)>;

  virtual void UploadFile(const std::string& fileName, const std::string& content, const std::string& mimeType,
                          Completion completion) = 0;
  virtual void DownLoadFile(const std::string& fileName, Completion completion) = 0;
  /// Empty until the scripts give one.
  virtual std::string GetReportTitle() = 0;

  /// The boot object, while there is one.
  static inline IReportService* instance = nullptr;

 protected:
  ~IReportService() = default;
};

}  // namespace tavrine
