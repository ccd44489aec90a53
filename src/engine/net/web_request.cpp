/*
 * Builds HTTP requests for the main thread and gives it their outcome. Every factory ends in Send,
 * which fills in a transfer, and the constructor then hands that to the HTTP thread. The two sides
 * share nothing but the transfer: status, error and body are read only once HasOutcome holds, and
 * Abort and the destructor merely set `isAbandoned`.
 */
#include "engine/net/web_request.h"

#include <cctype>

#include "engine/base/clock.h"
#include "engine/base/text.h"
#include "engine/net/http_transfer.h"

namespace tavrine {
namespace {

using Method = HttpTransfer::Method;

// The bound comes first because isalnum follows the locale, which may count bytes above 127 as
// letters. A space is refused, so Post sends "a b" as "a%20b".
bool IsUnreserved(unsigned char c) { return c < 128 && (std::isalnum(c) || Contains("-_.~", std::string(1, c))); }

std::shared_ptr<WebRequest> Send(Method method, std::string url, int timeout, Bytes payload = {}, WebForm form = {},
                                 size_t maxBodySize = WebRequest::kMaxBodySize) {
  auto transfer = std::make_shared<HttpTransfer>();
  transfer->maxBodySize = maxBodySize;
  transfer->method = method;
  transfer->url = std::move(url);
  transfer->payload = std::move(payload);
  transfer->form = std::move(form);
  // Rounding up keeps a short time-out from becoming zero, which means none: 1 second at a scale
  // of 0.0001 is 0.1 ms and becomes 1.
  if (timeout > 0) transfer->timeoutMilliseconds = std::lround(std::ceil(timeout * 1000.0 * WebRequest::timeoutScale));
  transfer->trustedCertificates = WebRequest::trustedCertificates;
  return std::make_shared<WebRequest>(std::move(transfer));
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, int timeout) {
  return GetAtMost(std::move(url), timeout, kMaxBodySize);
}

std::shared_ptr<WebRequest> WebRequest::GetAtMost(std::string url, int timeout, size_t maxBytes) {
  return Send(Method::Get, std::move(url), timeout, {}, {}, maxBytes);
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string_view text, int timeout) {
  return Send(Method::Post, std::move(url), timeout, ToBytes(PercentEncode(text, &IsUnreserved)));
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const WebForm& form, int timeout) {
  return Send(Method::PostForm, std::move(url), timeout, {}, form);
}

std::shared_ptr<WebRequest> WebRequest::Put(std::string url, Bytes body, int timeout) {
  return Send(Method::Put, std::move(url), timeout, std::move(body));
}

std::shared_ptr<WebRequest> WebRequest::GetFile(const Path& path) {
  return Send(Method::ReadFile, std::string(HttpTransfer::kFileScheme) + path.string(), 0);
}

WebRequest::WebRequest(std::shared_ptr<HttpTransfer> transfer)
    : transfer_(std::move(transfer)), startFrame_(Time::GetFrameCount()) {
  HttpTransfer::Start(transfer_);
}

WebRequest::~WebRequest() { transfer_->isAbandoned = true; }

// The frame check holds back even a finished answer until the frame count has moved on.
// `isFinished` is atomic, so once it reads true, the plain fields written before it can be read
// without a lock.
bool WebRequest::HasOutcome() const {
  return !isAborted_ && Time::GetFrameCount() != startFrame_ && transfer_->isFinished;
}

WebRequest::Result WebRequest::GetResult() const {
  if (isAborted_) return Result::NetworkError;
  return HasOutcome() ? transfer_->result : Result::Pending;
}

// In its starting frame a finished transfer still counts as pending, so it can be aborted, and its
// answer then stays hidden.
void WebRequest::Abort() {
  if (IsDone()) return;
  isAborted_ = true;
  transfer_->isAbandoned = true;
}

const std::string& WebRequest::GetUrl() const {
  return HasOutcome() && !transfer_->redirectedUrl.empty() ? transfer_->redirectedUrl : transfer_->url;
}

int WebRequest::GetStatus() const { return HasOutcome() ? transfer_->status : 0; }

std::string WebRequest::GetError() const {
  if (isAborted_) return "The request was aborted";
  return HasOutcome() ? transfer_->error : "";
}

int64_t WebRequest::GetDownloadedBytes() const { return transfer_->downloadedBytes; }

ByteView WebRequest::GetBytes() const { return HasOutcome() ? transfer_->body : ByteView(); }

std::string WebRequest::GetText() const {
  const std::string_view text = AsText(GetBytes());
  return std::string(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text);
}

// Leaves an empty body behind, so a second call, GetBytes and GetText then give nothing.
Bytes WebRequest::TakeBytes() { return HasOutcome() ? std::exchange(transfer_->body, {}) : Bytes(); }

}  // namespace tavrine
