/*
 * Drives the profiler panel, from finding its widgets to starting and stopping the profile kinds
 * behind them. Open looks the widgets up by path, clones a button for each row of a fixed table
 * and gives the kinds the host functions they call; StartGame then connects Lua and starts the
 * kinds marked isAutoOpen. A press goes through OnClickProfileBtn, which chooses start or stop
 * from the item's state, and an ordinary stop waits for an answer that arrives through a callback.
 * Initialize has to come before Open and Open before StartGame, since each returns quietly when
 * its forerunner has not run.
 */
#include "diagnostics/profile_window.h"

#include "content/packs/webgl_lua_confuse.h"
#include "core/profiling/webgl_base_profile.h"
#include "diagnostics/kinds/webgl_frame_debug_profile.h"
#include "diagnostics/kinds/webgl_lua_profile.h"
#include "diagnostics/kinds/webgl_place_profiles.h"
#include "diagnostics/webgl_generate_reports.h"
#include "diagnostics/webgl_profile_kinds.h"
#include "engine/base/format.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "host/page/webgl_js_utility.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"
#include "ui/toolkit/controls/selectable.h"
#include "ui/toolkit/controls/toggle.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {
namespace {

using Type = WebGLProfileType;
using State = ProfileWindow::ProfileState;

// Passed to SetReportUrl beside the address from the channel settings.
constexpr std::string_view kGameId = "gi92_yd_jna";

struct ItemRow {
  Type type;
  std::string_view name;
  bool isAutoOpen;
  bool isSubView;
};

/// The order of the buttons.
constexpr ItemRow kItems[] = {
    {Type::WebGLErrorLogProfile, "ErrorLog", true, false},
    {Type::WebGLLuaProfile, "LuaProfile", true, true},
    {Type::WebGLFpsProfile, "FpsProfile", true, false},
    {Type::WebGLCpuProfile, "CpuProfile", false, false},
    {Type::WebGLGLRenderInfoProfile, "GLRenderInfo", true, false},
    {Type::WebGLMemoryProfile, "MemProfile", true, false},
    {Type::WebGLDownloadProfile, "Download", true, false},
    {Type::WebGLLoadProfile, "Load", true, false},
    {Type::WebGLABProfile, "AssetBundle", true, false},
    {Type::WebGLAssetProfile, "Asset", true, false},
    {Type::WebGLGoProfile, "SceneObject", true, false},
    {Type::WebGLLoginProfile, "Login", true, false},
    {Type::WebGLPowerProfile, "Power", false, true},
    {Type::WebGLParticleSystemProfile, "ParticleSystem", true, false},
    {Type::WebGLSkinProfile, "Skin", true, false},
    {Type::WebGLEffectProfile, "Effect", true, false},
    {Type::WebGLSceneProfile, "Scene", true, false},
    {Type::WebGLUIProfile, "UI", true, false},
    {Type::WebGLFrameDebugProfile, "FrameDebug", false, false},
    {Type::WebGLVerifyProfiles, "Verify", false, true},
    {Type::WebGLShaderProfiles, "Shader", false, false},
    {Type::WebGLAudioProfiles, "Audio", false, true},
};

// A null parent is treated like a missing child: both throw an error that carries the path, so
// callers use the result without a check.
Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string_view path) {
  const Ref<Transform> found = parent ? parent->GetTransform()->Find(path) : nullptr;
  if (!found) throw Error("the profiler panel has no {0}", path);
  return found->GetSceneObject();
}

void ShowLabel(const ProfileWindow::ProfileItem& item, const std::string& label) {
  if (item.text) item.text->SetText(label);
}

// The cast is unchecked, so it relies on the kind registered under this type being a
// WebGLLuaProfile.
WebGLLuaProfile* LuaProfile() {
  return static_cast<WebGLLuaProfile*>(WebGLProfiles::GetProfile(Type::WebGLLuaProfile).get());
}

/// The profiling functions are looked up by name at every call, so that a script may define them late. The table of
/// globals tests false once the state is gone, and every call then gives the default.
void BindLuaProfile(LuaState& luaState) {
  const LuaTable globals = luaState.GetTable("_G");
  // Captures the table by value and the state by address; the address is used only after the table
  // has tested true, so a state that is gone is not touched.
  const auto find = [globals, state = &luaState](std::string_view name) {
    return globals ? state->GetFunction(name, true) : LuaFunction();
  };
  // While a script function is missing, start does nothing, stop and info give an empty string,
  // and the completeness check gives false.
  LuaProfile()->SetLuaAction(
      [find](int type) {
        if (const LuaFunction start = find("StartLuaProfile")) start.Call<void>(type);
      },
      [find] {
        const LuaFunction stop = find("StopLuaProfile");
        return stop ? stop.Call<std::string>() : std::string();
      },
      [find] {
        const LuaFunction info = find("GetLuaProfileInfo");
        return info ? info.Call<std::string>() : std::string();
      },
      [find] {
        const LuaFunction check = find("CheckProfileIsNeedComplete");
        return check && check.Call<bool>();
      });
}

}  // namespace

ProfileWindow::ProfileItem::ProfileItem(Type type, std::string name, bool isAutoOpen, bool isSubView)
    : profileType(type), name(std::move(name)), isAutoOpen(isAutoOpen), isSubView(isSubView) {}

void ProfileWindow::Initialize(Ref<SceneObject> window, HostCalls calls) {
  root = std::move(window);
  hostCalls_ = std::move(calls);
}

void ProfileWindow::Open() {
  // With no root, isOpen stays false, which also turns StartGame, Update and OnGameStop into
  // no-ops.
  if (!root) return;
  WebGLProfiles::OpenProfile();
  isOpen = true;
  root->SetActive(true);

  const Ref<SceneObject> background = Child(root, "BackGround");
  consoleText = Child(background, "ConsoleTxt")->GetComponent<Text>();
  const Ref<SceneObject> panel = Child(background, "Panel");
  const Ref<SceneObject> itemTemplate = Child(panel, "CommonBtn1");
  const Ref<SceneObject> subViewTemplate = Child(panel, "CommonBtn2");
  // The toggle hangs directly under the root, not under the background, so it stays visible to
  // unfold what is hidden here. Its listener holds the background reference and not the window.
  background->SetActive(false);
  Child(root, "Toggle")->GetComponent<Toggle>()->onValueChanged.AddListener([background](bool isOn) {
    if (background) background->SetActive(isOn);
  });

  generateReportsBtn = Child(panel, "GenerateReportsBtn")->GetComponent<Button>();
  WebGLGenerateReports::SetView(generateReportsBtn, consoleText);
  MakeItems(panel, itemTemplate, subViewTemplate);

  const WebGLPlatSetting& setting = WebGLChannelAgent::GetSetting();
  WebGLProfiles::SetReportUrl(setting.reportUrl, std::string(kGameId));
  WebGLProfiles::SetSystemBatteryAsyncAction(
      [](WebGLProfiles::BatteryAnswer answer) { WebGLDevice::GetSystemBatteryAsync(std::move(answer)); });
  WebGLProfiles::SetPixelRatioAction(&WebGLChannelAgent::GetDevicePixelRatio, &WebGLChannelAgent::SetDevicePixelRatio);
  // Whatever Initialize received; by default that is a HostCalls with nothing filled in.
  WebGLProfiles::SetLuaCollectgarbageAction(hostCalls_.luaCollectgarbage);
  InstallKindHosts();
  static_cast<WebGLGLRenderInfoProfile*>(WebGLProfiles::GetProfile(Type::WebGLGLRenderInfoProfile).get())
      ->SetProfileGLRenderInfoAction(&WebGLJSUtility::WebJS_OpenProfileGLRenderInfo,
                                     &WebGLJSUtility::WebJS_StopProfileGLRenderInfo);
  static_cast<WebGLFrameDebugProfile*>(WebGLProfiles::GetProfile(Type::WebGLFrameDebugProfile).get())
      ->SetFrameDebugAction(&WebGLJSUtility::WebJS_StartProfileFrameDebug, &WebGLJSUtility::WebJS_StopProfileFrameDebug,
                            &WebGLJSUtility::WebJS_AddProfileFrameTag);
  LuaProfile()->SetIsAutoLuaProfile(setting.autoLuaProfile, WebGLLuaConfuse::isReadLuaInAssetBundle,
                                    setting.autoLuaMemProfile);

  // The templates are hidden only after MakeItems has cloned them, as nothing here switches a
  // clone on afterwards.
  itemTemplate->SetActive(false);
  subViewTemplate->SetActive(false);
}

void ProfileWindow::MakeItems(const Ref<SceneObject>& panel, const Ref<SceneObject>& itemTemplate,
                              const Ref<SceneObject>& subViewTemplate) {
  // Dropping the old items also disarms their buttons, whose listeners hold them only weakly.
  profileDic.clear();
  for (const ItemRow& row : kItems) {
    const auto item = std::make_shared<ProfileItem>(row.type, std::string(row.name), row.isAutoOpen, row.isSubView);
    const Ref<SceneObject> clone = Instantiate(itemTemplate, panel->GetTransform());
    item->button = clone->GetComponent<Button>();
    item->text = clone->GetComponentInChildren<Text>(true);
    item->sibingIndex = clone->GetTransform()->GetSiblingIndex();
    // A kind with a sub view is opened and closed, the others are started and ended: the Verify
    // row gets "打开Verify" and "关闭Verify", the FpsProfile row "开始FpsProfile" and "结束FpsProfile".
    item->startLable = Format(row.isSubView ? "打开{0}" : "开始{0}", item->name);
    item->stopLabel = Format(row.isSubView ? "关闭{0}" : "结束{0}", item->name);
    item->button->onClick.RemoveAllListeners();
    // The listener owns neither the window nor the item. Locking the item keeps it alive for the
    // whole click, even if the click leads to profileDic being rebuilt.
    item->button->onClick.AddListener([this, alive = std::weak_ptr(alive_), weak = std::weak_ptr(item)] {
      if (const auto held = weak.lock(); held && !alive.expired()) OnClickProfileBtn(*held);
    });
    profileDic.push_back(item);
    if (row.isSubView) WebGLProfiles::GetProfile(row.type)->SetView(subViewTemplate, consoleText, item->button);
    ShowLabel(*item, item->startLable);
  }
}

void ProfileWindow::StartGame(LuaState& luaState) {
  if (!isOpen) return;
  // Bound before the loop, so that the Lua kind already has its actions when it is started below.
  BindLuaProfile(luaState);
  // Copies, since a kind's start may run a script that restarts the client.
  const auto items = profileDic;
  for (const auto& item : items) {
    if (!item->isAutoOpen) continue;
    StartProfile(*item);
    // A kind with a view of its own keeps what its start began, with the view folded away.
    if (item->isSubView) StopProfile(*item);
  }
}

void ProfileWindow::Update() {
  if (isOpen) WebGLProfiles::Update();
}

void ProfileWindow::OnGameStop() {
  if (isOpen) WebGLProfiles::OnGameStop();
}

// A failed upload leads back to a fresh start, not to a second attempt at sending the same report.
// Presses during an upload are ignored, so one run cannot be stopped twice.
void ProfileWindow::OnClickProfileBtn(ProfileItem& item) {
  switch (item.state) {
    case State::None:
    case State::UploadFail:
      return StartProfile(item);
    case State::Collect:
      return StopProfile(item);
    case State::Uploading:
    case State::UploadSucc:
      return;
  }
}

// Does not look at the current state; OnClickProfileBtn does that for presses. State and label are
// set before the kind's Start, so the item is not touched after a start that may run scripts.
void ProfileWindow::StartProfile(ProfileItem& item) {
  item.state = State::Collect;
  ShowLabel(item, item.stopLabel);
  WebGLProfiles::GetProfile(item.profileType)->Start();
}

void ProfileWindow::StopProfile(ProfileItem& item) {
  const auto profile = WebGLProfiles::GetProfile(item.profileType);
  // A sub view has no upload to wait for: the item is startable again at once and the completion
  // does nothing.
  if (item.isSubView) {
    item.state = State::None;
    ShowLabel(item, item.startLable);
    return profile->Stop([](bool, const std::string&) {});
  }
  ShowLabel(item, "上传中");
  // Set before Stop is called, so that an answer given during the call is not overwritten with
  // Uploading.
  item.state = State::Uploading;
  Say("正在上传，请稍候...");
  // Turns the plain reference into a weak handle by finding its owner in profileDic. An item that
  // is not in the list gives an empty handle, and its answer is then dropped.
  const auto held = std::find_if(profileDic.begin(), profileDic.end(), [&](const auto& p) { return p.get() == &item; });
  const std::weak_ptr<ProfileItem> weak = held == profileDic.end() ? nullptr : *held;
  profile->Stop([this, alive = std::weak_ptr(alive_), weak](bool success, const std::string& message) {
    const auto answered = weak.lock();
    if (!answered || alive.expired()) return;
    // Either outcome lets the next press start the kind again, so the label goes back to the start
    // text in both cases; only the console line tells the failure and its reason.
    answered->state = success ? State::None : State::UploadFail;
    Say(success ? Format("{0}上传成功", answered->name) : Format("{0}上传失败，原因：{1}", answered->name, message));
    ShowLabel(*answered, Format("开始{0}", answered->name));
  });
}

// The console text is found in Open, so a message sent before that is dropped.
void ProfileWindow::Say(const std::string& message) {
  if (consoleText) consoleText->SetText(message);
}

}  // namespace tavrine
