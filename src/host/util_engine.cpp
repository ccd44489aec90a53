#include "host/util_engine.h"

#include "core/webgl_login_log.h"
#include "engine/base/containers.h"
#include "engine/base/log.h"
#include "engine/net/web_request.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace tavrine {
namespace {

using Completion = UtilEngine::Completion;
using OnSuccess = Callback<void(const WebRequest&)>;

StringMap<std::any> cacheDataDic;

template <class... Args>
void Note(std::string_view format, const Args&... args) {
  if (WebGLLoginLog::IsRecording()) WebGLLoginLog::LogWWW(Format(format, args...), 0);
}

Routine Await(std::shared_ptr<WebRequest> request, Completion complete, OnSuccess onSuccess) {
  co_await Until([&] { return request->IsDone(); });
  if (!request->IsSuccess()) {
    complete(false, request->GetError());
  } else if (onSuccess) {
    onSuccess(*request);
  } else {
    complete(true, request->GetText());
  }
}

void Run(std::shared_ptr<WebRequest> request, Completion complete, OnSuccess onSuccess = {}) {
  UtilEngine::routineOwner->StartRoutine(Await(std::move(request), std::move(complete), std::move(onSuccess)));
}

bool TrySave(const std::string& path, ByteView bytes) {
  try {
    WriteFile(path, bytes);
    return true;
  } catch (const Error& error) {
    Log::Error(Format("DownloadHelper Exception:{0}", error.what()));
    return false;
  }
}

}  // namespace

void UtilEngine::RequestGet(const std::string& url, Completion complete, int timeout) {
  Note("[UtilEngine] WWW : {0}", url);
  Run(WebRequest::Get(url, timeout), std::move(complete));
}

void UtilEngine::RequestPost(const std::string& url, const std::string& postData, Completion complete, int timeout) {
  // The timeline is uploaded, and a body may hold a login secret.
  Note("[UtilEngine] WWW : {0}, {1}", url, postData.size());
  Run(WebRequest::Post(url, postData, timeout), std::move(complete));
}

void UtilEngine::RequestPostWWWForm(const std::string& url, const WebForm& form, Completion complete, int timeout) {
  Note("[UtilEngine] WWW : {0}, {1}", url, form);
  Run(WebRequest::PostForm(url, form, timeout), std::move(complete));
}

void UtilEngine::Download(const std::string& url, const std::string& path, Completion complete, int /*timeout*/) {
  Note("[UtilEngine] WWW : {0}", url);
  Run(WebRequest::Get(url), complete, [path, complete](const WebRequest& request) {
    const bool isSaved = TrySave(path, request.GetBytes());
    complete(isSaved, isSaved ? "" : "Exception");
  });
}

bool UtilEngine::Upload(const std::string& url, const std::string& path, Completion complete, int /*timeout*/) {
  auto bytes = ReadFile(path);
  if (!bytes) {
    Log::Error(Format("Upload Exception:cannot read {0}", path));
    return false;
  }
  Run(WebRequest::Put(url, std::move(*bytes)), std::move(complete));
  return true;
}

void UtilEngine::CacheData(const std::string& key, std::any value) { cacheDataDic[key] = std::move(value); }

std::any UtilEngine::GetCacheData(const std::string& key) {
  const std::any* value = FindValue(cacheDataDic, key);
  return value ? *value : std::any();
}

std::shared_ptr<Tween> UtilEngine::TweenTo(Callback<void(float)> setter, float start, float end, float duration) {
  return Tween::To(start, end, duration, std::move(setter));
}

}  // namespace tavrine
