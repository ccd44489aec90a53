#pragma once

#include "engine/base/callback.h"
#include "engine/java/java.h"

namespace tavrine {

/// What a publishing channel is told about the player's role and the product on sale.
struct ChannelUserInfo {
  /// One line, in the layout that the channel SDKs expect.
  std::string GetJson() const;

  int ZoneID = 0;
  JavaString ZoneName;
  int RoleID = 0;
  JavaString RoleName;
  int RoleLevel = 0;
  int Currency = 0;
  int Diamond = 0;
  int VIP = 0;
  JavaString GuildName;
  JavaString UserID;
  int64_t CreateTime = 0;
  JavaString ProductName;
  JavaString ProductDesc;
  JavaString Ratio;
};

/// The channel SDK's answers, raised on the main thread. Their JSON texts are the SDK's own and pass unread.
struct ChannelAgentEvent {
  static inline Callback<void(bool success)> InitializedEvent;
  static inline Callback<void(const JavaString&json)> LoginEvent, ReserveEvent;
  static inline Action LogoutEvent, ExitEvent;
  static inline Callback<void(bool success, const JavaString& json)> PayEvent;
};

/// Login, payment and role reports through the channel SDK of the host application. A JavaError reaches the caller.
/// Main thread only.
class ChannelAgent {
 public:
  static JavaString GetChannelID();
  static JavaString GetAgentID();
  static JavaString GetInitUrl();
  static JavaString GetInitData();
  static std::string GetEncryptKey() { return ""; }

  static void Initialize();
  static void Login(const ChannelUserInfo& userInfo);
  static void Logout(const ChannelUserInfo& userInfo);
  static void Reserve(const JavaString& reserveContent);
  static void Pay(const ChannelUserInfo& userInfo, const JavaString& orderID, const JavaString& productID,
                  double amount);

  static void ReportEnterZone(const ChannelUserInfo& userInfo);
  static void ReportCreateRole(const ChannelUserInfo& userInfo);
  static void ReportLoginRole(const ChannelUserInfo& userInfo);
  static void ReportLogoutRole(const ChannelUserInfo& userInfo);
  static void ReportLevelUp(const ChannelUserInfo& userInfo);
};

}  // namespace tavrine
