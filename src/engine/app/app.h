#pragma once

#include "engine/base/callback.h"
#include "engine/base/files.h"

namespace tavrine {

/// The client's command line.
struct ClientOptions {
  /// Empty for the user's data folder.
  Path dataDir;
  bool headless = false;
  int width = 1334, height = 750;
  /// Quit after this many frames; 0 for no limit.
  int frames = 0;
  /// When above zero, the length of every frame; frames then follow each other without waiting.
  float fixedStep = 0;
  /// Where the last frame is saved as PNG.
  Path screenshot;
  bool verbose = false;
};

/// The running program: a window and the loop that feeds it. Make one, load the first scene, then call Run.
class App {
 public:
  /// Applies the options to Application, Time and Screen and opens the window. Throws Error when it cannot.
  explicit App(ClientOptions options);

  /// Runs frames until something quits, saves the screenshot, tells the scene that the program ends and returns the
  /// exit code.
  int Run();

  /// Gives the exit code when the frames asked for have run out and nothing asked to quit; 0 while empty. It runs
  /// before the scene hears of the end.
  Callback<int()> onFramesSpent;

 private:
  void WaitForNextFrame();

  ClientOptions options_;
  double nextFrameTime_ = 0;
};

}  // namespace tavrine
