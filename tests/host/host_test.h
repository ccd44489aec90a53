#pragma once

#include "host/webgl_channel_agent.h"
#include "support/engine/engine_test.h"

namespace tavrine {

/// An engine on the Android host, with the bridge's scheduler running. It leaves the facades as it found them.
class HostTest : public EngineTest {
 protected:
  HostTest();
  ~HostTest() override;

  /// Starts the device facade afresh on that host. A `platform` stands for the one that the scripts would assign.
  static void UseHost(WebGLPlatType host, const char* platform = nullptr);
  static WebGLPlatSetting& Setting() { return WebGLChannelAgent::GetSetting(); }

  /// A callback that notes `name` and its arguments as one line.
  auto Note(std::string name) {
    return [this, name](const auto&... arguments) {
      notes_.push_back(name);
      ((notes_.back() += " " + ToText(arguments)), ...);
    };
  }
  std::vector<std::string> TakeNotes() { return std::exchange(notes_, {}); }
  /// Runs frames until there are that many.
  std::vector<std::string> AwaitNotes(size_t count);

 private:
  std::vector<std::string> notes_;
};

}  // namespace tavrine
