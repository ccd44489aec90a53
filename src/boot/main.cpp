#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>

#include "boot/bindings/lua_reference.h"
#include "boot/game_root.h"
#include "diagnostics/tools/developer_hotupdate.h"
#include "engine/app/app.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/codec.h"
#include "engine/scene/frame_loop.h"
#include "host/webgl_channel_agent.h"

using namespace tavrine;

namespace {

/// Rewrites the reference part of the page, or writes a page of only the reference.
void WriteLuaApi(const std::string& file) {
  AtField(file, [&] {
    const std::string page = ReadTextFile(file).value_or("");
    WriteFile(file, PlaceLuaReference(page, WriteLuaReference()));
  });
}

/// Has the file's members override those of the packaged host settings. Throws Error, now, for a file that cannot.
void OverrideHostSettings(const std::string& file) {
  AtField(file, [&] {
    const auto text = ReadTextFile(file);
    if (!text) throw Error("cannot be read");
    const auto apply = [overrides = Value::FromJson(*text)](WebGLPlatSetting& setting) {
      OverrideFields(setting, overrides);
    };
    apply(*New<WebGLPlatSetting>());
    WebGLChannelAgent::adjustSetting += apply;
  });
}

void ParseSize(const std::string& text, ClientOptions& options) {
  constexpr int kLargestSide = 16384;
  const auto [width, height] = SplitOnce(text, 'x');
  options.width = ParseNumber<int>(width).value_or(0);
  options.height = ParseNumber<int>(height).value_or(0);
  if (std::min(options.width, options.height) < 1 || std::max(options.width, options.height) > kLargestSide) {
    throw CLI::ValidationError("--size", "expected a width and a height, such as 1334x750");
  }
}

/// Adds an option that takes a finite number above zero and answers any other value with what it takes.
template <typename Number>
CLI::Option* AddNumberAboveZero(CLI::App& commandLine, const char* option, Number& field, const char* description,
                                const char* expected) {
  const auto parse = [option, expected, &field](const std::string& text) {
    const Number number = ParseNumber<Number>(text).value_or(0);
    if (!std::isfinite(number) || !(number > 0)) throw CLI::ValidationError(option, expected);
    field = number;
  };
  return commandLine.add_option_function<std::string>(option, parse, description);
}

/// How a run whose frames ran out ended, as its exit status. 1 is kept for a run that could not go on.
enum BootOutcome { kReachedTheGame = 0, kStoppedAtTheMessageBox = 3, kStillBooting = 4 };

int TellHowTheBootEnded() {
  try {
    const WebGLLoader& loader = GameRoot::Instance->GetLoader();
    if (loader.GetLoadResult().isSucc) return kReachedTheGame;
    // The loader logged the step and the address when it failed.
    if (loader.HasFailed()) return kStoppedAtTheMessageBox;
    Log::Error(Format("the frames ran out while the boot was at the step {0}", loader.GetCurrentStep()));
  } catch (const Error&) {
    // Between the two boots of a restart.
    Log::Error("the frames ran out before the boot began");
  }
  return kStillBooting;
}

}  // namespace

int main(int argc, char** argv) {
  // Scripts print to standard output and the log goes to standard error. Sent to one file, standard output would come
  // in blocks, long after the log lines written at the same time.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  ClientOptions options;
  std::vector<std::string> settingsFiles;
  CLI::App commandLine("The Tavrine client.", "tavrine");
  commandLine.add_option("--settings", settingsFiles, "A JSON object that overrides host settings; may be repeated")
      ->type_name("FILE")
      ->allow_extra_args(false);
  commandLine.option_defaults()->take_last();
  commandLine.add_option("--data-dir", options.dataDir, "Where caches and preferences are kept")->type_name("DIR");
  commandLine.add_flag("--headless", options.headless, "Draw without a display");
  commandLine
      .add_option_function<std::string>(
          "--size", [&](const std::string& text) { ParseSize(text, options); }, "The window's size in pixels")
      ->type_name("WxH");
  AddNumberAboveZero(commandLine, "--frames", options.frames, "Quit after this many frames",
                     "expected a whole number of frames, 1 or more")
      ->type_name("N");
  AddNumberAboveZero(commandLine, "--fixed-step", options.fixedStep,
                     "Give every frame this many seconds, and do not wait",
                     "expected a number of seconds above 0, such as 0.02")
      ->type_name("SECONDS");
  commandLine.add_option("--screenshot", options.screenshot, "Save the last frame")->type_name("FILE.png");
  commandLine.add_flag("--verbose", options.verbose, "Log everything, as a debug build does");
  commandLine.add_option("--scene", GameRoot::sceneTest, "Have the scripts try this scene on its own")
      ->type_name("NAME");
  commandLine.add_option("--lua-dir", DeveloperHotupdate::luaDir, "The Lua sources that a hot update reloads from")
      ->type_name("DIR");
  std::string luaApiFile;
  commandLine.add_option("--write-lua-api", luaApiFile, "Write the script reference into this page, and quit")
      ->type_name("FILE");
  CLI11_PARSE(commandLine, argc, argv);

  try {
    if (!luaApiFile.empty()) {
      WriteLuaApi(luaApiFile);
      return 0;
    }
    for (const std::string& file : settingsFiles) OverrideHostSettings(file);
    App app(std::move(options));
    app.onFramesSpent = &TellHowTheBootEnded;
    GameRoot::Launch();
    return app.Run();
  } catch (const std::exception& error) {
    Log::Exception(error);
    FrameLoop::Shutdown();
    return 1;
  }
}
