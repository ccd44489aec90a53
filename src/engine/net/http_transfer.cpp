/*
 * Runs web requests and local file reads on one background thread. Start queues a shared transfer
 * under a lock and wakes the thread, whose loop empties the queue, reads files on the spot and
 * gives each web request an Exchange in curl's multi handle. It then advances them together and
 * drops those finished or abandoned. Answers are written straight into the transfer, and
 * isFinished is set last, after the status, body and error.
 */
#include "engine/net/http_transfer.h"

#include <curl/curl.h>

#include <csignal>
#include <thread>

#include "engine/base/text.h"

namespace tavrine {
namespace {

using Method = HttpTransfer::Method;
using Result = WebRequest::Result;

// A long, because curl reads this option as one.
constexpr long kMaxRedirects = 10;
/// An announced length is believed only this far.
constexpr curl_off_t kMaxReservation = 64 << 20;
/// An abandoned transfer is noticed within this time.
constexpr int kBusyWaitMilliseconds = 50;
// Can be long because new transfers and shutdown both wake the thread.
constexpr int kIdleWaitMilliseconds = 60'000;

// Leaves printable ASCII alone, so "?", "&" and an existing "%20" keep their meaning, while a
// space becomes "%20".
bool IsAllowedInUrl(unsigned char c) { return c > ' ' && c < 127; }

void Finish(HttpTransfer& transfer, Result result, std::string error = {}) {
  transfer.result = result;
  transfer.error = std::move(error);
  transfer.isFinished = true;
}

void ReadLocalFile(HttpTransfer& transfer) {
  // Cuts the scheme off by its length alone, so the URL must begin with it.
  const std::string path = transfer.url.substr(HttpTransfer::kFileScheme.size());
  auto bytes = ReadFile(path);
  if (!bytes) return Finish(transfer, Result::NetworkError, Format("Cannot read {0}", path));
  transfer.downloadedBytes = std::ssize(*bytes);
  transfer.body = std::move(*bytes);
  Finish(transfer, Result::Success);
}

/// One transfer's place in the multi handle, for as long as it runs.
class Exchange {
 public:
  Exchange(CURLM* multi, std::shared_ptr<HttpTransfer> transfer) : multi_(multi), transfer_(std::move(transfer)) {
    SetAddress();
    SetPayload();
    Set(CURLOPT_TIMEOUT_MS, transfer_->timeoutMilliseconds);
    // Keeps curl from using signals for timeouts, which does not work across threads. It then also
    // leaves SIGPIPE alone, which is why Run blocks it.
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_ERRORBUFFER, errorText_);
    Set(CURLOPT_WRITEFUNCTION, &OnData);
    Set(CURLOPT_WRITEDATA, this);
    Set(CURLOPT_PRIVATE, this);
    curl_multi_add_handle(multi_, easy_);
  }
  // curl holds pointers to this object and its error buffer, so it must stay at one address.
  Exchange(const Exchange&) = delete;
  ~Exchange() {
    // The order matters: the handle leaves the multi handle before it is destroyed, and the form
    // and headers it refers to are freed after it. Doing this in mid-transfer cuts the request
    // off.
    curl_multi_remove_handle(multi_, easy_);
    curl_easy_cleanup(easy_);
    curl_mime_free(form_);
    curl_slist_free_all(headers_);
  }

  bool IsOver() const { return transfer_->isFinished || transfer_->isAbandoned; }

  void Conclude(CURLcode code) {
    transfer_->status = static_cast<int>(Get<long>(CURLINFO_RESPONSE_CODE));
    if (Get<long>(CURLINFO_REDIRECT_COUNT) > 0) transfer_->redirectedUrl = GetCurrentUrl();
    if (code != CURLE_OK) {
      // A callback that refuses makes curl report just a general abort, so the stored refusal
      // comes first, then curl's detailed text, then the name of the code.
      const char* reason = refusal_ ? refusal_ : errorText_[0] ? errorText_ : curl_easy_strerror(code);
      Finish(*transfer_, Result::NetworkError, reason);
    } else if (transfer_->status >= 400) {
      // For curl an answer such as 404 is a success, so the status decides here. The body received
      // with it is kept.
      Finish(*transfer_, Result::HttpError, Format("HTTP status {0}", transfer_->status));
    } else {
      Finish(*transfer_, Result::Success);
    }
  }

 private:
  template <class T>
  void Set(CURLoption option, T value) {
    // curl_easy_setopt is variadic and converts nothing. Callers must pass the exact type the
    // option reads, hence 1L rather than 1.
    curl_easy_setopt(easy_, option, value);
  }
  template <class T>
  T Get(CURLINFO info) const {
    // Stays zero or null if curl has no answer.
    T value{};
    curl_easy_getinfo(easy_, info, &value);
    return value;
  }
  std::string GetCurrentUrl() const {
    const char* url = Get<char*>(CURLINFO_EFFECTIVE_URL);
    return url ? url : "";
  }

  void SetAddress() {
    // curl copies string options, so the temporary may die at the end of the statement.
    Set(CURLOPT_URL, PercentEncode(transfer_->url, &IsAllowedInUrl).c_str());
    // Sends a path such as "/a/../b" as written instead of resolving it.
    Set(CURLOPT_PATH_AS_IS, 1L);
    Set(CURLOPT_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, kMaxRedirects);
    Set(CURLOPT_PREREQFUNCTION, &OnConnected);
    Set(CURLOPT_PREREQDATA, this);

    // A proxy could not reach a development server on this machine.
    const char* direct = std::getenv("no_proxy");
    // Setting this option overrides the environment variable, so its entries are appended to keep
    // them in force.
    Set(CURLOPT_NOPROXY, Format("localhost,127.0.0.1,::1,{0}", direct ? direct : "").c_str());

    if (std::string& pem = transfer_->trustedCertificates; !pem.empty()) {
      // With the copy flag curl keeps its own bytes, and the blob may live on the stack. When the
      // string is empty, curl's default authorities apply.
      curl_blob authorities{pem.data(), pem.size(), CURL_BLOB_COPY};
      Set(CURLOPT_CAINFO_BLOB, &authorities);
    }
  }

  void SetPayload() {
    if (transfer_->method == Method::Get) return;
    // Servers that ignore "Expect: 100-continue" would delay each upload by a second.
    headers_ = curl_slist_append(headers_, "Expect:");
    if (transfer_->method == Method::Put) {
      headers_ = curl_slist_append(headers_, "Content-Type: application/octet-stream");
      // The body below makes this a POST to curl; this changes just the verb.
      Set(CURLOPT_CUSTOMREQUEST, "PUT");
      // Keeps the body when following a 301, 302 or 303, where curl would otherwise go on without
      // it.
      Set(CURLOPT_POSTREDIR, long{CURL_REDIR_POST_ALL});
    }
    Set(CURLOPT_HTTPHEADER, headers_);
    if (transfer_->method == Method::PostForm) return SetForm();

    const std::string_view payload = AsText(transfer_->payload);
    // The explicit size lets the payload contain zero bytes.
    Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
    // curl does not copy this, but `transfer_` keeps the payload alive. A null pointer would make
    // curl ask its read callback for the body, hence the empty string.
    Set(CURLOPT_POSTFIELDS, payload.empty() ? "" : payload.data());
  }

  void SetForm() {
    form_ = curl_mime_init(easy_);
    for (const WebForm::Field& field : transfer_->form.GetFields()) {
      curl_mimepart* part = curl_mime_addpart(form_);
      curl_mime_name(part, field.name.c_str());
      // The mime functions copy what they are given. The size is passed so that binary content is
      // not cut at a zero byte.
      curl_mime_data(part, field.content.data(), field.content.size());
      if (!field.fileName.empty()) curl_mime_filename(part, field.fileName.c_str());
      if (!field.mimeType.empty()) curl_mime_type(part, field.mimeType.c_str());
    }
    Set(CURLOPT_MIMEPOST, form_);
  }

  /// Runs before each request of a chain of redirects is sent.
  static int OnConnected(Exchange* self, char*, char*, int, int) {
    const bool isSecure = ToLower(self->GetCurrentUrl()).starts_with("https:");
    // Compares each request with the one before. From http to https the old value is false and the
    // chain goes on; from https to http it is true and the request is aborted before it is sent.
    if (std::exchange(self->isSecure_, isSecure) && !isSecure) {
      self->refusal_ = "Refused a redirect from https to http";
    }
    return self->refusal_ ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
  }

  // The unnamed argument is curl's item size, which is always 1.
  static size_t OnData(char* data, size_t, size_t size, Exchange* self) {
    Bytes& body = self->transfer_->body;
    const size_t bound = self->transfer_->maxBodySize;
    if (body.size() + size > bound) {
      self->refusal_ = "The answer is too large";
      // Any count other than `size` makes curl fail the transfer.
      return 0;
    }
    if (body.empty()) {
      const curl_off_t announced = self->Get<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
      // An unknown length is announced as -1 and reserves nothing; 5 GB reserves 64 MiB at most. A
      // longer body still grows as it arrives, up to the bound.
      body.reserve(std::clamp<curl_off_t>(announced, 0, std::min(kMaxReservation, static_cast<curl_off_t>(bound))));
    }
    body.insert(body.end(), data, data + size);
    self->transfer_->downloadedBytes = std::ssize(body);
    return size;
  }

  CURLM* multi_;
  std::shared_ptr<HttpTransfer> transfer_;
  CURL* easy_ = curl_easy_init();
  curl_mime* form_ = nullptr;
  curl_slist* headers_ = nullptr;
  char errorText_[CURL_ERROR_SIZE] = {};
  // Points to string literals, so nothing owns or frees it.
  const char* refusal_ = nullptr;
  bool isSecure_ = false;
};

class HttpThread {
 public:
  HttpThread() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    // Comes last because Run uses the multi handle at once.
    thread_ = std::thread(&HttpThread::Run, this);
  }
  ~HttpThread() {
    // The flag is set before the wakeup, so the woken loop sees it. The join must precede the
    // cleanup: exchanges still running leave the multi handle as Run returns.
    isStopping_ = true;
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }

  void Add(std::shared_ptr<HttpTransfer> transfer) {
    const std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(transfer));
    // Unlike the rest of the multi interface, this may be called from another thread. If the loop
    // is not waiting yet, its next wait returns at once.
    curl_multi_wakeup(multi_);
  }

 private:
  void Run() {
    // Writing to a closed TLS connection must fail the transfer, not end the process.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);

    // A list, since its elements never move while curl points to them.
    std::list<Exchange> running;
    while (!isStopping_) {
      for (auto& transfer : TakeWaiting()) {
        if (transfer->method == Method::ReadFile) {
          ReadLocalFile(*transfer);
        } else {
          running.emplace_back(multi_, std::move(transfer));
        }
      }
      Advance();
      // Follows Advance, so that what has just ended is gone before the wait time is chosen.
      running.remove_if([](const Exchange& exchange) { return exchange.IsOver(); });
      curl_multi_poll(multi_, nullptr, 0, running.empty() ? kIdleWaitMilliseconds : kBusyWaitMilliseconds, nullptr);
    }
  }

  std::vector<std::shared_ptr<HttpTransfer>> TakeWaiting() {
    const std::lock_guard lock(mutex_);
    // Taking the whole queue keeps the lock short; files are read and requests set up without it.
    return std::exchange(waiting_, {});
  }

  void Advance() {
    int count = 0;
    curl_multi_perform(multi_, &count);
    while (const CURLMsg* message = curl_multi_info_read(multi_, &count)) {
      Exchange* exchange = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &exchange);
      // Records the outcome and leaves the handle in place, because removing it would invalidate
      // `message`. Run drops the exchange afterwards.
      exchange->Conclude(message->data.result);
    }
  }

  CURLM* multi_ = nullptr;
  std::mutex mutex_;
  std::vector<std::shared_ptr<HttpTransfer>> waiting_;
  std::atomic<bool> isStopping_ = false;
  std::thread thread_;
};

}  // namespace

void HttpTransfer::Start(std::shared_ptr<HttpTransfer> transfer) {
  // Made by the first call, even if several threads race for it, and joined at program exit.
  static HttpThread thread;
  thread.Add(std::move(transfer));
}

std::string PercentEncode(std::string_view text, bool (*isPlain)(unsigned char)) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  // Unsigned, or bytes above 127 would give a negative index below.
  for (const unsigned char c : text) {
    if (isPlain(c)) {
      encoded += static_cast<char>(c);
    } else {
      // Byte 0xE9 splits into 14 and 9 and becomes "%E9".
      encoded += {'%', kDigits[c >> 4], kDigits[c & 15]};
    }
  }
  return encoded;
}

}  // namespace tavrine
