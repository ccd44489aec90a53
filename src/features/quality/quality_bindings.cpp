/*
 * Exposes the quality configuration, two of the quality components and the shader keyword table to
 * Lua. Scripts reach the C++ statics and members directly, apart from the mask lookup, which is
 * wrapped to suit Lua.
 */
#include "features/quality/quality_bindings.h"

#include "engine/lua/bindings/gfx_values.h"
#include "engine/lua/lua_state.h"
#include "features/quality/optimize_shader_keyword_asset.h"
#include "features/quality/quality_controls.h"

namespace tavrine {

void BindQuality(LuaState& lua) {
  // A script's write to `QualityLevel` runs SetQualityLevel, so it also activates the row and
  // calls the listeners. The spelling of `UnlistenQualtiy` is part of the script interface.
  lua.Class<QualityConfig>("QualityConfig")
      .Function("OnGameStop", &QualityConfig::OnGameStop)
      .Function("ListenQualityChanged", &QualityConfig::ListenQualityChanged)
      .Function("UnlistenQualtiy", &QualityConfig::UnlistenQualtiy)
      .Function("SetMainCameraScale", &QualityConfig::SetMainCameraScale)
      .Function("SetIsUseUILod", &QualityConfig::SetIsUseUILod)
      .Variable("Instance", &QualityConfig::instance)
      .Variable("QualityLevel", &QualityConfig::GetQualityLevel, &QualityConfig::SetQualityLevel)
      .Class<QualityConfig::Listener>("Listener");
  lua.Class<QualityControlActive>("QualityControlActive")
      .Function("ResetOverrideLevel", &QualityControlActive::ResetOverrideLevel);
  lua.Class<MipmapControl>("MipmapControl");

  using Table = OptimizeShaderKeywordAsset;
  lua.Class<Table>("OptimizeShaderKeywordAsset")
      .Function("TryGetMask",
                [](std::string_view key) {
                  // The optional becomes two values: a known key with mask 4 gives (true, 4), a
                  // missing key or table gives (false, 0).
                  const std::optional<int> mask = Table::TryGetMask(key);
                  return std::pair(mask.has_value(), mask.value_or(0));
                })
      .ReadOnly("Instance", &Table::GetInstance)
      .Variable("effectShaderName", &Table::effectShaderName)
      .Variable("roleShaderName", &Table::roleShaderName)
      .Variable("hairShaderName", &Table::hairShaderName)
      .Variable("postEffectTypeID", &Table::postEffectTypeID)
      .Variable("hairRolePostEffectID", &Table::hairRolePostEffectID);
}

}  // namespace tavrine
