/*
 * Lets the engine layer read and write preferences through replaceable callbacks, so it needs no
 * knowledge of the store behind them.
 */
#pragma once

#include <string>

#include "engine/base/callback.h"

namespace tavrine {

/// The engine layer's way to the preferences, whose store the host layer installs at start-up.
struct SRPLocalPrefs {
  using GetIntAction = Callback<int(const std::string& key, int defaultValue)>;
  using SetIntAction = Callback<void(const std::string& key, int value)>;
  using GetStringAction = Callback<std::string(const std::string& key, const std::string& defaultValue)>;
  using SetStringAction = Callback<void(const std::string& key, const std::string& value)>;

  static std::string GetString(const std::string& key, const std::string& defaultValue) {
    // Until a getter is installed the caller's default comes back, so early reads work.
    return getStringAction ? getStringAction(key, defaultValue) : defaultValue;
  }
  static void SetString(const std::string& key, const std::string& value) { setStringAction(key, value); }

  // The int pair has no wrapper like GetString, so a reader calls getIntAction directly and gets
  // no fallback from this struct.
  static inline GetIntAction getIntAction;
  static inline SetIntAction setIntAction;
  static inline GetStringAction getStringAction;
  static inline SetStringAction setStringAction;
};

}  // namespace tavrine
