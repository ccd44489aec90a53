#pragma once

#include <string>

#include "engine/assets/asset.h"

namespace tavrine {

enum class WebGLPlatType { Web, Weixin, Android, IOS, Windows, Editor, HwQuick, ByteGame, OPPO, VIVO, XIAOMI, MGC };

/// The packaged record that says which host the client runs on and where its services are.
class WebGLPlatSetting : public SettingsAsset {
  TAVRINE_OBJECT(WebGLPlatSetting, SettingsAsset)

 public:
  /// One line for the log.
  std::string GetInfo() const;

  /// The start-up query's address when there is no channel SDK.
  std::string queryUrl = "http://192.168.0.1:6001/init-query.php";
  /// When not empty, replaces the content address of the query's answer.
  std::string overrideUpdateUrl;
  /// The channel id of last resort.
  std::string channelId = "dev";
  bool useShowfps = false;
  bool useLoginLog = false;
  WebGLPlatType platType = WebGLPlatType::Editor;
  /// A channel SDK is present: the Java agent in an application, the page's SDK on a page.
  bool needSDK = false;
  bool isDebug = false;
  std::string reportUrl;
  /// The base address of the service that collects the scripts' own traces; empty sends them nowhere.
  std::string logCollectUrl;
  bool useProfile = false;
  bool autoLuaProfile = false;
  bool autoLuaMemProfile = false;
  bool isUseWebGL2 = false;

  /// What the audit query service scrambles its answers with.
  std::string auditKey;
  /// Becomes Application::version.
  std::string appVersion = "1.0.0";
  /// The application's id in crash reports.
  std::string crashReportId;
};

}  // namespace tavrine
