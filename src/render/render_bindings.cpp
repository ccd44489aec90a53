/*
 * Makes render textures available to Lua scripts: the description type with its fields, the size
 * enum, and the RenderTextures calls to start, update, request and release.
 */
#include "render/render_bindings.h"

#include "engine/lua/lua_state.h"
#include "render/render_textures.h"

namespace tavrine {

void BindRender(LuaState& lua) {
  // Scripts give the depth before the format, while the struct stores the format first; this swaps
  // them. The last two arguments may be left out, giving a depth of 0 and the default format.
  const auto describe = [](int width, int height, int depthBits, TargetFormat format) {
    return TargetDescription{width, height, format, depthBits};
  };
  lua.Module("Engine")
      .Class<TargetDescription>("TargetDescription")
      .Function("New", WithDefaults(describe, 0, TargetFormat::Default))
      .Variable("width", &TargetDescription::width)
      .Variable("height", &TargetDescription::height)
      .Variable("format", &TargetDescription::format)
      .Variable("depthBits", &TargetDescription::depthBits);

  using Self = RenderTextures;
  lua.Enum<RtDimensionSize>("RtDimensionSize");
  // GetTemporary is overloaded, so its bare name would not say which function is meant. Each
  // lambda picks one of the four.
  lua.Module("RenderTextures")
      .Function("Initialize", &Self::Initialize)
      .Function("Dispose", &Self::Dispose)
      .Function("Update", &Self::Update)
      .Function(
          "GetTemporary", [](const TargetDescription& description) { return Self::GetTemporary(description); },
          [](int width, int height, int depthBits) { return Self::GetTemporary(width, height, depthBits); },
          [](RtDimensionSize size, int depthBits, TargetFormat format) {
            return Self::GetTemporary(size, depthBits, format);
          },
          [](int width, int height, int depthBits, TargetFormat format) {
            return Self::GetTemporary(width, height, depthBits, format);
          })
      .Function("ReleaseTemporary", &Self::ReleaseTemporary);
}

}  // namespace tavrine
