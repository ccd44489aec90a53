#pragma once

#include <memory>
#include <string>

#include "core/utility/scene_singleton.h"
#include "engine/base/callback.h"
#include "engine/base/containers.h"

namespace tavrine {

class JsonObject;

/// The bridge to a page's publishing SDK: it posts named calls and keeps their callbacks by id until the page sends the
/// results. It exists on every host, but without a page no result ever comes. Main thread only.
class QVSDKManagerHandler : public SceneSingleton<QVSDKManagerHandler> {
  TAVRINE_OBJECT(QVSDKManagerHandler, Behaviour)

 public:
  using OnResult = Callback<void(const std::string& res)>;

  // These three do nothing without a channel SDK.
  /// The first callback given stays.
  void SetNavigaCallBack(OnResult callback);
  void SetQueryData(const std::string& str);
  void PostFunMessage(const std::string& funName, const std::string& arg, OnResult callback);

  /// A callback that still waits stays.
  void copyToClipboard(const std::string& txt, OnResult callback);
  void OpenWebView(const std::string& urls);
  void SetCrashReportMsg(const std::string& msg);
  bool IsQQ() const;

  /// Null, after an error line, when the page gives none. Throws JsonAnalysisException for a malformed one.
  std::shared_ptr<JsonObject> GetSdkConfig();
  std::string GetSdkConfigJsonStr() const;

  /// The page's message: a JSON object of the texts callbackId, type and res. The type "complete" runs the callback and
  /// keeps it, "delete" drops it unrun, and any other runs it for the last time. Whatever does not fit is ignored.
  void GetQVCallbackResult(const std::string& msg);

 private:
  std::string GetCallbackId() const;

  std::shared_ptr<JsonObject> sdkConfig_;
  StringMap<OnResult> qvCallbackResultList_;
};

}  // namespace tavrine
