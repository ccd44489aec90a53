#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/gfx/resources/bitmap.h"
#include "support/engine/engine_test.h"
#include "support/engine/process.h"

namespace tavrine {

/// A screen of a virtual display for real windows, with a real mouse and keyboard, whose picture can be read while it
/// shows. Places on it are pixels from the top left, as the mouse takes them.
class VirtualDisplay {
 public:
  /// Throws Error when the display does not start.
  VirtualDisplay(int width, int height);

  /// What a shell command begins with to run on this display in `folder`, its sound going nowhere.
  std::string GetPrefix(const Path& folder) const;
  /// Sends the mouse and keyboard commands of xdotool, say "mousemove 10 20 click 1". Throws Error when they fail.
  void Act(std::string_view input) const;
  /// The picture on the screen now. Throws Error when there is none.
  Bitmap TakeScreenshot() const;
  /// Takes screenshots until `holds` is true of one, for up to `seconds` of real time.
  std::optional<Bitmap> AwaitScreen(const std::function<bool(const Bitmap&)>& holds, double seconds = 30) const;

  /// The colour at a place of a screenshot.
  static Color32 At(const Bitmap& screen, int x, int y) { return screen.At(x, screen.height - 1 - y); }

 private:
  TempFolder folder_;
  Process server_;
  std::string number_;
};

}  // namespace tavrine
