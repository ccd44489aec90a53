/*
 * Exposes the game-server client to scripts: the client type with its methods, and a module of
 * functions that create a client and subscribe to its events. Scripts work with the base type, and
 * its methods are virtual, so each call made through it lands in the client class that the factory
 * chose.
 */
#include "net/net_bindings.h"

#include "engine/lua/lua_state.h"
#include "net/net_client.h"

namespace tavrine {

void BindNet(LuaState& lua) {
  lua.Class<BaseNetClient>("BaseNetClient")
      .Function("SetStopProcess", &BaseNetClient::SetStopProcess)
      .Function("Connect", WithDefaults(&BaseNetClient::Connect, nullptr))
      .Function("Disconnect", &BaseNetClient::Disconnect)
      .Function("Clear", &BaseNetClient::Clear)
      .Function("StartReceive", &BaseNetClient::StartReceive)
      .Function("SetReadMsgMaxCount", &BaseNetClient::SetReadMsgMaxCount)
      .Function("SendMsg", &BaseNetClient::SendMsg)
      // Scripts find it both here and under SrpEngine.WebGL.BaseNetClient, beside the other two.
      .CallbackType<void(bool)>("ConnectDelegate");
  lua.Module("WebGLSocketNetClient")
      .Function("IsUseWebSocket", &WebGLSocketNetClient::IsUseWebSocket)
      .Function("CreateNetClient", &WebGLSocketNetClient::CreateNetClient)
      .Function("ListenMessage", &WebGLSocketNetClient::ListenMessage)
      .Function("ListenDisconnect", &WebGLSocketNetClient::ListenDisconnect);
}

}  // namespace tavrine
