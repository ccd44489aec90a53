#pragma once

// The booted client with profiling switched on, its panel, and a real report server on loopback that keeps what it
// receives.

#include <gmock/gmock.h>

#include <filesystem>
#include <optional>

#include "content/client/served/content_server.h"
#include "diagnostics/profile_window.h"
#include "engine/base/text.h"
#include "host/webgl_plat_setting.h"
#include "support/client/client_test.h"
#include "ui/toolkit/controls/selectable.h"
#include "ui/toolkit/controls/toggle.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

class ProfilePanel : public ClientTest {
 protected:
  /// Reports go to the development server unless `reportUrl` names another service.
  void BootWithProfiling(bool isOn, std::string reportUrl = "", Sources sources = {}) {
    sources.insert({{"a/note.txt", "hello"}, {"b/other.txt", "bye"}});
    Serve(std::move(sources));
    LaunchWithProfiling(isOn, std::move(reportUrl));
  }
  /// The same for content that is served already.
  void LaunchWithProfiling(bool isOn, std::string reportUrl = "") {
    reports.emplace(content->GetFolder(), folder / "reports", 0);
    if (reportUrl.empty()) reportUrl = reports->GetUrl() + "/profile/report";
    adjustSetting = [isOn, reportUrl](WebGLPlatSetting& setting) {
      setting.useProfile = isOn;
      setting.reportUrl = reportUrl;
    };
    Launch();
    ASSERT_EQ(AwaitBoot(), std::nullopt);
  }

  static Ref<SceneObject> Panel(std::string_view path = "") {
    const Ref<Transform> found = GameRoot::Instance->GetTransform()->Find(Format("UILayer/ProfileWindow{0}", path));
    return found ? found->GetSceneObject() : nullptr;
  }
  /// The shown button of a profile kind, by its label's text.
  static Ref<SceneObject> ItemButton(std::string_view label) {
    for (const Ref<Text>& text : Panel("/BackGround/Panel")->GetComponentsInChildren<Text>(false)) {
      if (text->GetText() == label) return text->GetTransform()->GetParent()->GetSceneObject();
    }
    return nullptr;
  }
  static std::string Label(const Ref<SceneObject>& button) { return button->GetComponentInChildren<Text>()->GetText(); }
  static std::string Console() { return Panel("/BackGround/ConsoleTxt")->GetComponent<Text>()->GetText(); }

  /// Stops a kind from its button and waits for the upload's answer.
  void StopAndUpload(std::string_view name) {
    const Ref<SceneObject> button = ItemButton(Format("结束{0}", name));
    ASSERT_TRUE(button) << name;
    Click(button);
    ASSERT_TRUE(RunUntil([&] { return Console() == Format("{0}上传成功", name); })) << Console();
  }
  /// The file that the report server kept whose name ends so; empty when there is none.
  std::string Report(std::string_view suffix) {
    if (!std::filesystem::exists(folder / "reports")) return "";
    for (const auto& entry : std::filesystem::directory_iterator(folder / "reports")) {
      if (entry.path().native().ends_with(suffix)) return ReadTextFile(entry.path()).value_or("");
    }
    return "";
  }

  /// Split at line breaks; a text that ends with one has an empty last line.
  static std::vector<std::string> Lines(const std::string& text) {
    const std::vector<std::string_view> parts = Split(text, '\n');
    return {parts.begin(), parts.end()};
  }

  TempFolder folder;
  std::optional<ContentServer> reports;
};

}  // namespace tavrine
