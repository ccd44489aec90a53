#pragma once

#include <memory>
#include <string>

#include "content/download/webgl_load_utility.h"
#include "engine/net/web_request.h"

namespace tavrine {

/// Calls `onDone` in the frame in which the request ends. A soft restart aborts the request instead.
void WhenRequestDone(std::shared_ptr<WebRequest> request, Callback<void(WebRequest&)> onDone);

/// The tries for one pack: the host's cache, then a shipped or cached copy, then the network.
struct PackRequest {
  std::string url;
  /// When set, it takes over each file that passes the checks and has the last word on it. The buffer that `complete`
  /// then sees is no longer its to release.
  WebGLLoadUtility::PackReader read;
  WebGLLoadUtility::PackCompletion complete;
  int tryCount = 1;
  int timeout = 0;
  /// When not empty, the file's digest in lower case.
  std::string md5;
  bool useHostCache = true;
  bool useLocalCopy = true;

  void Send() const;

 private:
  bool TryHostCache() const;
  void OnResponse(WebRequest& request, const std::string& name, bool isLocal) const;
  bool IsIntact(const WebGLSharedBuffers::SharedBuffer& file) const;
};

}  // namespace tavrine
