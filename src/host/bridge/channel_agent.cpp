/*
 * Forwards login, payment and role reports to a Java channel object and brings its callbacks back
 * as native events. The Java object is fetched lazily and gets its listener at that moment, so
 * each call below goes through an agent that is already wired up. Most calls carry the player's
 * data as one JSON text built here. Results of actions such as login or payment come through the
 * events, not as return values.
 */
#include "host/bridge/channel_agent.h"

#include "engine/base/value.h"
#include "host/bridge/java_facade.h"

namespace tavrine {
namespace {

LazyJavaObject channelListener([] {
  // The method names and argument types must match the Java interface, since the compiler can't
  // check them. `std::ref` passes the event objects themselves, not copies.
  return SdkListener("com.tavrine.channel.ChannelListener")
      .On<bool>("onInitialized", std::ref(ChannelAgentEvent::InitializedEvent))
      .On<JavaString>("onLogin", std::ref(ChannelAgentEvent::LoginEvent))
      .On<JavaString>("onReserve", std::ref(ChannelAgentEvent::ReserveEvent))
      .On("onLogout", std::ref(ChannelAgentEvent::LogoutEvent))
      .On("onExit", std::ref(ChannelAgentEvent::ExitEvent))
      .On<bool, JavaString>("onPayCallback", std::ref(ChannelAgentEvent::PayEvent))
      .Create();
});

LazyJavaObject agentObject([] {
  const auto agent = Java::FindClass("com.tavrine.channel.ChannelAgent").Call<JavaObject>("getInstance");
  // Set before the agent is handed out, so that even the first call can report back.
  agent.Call("setEventListener", channelListener.Get());
  return agent;
});

// Yields a complete JSON string with its quotes, and an empty one for absent text. The format
// below therefore puts no quotes around these values.
std::string Quote(const JavaString& text) { return Value(text.value_or("")).ToJson(); }

}  // namespace

std::string ChannelUserInfo::GetJson() const {
  // Doubled braces stand for literal ones. The numbers in braces follow the argument order, 0 to
  // 13, so a new field must keep both in step. `CreateTime` gets its quotes from the format
  // itself, and the last two keys are always empty.
  return Format(
      R"({{"ZoneID": {0}, "ZoneName": {1}, "RoleID": {2}, "RoleName": {3}, "RoleLevel": {4}, "Currency": {5}, )"
      R"("Diamond": {6}, "VIP": {7}, "GuildName": {8}, "UserID": {9}, "CreateTime": "{10}",)"
      R"("ProductName": {11}, "ProductDesc": {12}, "Ratio": {13}, "paramStr": "", "roleCapability": ""}})",
      ZoneID, Quote(ZoneName), RoleID, Quote(RoleName), RoleLevel, Currency, Diamond, VIP, Quote(GuildName),
      Quote(UserID), CreateTime, Quote(ProductName), Quote(ProductDesc), Quote(Ratio));
}

JavaString ChannelAgent::GetChannelID() { return agentObject->Call<JavaString>("getChannelID"); }
JavaString ChannelAgent::GetAgentID() { return agentObject->Call<JavaString>("getAgentID"); }
JavaString ChannelAgent::GetInitUrl() { return agentObject->Call<JavaString>("getInitUrl"); }
JavaString ChannelAgent::GetInitData() { return agentObject->Call<JavaString>("getInitData"); }

void ChannelAgent::Initialize() { agentObject->Call("initialize"); }
void ChannelAgent::Login(const ChannelUserInfo& userInfo) { agentObject->Call("login", userInfo.GetJson()); }
void ChannelAgent::Logout(const ChannelUserInfo& userInfo) { agentObject->Call("logout", userInfo.GetJson()); }
void ChannelAgent::Reserve(const JavaString& reserveContent) { agentObject->Call("reserve", reserveContent); }

void ChannelAgent::Pay(const ChannelUserInfo& userInfo, const JavaString& orderID, const JavaString& productID,
                       double amount) {
  // Order, product and amount travel as separate arguments beside the JSON, in the order the Java
  // method expects.
  agentObject->Call("pay", userInfo.GetJson(), orderID, productID, amount);
}

void ChannelAgent::ReportEnterZone(const ChannelUserInfo& userInfo) {
  agentObject->Call("reportEnterZone", userInfo.GetJson());
}

void ChannelAgent::ReportCreateRole(const ChannelUserInfo& userInfo) {
  agentObject->Call("reportCreateRole", userInfo.GetJson());
}

void ChannelAgent::ReportLoginRole(const ChannelUserInfo& userInfo) {
  agentObject->Call("reportLoginRole", userInfo.GetJson());
}

void ChannelAgent::ReportLogoutRole(const ChannelUserInfo& userInfo) {
  agentObject->Call("reportLogoutRole", userInfo.GetJson());
}

void ChannelAgent::ReportLevelUp(const ChannelUserInfo& userInfo) {
  agentObject->Call("reportLevelUp", userInfo.GetJson());
}

}  // namespace tavrine
