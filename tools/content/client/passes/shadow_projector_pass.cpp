#include "content/client/passes/attach_writer.h"
#include "world/shadows/shadow_projector.h"

namespace tavrine {
namespace {

/// A downloaded projector takes its materials from the database by id when it wakes, and would otherwise have none.
void MoveProjectorMaterials(ContentProject& project) {
  ForEachPooledTemplate(project, [&](SceneObject& root) {
    for (const Ref<ShadowProjector>& projector : root.GetComponentsInChildren<ShadowProjector>(true)) {
      projector->shadowCasterMaterialId = GetMaterialId(project, std::exchange(projector->shadowCaster, nullptr));
      projector->shadowReceiveMatrialId = GetMaterialId(project, std::exchange(projector->shadowReceive, nullptr));
    }
  });
}

const BuildPass projectorMaterials(kAttachOwnerOrder, &MoveProjectorMaterials);

}  // namespace
}  // namespace tavrine
