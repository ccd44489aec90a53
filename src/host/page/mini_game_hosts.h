#pragma once

#include <memory>
#include <string>

#include "engine/base/callback.h"

// The records and services of the WeChat and Huawei hosts. Scripts are shared with those hosts and name these on every
// one; this program carries neither, so the answers are fixed.

namespace tavrine {

class InputField;

struct ClientRect {
  double bottom = 0, height = 0, left = 0, right = 0, top = 0, width = 0;
};

struct DeviceInfo {
  std::string abi, model, system, platform, cpuType;
  int memorySize = 0;
};

/// Huawei's system information, in pixels from the top left.
struct RTSystemInfo {
  struct SafeArea {
    int bottom = 0, right = 0, top = 0, width = 0;
  };

  int screenWidth = 0, screenHeight = 0;
  SafeArea safeArea;
};

struct WXGameClub {
  /// Gives the button's id.
  static int CreateGameClubBtn(int /*left*/, int /*top*/, int /*width*/, int /*height*/, bool /*isImg*/,
                               const std::string& /*imageUrlOrTxt*/, const std::string& /*openLink*/) {
    return 0;
  }
  static void DestroyGameClubeBtn(int /*btnId*/) {}
  static void DestroyAllGameClubBtn() {}
  static void SetGameClubeBtnStyleAttr(int /*btnId*/, int /*left*/, int /*top*/, int /*width*/, int /*height*/) {}
  static void OpenGameClubDataAuthorize() {}
  /// Never calls back.
  static void GetWeiXinGameClubDataAsync(Callback<void(bool, const std::string&, const std::string&)>) {}
};

struct WxInputFieldKeyboard {
  static void Initialize() {}
  static void OnGameStop() {}
  static void ShowKeyboard(InputField*) {}
  static void HideKeyboard(InputField*) {}
};

struct WXKeyboardInput {
  static std::shared_ptr<WXKeyboardInput> Instance() { return nullptr; }
};

struct WXRewardedVideo {
  static std::shared_ptr<WXRewardedVideo> Instance() { return nullptr; }
};

/// The class of the desktop host's own services. Scripts find it by name; none of its services is part of this program.
struct PCPlatform {};

}  // namespace tavrine
