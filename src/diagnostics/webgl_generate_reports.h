#pragma once

#include "core/profiling/webgl_profiles.h"
#include "engine/scene/ref.h"

namespace tavrine {

class Button;
class Text;

/// The combined report: asks every profile kind in turn for its files and its section, and uploads the joined text. It
/// starts with a button, and inside the developers' network also by itself. The profiler's hooks call the last three.
class WebGLGenerateReports {
 public:
  /// The button starts a report, and the text shows how far it is.
  static void SetView(Ref<Button> generateBtn, Ref<Text> consoleText);
  /// Ignored while a report is being made.
  static void OnClickGenerateReporstBtn();

  /// Notes the facts that the report's first lines count from.
  static void OnEnterGameScene();
  static void Update();
  static void OnGameStop();
  /// The three above, as the profiler's hooks take them.
  static WebGLProfiles::ReportHooks Hooks() {
    return {.onEnterGameScene = &OnEnterGameScene, .update = &Update, .onGameStop = &OnGameStop};
  }
};

}  // namespace tavrine
