/*
 * Makes the sorting-order manager and four UI component classes callable from Lua. Scripts reach
 * the manager through the read-only Instance of its singleton base, then call the methods bound on
 * the manager's own class.
 */
#include "ui/ordering/ordering_bindings.h"

#include "ui/ordering/ui_3d_model.h"
#include "ui/ordering/ui_3d_shadow.h"
#include "ui/ordering/ui_effect.h"
#include "ui/ordering/ui_override_order.h"

namespace tavrine {

void BindOrdering(const LuaModule& lua) {
  using Groups = OverrideOrderGroupMgr;
  // Registered ahead of the manager, which names this class as its base and so takes Instance from
  // it.
  lua.Module("Tavrine").Class<Singleton<Groups>>("Singleton_OverrideOrderGroupMgr").ReadOnly("Instance", [] {
    return Unowned(Groups::Instance());
  });
  // A script that calls Update runs a whole pass at once, besides the one the scheduler runs each
  // frame.
  lua.Class<Groups, Singleton<Groups>>("OverrideOrderGroupMgr")
      .Function("Update", &Groups::Update)
      .Function("OnGameStop", &Groups::OnGameStop)
      .Function("SetGroupCanvasOrderInterval", &Groups::SetGroupCanvasOrderInterval)
      .Function("SetUIBloomOrder", &Groups::SetUIBloomOrder);
  lua.Class<UIOverrideOrder>("UIOverrideOrder")
      .Function("GetTarget", &UIOverrideOrder::GetTarget)
      .Function("ResetRootCanvas", &UIOverrideOrder::ResetRootCanvas);
  lua.Class<UIEffect>("UIEffect")
      .Function("GetTarget", &UIEffect::GetTarget)
      .Function("SetIsSupportMask", &UIEffect::SetIsSupportMask)
      .Variable("overrideSortingOrder", &UIEffect::overrideSortingOrder);
  // OnRemoveSceneObject is the counterpart of OnAddSceneobject: it lets go of the renderers and
  // attachments which that call took in.
  lua.Class<UI3DModel>("UI3DModel")
      .Function("GetTarget", &UI3DModel::GetTarget)
      .Function("OnAddSceneobject", &UI3DModel::OnAddSceneobject)
      .Function("OnRemoveSceneObject", &UI3DModel::OnRemoveSceneObject)
      .Function("SetIsGrey", &UI3DModel::SetIsGrey)
      .Function("SetIsSupportClip", &UI3DModel::SetIsSupportClip)
      .Function("ResumeMaterialsKeywordsAndRenderQueue", &UI3DModel::ResumeMaterialsKeywordsAndRenderQueue);
  lua.Class<UI3DShadow>("UI3DShadow").Function("SetTarget", &UI3DShadow::SetTarget);
}

}  // namespace tavrine
