#include "content/client/passes/attach_writer.h"
#include "engine/assets/resources.h"
#include "engine/base/text.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "features/scene/srp_scene.h"

namespace tavrine {
namespace {

/// Before the scene baking, which would otherwise stream the copies' meshes one by one.
constexpr int kInstancingBakeOrder = kAttachOwnerOrder - 200;
/// A mesh drawn only once gains nothing from a draw of its own.
constexpr size_t kLeastCopies = 2;

/// What copies must share to be drawn together.
struct DrawKey {
  Ref<Mesh> mesh;
  Ref<Material> material;
  int lightmapIndex = -1;
  bool oddNegativeScaling = false;

  auto operator<=>(const DrawKey&) const = default;
};

/// Turns the repeated meshes below a scene root's `instancingObjectsBake` into its instanced draws, and takes their
/// renderers out of the scene.
class InstancingBaker {
 public:
  InstancingBaker(ContentProject& project, const ProjectAsset& scene) : project_(project), scene_(scene) {}

  void Bake(SRPScene& root) {
    const Ref<SceneObject> source = std::exchange(root.instancingObjectsBake, nullptr);
    if (!source) return;
    std::map<DrawKey, std::vector<Ref<MeshRenderer>>> groups;
    // The order of first appearance, so that the same sources give the same bytes.
    std::vector<DrawKey> order;
    for (const Ref<MeshRenderer>& renderer : source->GetComponentsInChildren<MeshRenderer>(true)) {
      const std::optional<DrawKey> key = GetKey(*renderer);
      if (!key) continue;
      auto& copies = groups[*key];
      if (copies.empty()) order.push_back(*key);
      copies.push_back(renderer);
    }
    std::vector<SRPScene::InstancingDrawItem> items = root.instances;
    for (const DrawKey& key : order) {
      const auto& copies = groups[key];
      if (copies.size() < kLeastCopies) continue;
      items.push_back(MakeItem(key, copies));
      for (const Ref<MeshRenderer>& renderer : copies) Remove(*renderer);
    }
    root.instances = std::move(items);
  }

 private:
  /// None for a renderer that an instanced draw cannot stand for: switched off, of several materials or sub-meshes.
  static std::optional<DrawKey> GetKey(const MeshRenderer& renderer) {
    const auto filter = renderer.GetComponent<MeshFilter>();
    if (!renderer.IsEnabled() || !IsActive(*renderer.GetTransform()) || !filter || !filter->GetMesh() ||
        filter->GetMesh()->GetSubMeshCount() != 1 || renderer.GetSharedMaterials().size() != 1 ||
        !renderer.GetSharedMaterial()) {
      return std::nullopt;
    }
    const Matrix4& matrix = renderer.GetTransform()->GetLocalToWorld();
    return DrawKey{filter->GetMesh(), renderer.GetSharedMaterial(), std::max(renderer.lightmapIndex, -1),
                   glm::determinant(glm::mat3(matrix)) < 0};
  }

  /// Sources are inert, so their objects are never active in the hierarchy.
  static bool IsActive(const Transform& transform) {
    for (const Transform* at = &transform; at; at = at->GetParent().Get()) {
      if (!at->GetSceneObject()->IsActiveSelf()) return false;
    }
    return true;
  }

  SRPScene::InstancingDrawItem MakeItem(const DrawKey& key, std::span<const Ref<MeshRenderer>> copies) {
    SRPScene::InstancingDrawItem item{
        Embed(key.mesh), Embed(key.material), key.oddNegativeScaling, {}, key.lightmapIndex, {}};
    for (const Ref<MeshRenderer>& renderer : copies) {
      item.matrices.push_back(renderer->GetTransform()->GetLocalToWorld());
      // Unlightmapped copies carry no block, and their draw binds none.
      if (key.lightmapIndex >= 0) item.lightmapScaleOffsets.push_back(renderer->lightmapScaleOffset);
    }
    return item;
  }

  /// The renderer and its mesh go; so does an object that is left with nothing.
  static void Remove(MeshRenderer& renderer) {
    const Ref<SceneObject> object = renderer.GetSceneObject();
    DestroyImmediate(object->GetComponent<MeshFilter>());
    DestroyImmediate(Ref<MeshRenderer>(&renderer));
    for (Ref<Transform> at = object->GetTransform(); at && at->GetChildCount() == 0;) {
      const Ref<Transform> parent = at->GetParent();
      if (at->GetSceneObject()->GetComponentList().size() > 1 || !parent) break;
      DestroyImmediate(at->GetSceneObject());
      at = parent;
    }
  }

  /// A copy in the scene's own bundle, so that the scene depends on no whole folder of models.
  template <class T>
  Ref<T> Embed(const Ref<T>& asset) {
    const ProjectAsset* source = project_.Locate(asset);
    if (!source || source->bundle == scene_.bundle || source->bundle.starts_with(kPackagedPrefix)) return asset;
    const std::string name = Format("{0}@{1}", Replace(source->bundle, "/", "@"), source->name);
    if (const Ref<Object> present = project_.Find(scene_.bundle, name, T::StaticType())) return present.As<T>();
    const Ref<Object> made = Cloner::Clone(*asset);
    made->SetName(asset->GetName());
    project_.Add({scene_.bundle, name, made, scene_.origin});
    return made.As<T>();
  }

  ContentProject& project_;
  const ProjectAsset& scene_;
};

void BakeInstancing(ContentProject& project) {
  ForEachScene(project, [&](const ProjectAsset& scene, SceneObject& holder) {
    for (const Ref<SRPScene>& root : holder.GetComponentsInChildren<SRPScene>(true)) {
      InstancingBaker(project, scene).Bake(*root);
    }
  });
}

const BuildPass instancingBaking(kInstancingBakeOrder, &BakeInstancing);

}  // namespace
}  // namespace tavrine
