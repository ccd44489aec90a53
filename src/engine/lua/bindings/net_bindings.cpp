#include "engine/lua/lua_state.h"
#include "engine/net/web_request.h"

namespace tavrine {
namespace {

const EngineBinding net([](LuaModule& lua) {
  LuaModule engine = lua.Module("Engine");
  engine.Class<WebForm>("WebForm")
      .Constructor<>()
      .Function("AddField", &WebForm::AddField)
      .Function("AddFile", &WebForm::AddFile);
  engine.Class<WebRequest>("WebRequest")
      .Function("Get", WithDefaults(&WebRequest::Get, 0))
      .Function("Post", WithDefaults(&WebRequest::Post, 0))
      .Function("PostForm", WithDefaults(&WebRequest::PostForm, 0))
      .Function("Put", WithDefaults(&WebRequest::Put, 0))
      .Function("Abort", &WebRequest::Abort)
      .ReadOnly("isDone", &WebRequest::IsDone)
      .ReadOnly("isSuccess", &WebRequest::IsSuccess)
      .ReadOnly("url", &WebRequest::GetUrl)
      .ReadOnly("status", &WebRequest::GetStatus)
      .ReadOnly("error", &WebRequest::GetError)
      .ReadOnly("bytes", &WebRequest::GetBytes)
      .ReadOnly("text", &WebRequest::GetText);
});

}  // namespace
}  // namespace tavrine
