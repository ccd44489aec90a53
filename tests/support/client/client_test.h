#pragma once

#include <optional>

#include "boot/game_root.h"
#include "support/client/served_content.h"
#include "support/engine/gpu_test.h"

namespace tavrine {

class WebGLPlatSetting;

/// The whole client, headless, booted from the packaged first scene against content on a loopback server.
///
///     Boot({{"ui/panel.template", "..."}, {kStartup, "function GameUpdate() end"}});
///     Lua("GameRoot.Instance:DownloadLuaBundles(nil, function(ok) done = ok end)");
///     ASSERT_TRUE(RunUntilLua("done"));
class ClientTest : public GpuTest {
 protected:
  /// The entry script's place among the sources. It may be left out, and gets empty beat tables in front.
  static constexpr const char* kStartup = "lua/login/lib/startup.lua";

  ClientTest();
  ~ClientTest() override;

  /// Serves the sources, launches, runs the scripts' first frame and empties the log. Throws Error when the boot fails.
  void Boot(Sources sources = {});

  // The same in steps, for a test that comes in between.
  ServedContent& Serve(Sources sources = {});
  /// Starts the client as a new process would; one that is running quits first. The data folder stays.
  void Launch();
  /// Runs a boot, after Launch or a restart, to its end. None once the scripts have had their first frame; otherwise
  /// the text of the message box.
  std::optional<std::string> AwaitBoot();

  /// Runs a chunk in the game's state and gives its results as text, joined by spaces. A Lua error is thrown.
  std::string Lua(const std::string& chunk);
  [[nodiscard]] bool RunUntilLua(const std::string& condition);
  /// A part of the loading view, by its name in the name table.
  static Ref<SceneObject> FindLoadingPart(std::string_view name);
  /// Moves the mouse to the middle of a UI object and clicks, over three frames.
  void Click(const Ref<SceneObject>& target);

  std::optional<ServedContent> content;
  /// Changes the host settings of each launch and restart, after they have been pointed at the content.
  Callback<void(WebGLPlatSetting&)> adjustSetting;
};

}  // namespace tavrine
