/*
 * Defines the ready-made load, store and clear combinations, thins out depth stores that nobody
 * needs, and labels bindings. The constants are templates: a binding works on its own copy, lets
 * OptimizeAction adjust that, and then asks GetCmdName for a label that shows the result.
 */
#include "render/pipeline/render_buffer_action.h"

#include "core/system_infos.h"
#include "render/pipeline/pipeline_context.h"

namespace tavrine {

using enum RenderBufferActionType;
using Self = RenderBufferAction;
constexpr RenderBufferType kColor = RenderBufferType::Color, kDepth = RenderBufferType::Depth;

// The constructor is constexpr, so these exist before any dynamic initialisation and other statics
// may use them.
constinit const Self Self::ColorLoadStore(kColor, Load_Store);
constinit const Self Self::ColorResolve(kColor, Load_Store);
constinit const Self Self::ColorOnlyStore(kColor, NoLoad_Store);
constinit const Self Self::ColorOnlyStoreClearColor(kColor, NoLoad_Store, ClearFlags::Color, kClear);
constinit const Self Self::ColorOnlyStoreClearAll(kColor, NoLoad_Store, ClearFlags::All, kClear);
// Clearing colour drops the load in the constructor: Load_Store is 0, and 0 | 2 gives 2,
// NoLoad_Store. The value therefore equals ColorOnlyStoreClearAll.
constinit const Self Self::ColorLoadStoreClearAll(kColor, Load_Store, ClearFlags::All, kClear);
constinit const Self Self::DepthLoadStore(kDepth, Load_Store);
constinit const Self Self::DepthResolve(kDepth, Load_Store);
constinit const Self Self::DepthOnlyLoad(kDepth, Load_NoStore);
constinit const Self Self::DepthOnlyStore(kDepth, NoLoad_Store);
constinit const Self Self::DepthNoLoadNoStore(kDepth, NoLoad_NoStore);
constinit const Self Self::DepthMemoryless(kDepth, NoLoad_NoStore);

void RenderBufferAction::OptimizeAction(const PipelineContext& context) {
  constexpr AttributeFlag kReadsDepth =
      AttributeFlag::DepthMap | AttributeFlag::IncludeTransparentDepthMap | AttributeFlag::ExpensivePreDepthMap;
  // The flags cover this camera and the later ones, since depth is shared between them. Load_Store
  // (0) becomes Load_NoStore (1), and NoLoad_Store (2) becomes NoLoad_NoStore (3).
  if (bufferType_ == kDepth && !HasAny(context.camerasAttributeFlag, kReadsDepth)) Drop(kNoStore);
}

std::string_view RenderBufferAction::GetCmdName(const Self& colorAction, const Self* depthAction) {
  if (!isEnableOptimize || !SystemInfos::IsUseLoadSoreActions()) return "SetRenderTarget";
  // The returned view points into this map. Its nodes do not move when others are added, and none
  // is erased, so a label stays valid.
  static std::map<std::pair<RenderBufferActionType, std::optional<RenderBufferActionType>>, std::string> names;
  const RenderBufferActionType color = colorAction.actionType_;
  const auto depth = depthAction ? std::optional(depthAction->actionType_) : std::nullopt;
  std::string& name = names[{color, depth}];
  // An empty string marks a pair seen for the first time; later bindings format nothing.
  if (name.empty()) {
    name = depth ? Format("SetRenderTarget({0}, {1})", color, *depth) : Format("SetRenderTarget({0})", color);
  }
  return name;
}

}  // namespace tavrine
