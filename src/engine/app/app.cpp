/*
 * Sets up the program from its options and runs its main loop. The constructor fills the global
 * settings before it opens the window. Run then alternates frames with waits until a quit request
 * or the frame limit ends it, and finishes with the exit code, the screenshot and the shutdown, in
 * that order.
 */
#include "engine/app/app.h"

#include <SDL_filesystem.h>

#include <thread>

#include "engine/app/window.h"
#include "engine/audio/audio_output.h"
#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

/// For when nothing sets a rate: not every display makes the program wait.
constexpr int kDefaultFrameRate = 60;

Path GetUserDataFolder() {
  const std::unique_ptr<char, void (*)(void*)> folder(SDL_GetPrefPath("", "tavrine"), &SDL_free);
  if (!folder) throw Error("there is no folder for the user's data; name one with --data-dir");
  // SDL's path ends in a separator, which parent_path takes off.
  return Path(folder.get()).parent_path();
}

}  // namespace

App::App(ClientOptions options) : options_(std::move(options)) {
  Application::isDebugBuild = options_.verbose;
  Application::persistentDataPath =
      options_.dataDir.empty() ? GetUserDataFolder() : std::filesystem::absolute(options_.dataDir);
  std::error_code failure;
  std::filesystem::create_directories(Application::persistentDataPath, failure);
  // The client can run without keeping anything.
  if (failure) Log::Error(Format("cannot make {0}: {1}", Application::persistentDataPath.string(), failure.message()));
  Time::forcedDeltaTime = options_.fixedStep;
  AudioOutput::useDevice = !options_.headless;
  Window::Open({options_.width, options_.height, options_.headless, options_.verbose});
}

int App::Run() {
  std::optional<int> exitCode;
  // Only frames that really run count towards the limit, not passes spent minimised.
  for (int frames = 0; !exitCode && (options_.frames <= 0 || frames < options_.frames);) {
    if (!Window::IsMinimized() || Application::runInBackground) {
      FrameLoop::RunFrame();
      ++frames;
    } else {
      // A minimised window only listens for being shown again.
      Window::PumpEvents();
    }
    exitCode = Application::TakeQuitRequest();
    WaitForNextFrame();
  }
  if (!exitCode) exitCode = onFramesSpent();
  try {
    if (!options_.screenshot.empty())
      WriteFile(std::filesystem::absolute(options_.screenshot), Graphics::TakeScreenshot().EncodePng());
  } catch (const Error& error) {
    Log::Error(error.what());
    // A failed screenshot turns success into 1 but leaves any other code as it is.
    if (exitCode.value_or(0) == 0) exitCode = 1;
  }
  FrameLoop::Shutdown();
  return exitCode.value_or(0);
}

void App::WaitForNextFrame() {
  // A minimised window waits even with a fixed step, or the loop would spin without drawing.
  if (options_.fixedStep > 0 && !Window::IsMinimized()) return;
  const double period = 1.0 / (Application::targetFrameRate > 0 ? Application::targetFrameRate : kDefaultFrameRate);
  // At 50 frames a second and with 10.00 as the last target, it sleeps 5 ms when it is 10.015.
  // When it is already 10.05 it does not sleep, and the target moves up to 10.05.
  const double now = Clock::GetSeconds();
  // A late frame is not made up for.
  nextFrameTime_ = Clamp(nextFrameTime_ + period, now, now + period);
  std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameTime_ - now));
}

}  // namespace tavrine
