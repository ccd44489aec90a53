#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/base/files.h"

namespace tavrine {

struct HttpTransfer;

/// The fields of a multipart form.
class WebForm {
 public:
  struct Field {
    std::string name, content, fileName, mimeType;
  };

  void AddField(std::string name, std::string value) { fields_.push_back({std::move(name), std::move(value)}); }
  void AddFile(std::string name, std::string content, std::string fileName, std::string mimeType) {
    fields_.push_back({std::move(name), std::move(content), std::move(fileName), std::move(mimeType)});
  }

  const std::vector<Field>& GetFields() const { return fields_; }
  /// Never the fields, which may be secret.
  std::string ToString() const { return "Engine.WebForm"; }

 private:
  std::vector<Field> fields_;
};

/// One HTTP request. It is sent at once and moves on a thread of its own, whatever the frame rate; the main thread
/// polls it. Dropping the last pointer aborts the transfer and frees the body, so a routine that holds a request and
/// ends with its owner leaves nothing behind:
///
///     const auto request = WebRequest::Get(url, 10);
///     co_await Until([&] { return request->IsDone(); });
///
/// Addresses go out as they are given, except for the bytes that no address may hold (spaces, controls, non-ASCII).
/// Only http and https are spoken, certificates are verified, and no redirect leads from https back to http. Nothing is
/// cached and a failure is not retried. Time-outs are whole seconds for the whole transfer; zero or less is none.
class WebRequest {
 public:
  enum class Result {
    Pending,
    Success,
    /// No complete answer: a refused address, no connection, a time-out, a cut body, an answer past its bound, an
    /// unreadable local file.
    NetworkError,
    /// A status of 400 or above.
    HttpError,
  };

  /// The bound of an answer where the caller sets none.
  static constexpr size_t kMaxBodySize = size_t{1} << 30;

  static std::shared_ptr<WebRequest> Get(std::string url, int timeout = 0);
  /// The same for an answer of at most `maxBytes`: a longer one is a network error, and no more of it is kept.
  static std::shared_ptr<WebRequest> GetAtMost(std::string url, int timeout, size_t maxBytes);
  /// Sends the whole text percent-encoded, "=" and "&" included, as "application/x-www-form-urlencoded".
  static std::shared_ptr<WebRequest> Post(std::string url, std::string_view text, int timeout = 0);
  static std::shared_ptr<WebRequest> PostForm(std::string url, const WebForm& form, int timeout = 0);
  static std::shared_ptr<WebRequest> Put(std::string url, Bytes body, int timeout = 0);
  /// Reads a file in the same manner; its address is "file://" and the path. This is the only way to a local file, so
  /// an address from outside can never name one.
  static std::shared_ptr<WebRequest> GetFile(const Path& path);

  explicit WebRequest(std::shared_ptr<HttpTransfer> transfer);
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  /// A transfer never ends in the frame that started it, so whoever waits for it always waits.
  bool IsDone() const { return GetResult() != Result::Pending; }
  bool IsSuccess() const { return GetResult() == Result::Success; }
  Result GetResult() const;
  /// Ends an unfinished request with a network error.
  void Abort();

  /// The address asked for; once done, the one that the last redirect led to.
  const std::string& GetUrl() const;
  /// Zero without an answer.
  int GetStatus() const;
  /// Empty unless the request failed.
  std::string GetError() const;
  /// So far; it grows while the request runs.
  int64_t GetDownloadedBytes() const;

  /// What arrived, also after a failure. Empty until the request is done.
  ByteView GetBytes() const;
  /// The body as UTF-8, without a byte order mark.
  std::string GetText() const;
  /// Moves the body out.
  Bytes TakeBytes();

  /// The real length of a time-out's second. Transfers cannot follow a replaced clock, so tests shorten this instead.
  static inline double timeoutScale = 1;
  /// When set, the certificate authorities to trust in place of the system's, as PEM text.
  static inline std::string trustedCertificates;

 private:
  bool HasOutcome() const;

  std::shared_ptr<HttpTransfer> transfer_;
  int startFrame_;
  bool isAborted_ = false;
};

}  // namespace tavrine
