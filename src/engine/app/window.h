#pragma once

namespace tavrine {

/// The process's one window and graphics context. Once open, it stays until the process ends.
class Window {
 public:
  struct Options {
    int width = 1334, height = 750;
    /// Draws without a display.
    bool headless = false;
    /// Logs the driver's errors.
    bool debug = false;
  };

  /// Starts the graphics device and sets Screen. A second call only changes the size. Throws Error.
  static void Open(const Options& options);
  /// Passes on what has happened since the last call: input, size, focus, pause and the request to close.
  static void PumpEvents();
  /// Shows the back buffer.
  static void Present();
  static bool IsMinimized();
};

}  // namespace tavrine
