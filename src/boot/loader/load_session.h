#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tavrine {

/// What the parts of the boot loader share for the length of one boot.
class LoadSession {
 public:
  /// Every request for content makes this many tries of this many seconds on a base before the base counts as failed.
  static constexpr int kTryCount = 8;
  static constexpr int kTimeout = 60;

  /// Scripts are read from their profiling builds.
  bool isOpenProfile = false;

  /// A script may restart the client from inside any callback, so the loader asks after each.
  bool IsStopped() const { return !running_; }
  void Stop() { running_.reset(); }
  /// `callback` for as long as the session runs, and nothing after.
  template <class F>
  auto WhileRunning(F callback) const {
    return [running = std::weak_ptr(running_), callback = std::move(callback)]<class... Args>(Args&&... args) {
      return running.expired() ? std::invoke_result_t<const F&, Args...>() : callback(std::forward<Args>(args)...);
    };
  }

  /// Notes that `base` failed and moves to the other content base. False when no base is left to try.
  bool SwitchAwayFrom(const std::string& base);
  /// The name that a Lua pack is served under.
  std::string GetServedName(std::string_view luaPackName) const;

 private:
  void MarkUpdateUrlFail(const std::string& base);
  bool AllUpdateUrlFail() const;

  std::shared_ptr<bool> running_ = std::make_shared<bool>();
  bool updateUrl1Fail_ = false;
  bool updateUrl2Fail_ = false;
};

}  // namespace tavrine
