#pragma once

#include <any>
#include <memory>
#include <string>

#include "engine/base/callback.h"
#include "engine/scene/object.h"

namespace tavrine {

class Behaviour;
class Tween;
class WebForm;

/// Plain HTTP outside the download queue, and two odds and ends for the scripts. A request is sent at once, is never
/// retried, and ends silently with `routineOwner`. Time-outs are whole seconds. Main thread only.
class UtilEngine {
 public:
  /// The body, or else the error text; a status of 400 or above is a failure. May be absent.
  using Completion = Callback<void(bool ok, const std::string& text)>;

  static void RequestGet(const std::string& url, int timeout) { RequestGet(url, {}, timeout); }
  static void RequestGet(const std::string& url, Completion complete, int timeout);
  static void RequestPost(const std::string& url, const std::string& postData, int timeout) {
    RequestPost(url, postData, {}, timeout);
  }
  static void RequestPost(const std::string& url, const std::string& postData, Completion complete, int timeout);
  static void RequestPostWWWForm(const std::string& url, const WebForm& form, Completion complete, int timeout);

  /// Into the file `path`; success has the empty text. The time-out is not applied.
  static void Download(const std::string& url, const std::string& path, Completion complete, int timeout);
  /// A PUT of the file `path`. False, and no completion, when it cannot be read. The time-out is not applied.
  static bool Upload(const std::string& url, const std::string& path, Completion complete, int timeout);

  /// Values that outlive soft restarts.
  static void CacheData(const std::string& key, std::any value);
  static std::any GetCacheData(const std::string& key);

  static std::shared_ptr<Tween> TweenTo(Callback<void(float)> setter, float start, float end, float duration);

  /// The boot object.
  static inline Ref<Behaviour> routineOwner;
};

}  // namespace tavrine
