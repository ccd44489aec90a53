#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/profiling/webgl_profiles.h"
#include "engine/scene/ref.h"

namespace tavrine {

class Button;
class LuaState;
class SceneObject;
class Text;

/// The profiler panel: a button for each profile kind that starts it and stops it (stopping uploads the kind's
/// report), the combined report's button, a console line and a toggle that shows or hides the rest. The boot object
/// owns it, opens it when profiling is switched on and forwards the game's start to it. Main thread only.
class ProfileWindow {
 public:
  enum class ProfileState { None, Collect, Uploading, UploadFail, UploadSucc };

  struct ProfileItem {
    ProfileItem(WebGLProfileType type, std::string name, bool isAutoOpen, bool isSubView);

    ProfileState state = ProfileState::None;
    WebGLProfileType profileType;
    std::string name;
    bool isAutoOpen;
    /// The kind shows buttons of its own instead of uploading when it stops.
    bool isSubView;
    Ref<Button> button;
    Ref<Text> text;
    std::string startLable, stopLabel;
    int sibingIndex = 0;
  };

  /// What the panel asks of the host, which the profiles use.
  struct HostCalls {
    WebGLProfiles::LuaCollectgarbageAction luaCollectgarbage;
  };

  /// Without a root object the panel never opens.
  void Initialize(Ref<SceneObject> window, HostCalls calls = {});
  /// Opens profiling and shows the panel, folded up until its toggle is switched on.
  void Open();
  /// Ties the Lua profile to the scripts' profiling functions and starts the kinds that open by themselves.
  void StartGame(LuaState& luaState);
  void Update();
  void OnGameStop();

  void OnClickProfileBtn(ProfileItem& item);
  void StartProfile(ProfileItem& item);
  void StopProfile(ProfileItem& item);

  bool IsOpen() const { return isOpen; }
  /// In the order of the buttons.
  const std::vector<std::shared_ptr<ProfileItem>>& GetItems() const { return profileDic; }

  Ref<SceneObject> root;
  Ref<Text> consoleText;
  bool isOpen = false;
  Ref<Button> generateReportsBtn;

 private:
  void MakeItems(const Ref<SceneObject>& panel, const Ref<SceneObject>& itemTemplate,
                 const Ref<SceneObject>& subViewTemplate);
  void Say(const std::string& message);

  std::vector<std::shared_ptr<ProfileItem>> profileDic;
  HostCalls hostCalls_;
  /// Answers of uploads that come after the panel is gone find it gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrine
