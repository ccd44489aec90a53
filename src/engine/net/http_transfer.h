#pragma once

#include <atomic>

#include "engine/net/web_request.h"

namespace tavrine {

/// What a WebRequest shares with the HTTP thread. The question is fixed before the start; the answer belongs to that
/// thread until it sets `isFinished`.
struct HttpTransfer {
  enum class Method { Get, Post, PostForm, Put, ReadFile };
  static constexpr std::string_view kFileScheme = "file://";

  /// Hands the transfer to the HTTP thread, which starts with the first one.
  static void Start(std::shared_ptr<HttpTransfer> transfer);

  Method method = Method::Get;
  std::string url;
  Bytes payload;
  WebForm form;
  long timeoutMilliseconds = 0;
  std::string trustedCertificates;
  /// A longer answer fails the transfer as it arrives, so no more of it is kept.
  size_t maxBodySize = WebRequest::kMaxBodySize;

  std::atomic<bool> isAbandoned = false;
  std::atomic<bool> isFinished = false;
  std::atomic<int64_t> downloadedBytes = 0;

  WebRequest::Result result = WebRequest::Result::Pending;
  int status = 0;
  std::string error;
  /// Empty when there was no redirect.
  std::string redirectedUrl;
  Bytes body;
};

/// Writes each byte that `isPlain` refuses as a percent sign and two hexadecimal digits.
std::string PercentEncode(std::string_view text, bool (*isPlain)(unsigned char));

}  // namespace tavrine
