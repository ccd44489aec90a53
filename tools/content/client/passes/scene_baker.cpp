/*
 * Takes the meshes, materials, lightmaps and sky out of a streamed scene and leaves ids in the
 * tables of its SceneOptimize, by which they can be loaded later. The pass runs only for served
 * builds and makes one SceneBaker for each SceneOptimize. Baking first checks and prepares the
 * mesh filters, then sorts objects into culling classes while their meshes are still attached, and
 * only then moves the assets out. Several tables are parallel lists, so an entry's position is its
 * only link to the object it describes, and the walking order must be kept.
 */
#include "assets/attach/material_attach.h"
#include "content/builder/importers/picture_importers.h"
#include "content/client/passes/attach_writer.h"
#include "core/game_layers.h"
#include "engine/assets/resources.h"
#include "engine/base/text.h"
#include "engine/gfx/components/post_volume.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/physics/collider.h"
#include "features/sky/background_dome.h"
#include "world/streaming/scene_batches.h"
#include "world/streaming/scene_optimize.h"

namespace tavrine {
namespace {

/// It may give a material other textures, so it comes before the passes that take materials.
constexpr int kSceneBakingOrder = kAttachOwnerOrder - 100;
/// Up to here a request costs more than the mesh, which therefore shares a bundle.
constexpr int kSmallMeshVertexCount = 256;
/// In metres, from a model's bounds.
constexpr float kFarthestPivot = 5;
// Added to a bundle's name, it gives the name of the twin that holds the low-detail forms: "a/b"
// has the twin "a/b_lod1".
constexpr std::string_view kLowDetailSuffix = "_lod1";
/// The end of the name of a bundle whose twin counts as a scene's low-detail textures.
constexpr std::string_view kSceneTextures =
    kLowDetailTextures.substr(0, kLowDetailTextures.size() - kLowDetailSuffix.size());

// The topmost object is left out of the path: a component on Tree, below Root/Main/Models, gives
// "Main/Models/Tree". A component on the topmost object itself still gives its own name.
std::string GetPath(const Component& component) {
  std::string path = component.GetName();
  for (auto above = component.GetTransform()->GetParent(); above && above->GetParent(); above = above->GetParent()) {
    path.insert(0, above->GetName() + "/");
  }
  return path;
}

/// Writes one scene's tables, and takes out of the scene every reference that they replace.
class SceneBaker {
 public:
  SceneBaker(ContentProject& project, const ProjectAsset& scene, SceneOptimize& optimize)
      : project_(project), scene_(scene), optimize_(optimize), main_(*optimize.GetSceneObject()) {}

  void Bake() {
    const Ref<SceneObject> holder = scene_.object.As<SceneObject>();
    if (main_.GetName() != kSceneRootName || main_.GetTransform()->GetParent() != holder->GetTransform()) {
      throw DataError("{0}: a SceneOptimize belongs on the scene's root \"{1}\"", main_.GetName(), kSceneRootName);
    }
    // This one list serves all the loops below. Its order ties the mesh ids, size types and
    // material ids to their objects, so it is neither sorted nor fetched again.
    const auto filters = GetCullingMeshFilters(main_);
    if (!filters) throw DataError("{0} needs an active child \"{1}\"", kSceneRootName, kModelsName);
    // All filters are checked before the tables are touched, so later steps can rely on each
    // having a mesh and a renderer.
    for (const Ref<MeshFilter>& filter : *filters) AtField(GetPath(*filter), [&] { Prepare(*filter); });

    // The cast limits the reset to this base of the component; what an author set in its other
    // parts, such as the sky data, stays.
    static_cast<SceneCullingModels::Tables&>(optimize_) = {};
    // This needs the renderers' bounds, so it has to run before MoveMeshes takes the meshes away.
    ClassifyModels();
    ClassifyEffects();
    MoveMeshes(*filters);
    main_.GetOrAddComponent<MaterialAttach>();
    for (const Ref<MeshFilter>& filter : *filters) {
      AtField(GetPath(*filter), [&] { MoveMaterials(*filter->GetComponent<MeshRenderer>()); });
    }
    if (const auto environment = holder->GetComponentInChildren<SceneEnvironment>()) MoveLightmaps(*environment);
    Ref<BackgroundDome>& dome = optimize_.skyboxData.backgroundDome;
    // A dome that is already assigned wins; the search is only a fallback.
    if (!dome) dome = holder->GetComponentInChildren<BackgroundDome>();
    if (dome) MoveSky(*dome);

    optimize_.volumeProfile = Embed(optimize_.volumeProfile);
    // Colliders that shared a drawn mesh were emptied by Prepare and pass through as null. The
    // others keep a collision mesh, as a copy that lies with the scene.
    for (const Ref<MeshCollider>& collider : holder->GetComponentsInChildren<MeshCollider>(true)) {
      collider->SetMesh(Embed(collider->GetMesh()));
    }
  }

 private:
  // Ids start at 1, so that 0 can mean that a mesh has not been numbered yet.
  struct StreamedMesh {
    int id = 0;
    bool isHighPriority = false;
  };

  static void Prepare(MeshFilter& filter) {
    const auto renderer = filter.GetComponent<MeshRenderer>();
    if (!renderer || !filter.GetMesh()) throw DataError("a mesh filter needs a mesh and a MeshRenderer here");
    if (const auto collider = filter.GetComponent<MeshCollider>()) {
      if (collider->GetMesh() && collider->GetMesh() != filter.GetMesh()) {
        throw DataError("a collider with another mesh than the drawn one needs an object of its own");
      }
      // The collider's reference would keep the mesh in the scene even after the filter has let go
      // of it.
      collider->SetMesh(nullptr);
    }
    // The bit must be set before MoveMeshes asks for the priority, which decides the bundle of a
    // small mesh.
    if (filter.GetSceneObject()->GetLayer() == GameLayers::Walkable()) {
      renderer->renderingLayerMask |= kHighPriorityLayerBit;
    }
  }

  // Each model adds one entry for itself and then one for each of its parts, so a model of three
  // parts takes four entries in a row. Whoever reads cullingDisTypes has to walk the models in the
  // same order.
  void ClassifyModels() {
    for (const SceneCullingModels::CullingItem& model : SceneCullingModels::GetAllObjects(main_, {})) {
      std::optional<Bounds> whole;
      for (const CullingRenderItem& part : model.cullingRenderers) {
        if (!part.renderer.As<MeshRenderer>() || !part.renderer->GetComponent<MeshFilter>()) {
          throw DataError("{0}: only meshes are streamed; anything else belongs elsewhere", GetPath(*part.renderer));
        }
        // Starting from the first part, not from an empty box, keeps the world's origin from being
        // drawn into the bounds. A model without parts falls back to a box of no size at its own
        // position.
        if (!whole) whole = part.renderer->GetBounds();
        whole->Encapsulate(part.renderer->GetBounds());
      }
      Classify(*model.transform->GetSceneObject(), whole.value_or(Bounds{model.postion, Vector3(0)}));
      for (const CullingRenderItem& part : model.cullingRenderers) {
        Classify(*part.renderer->GetSceneObject(), part.renderer->GetBounds());
      }
    }
  }

  void Classify(SceneObject& object, const Bounds& bounds) {
    optimize_.cullingDisTypes.push_back(GetClass(object, bounds.GetSize()));
    // Culling measures to the pivot, and that of a group or of a combined mesh may be anywhere.
    const Vector3 gap = glm::abs(object.GetTransform()->GetPosition() - bounds.center) - bounds.extents;
    // An object that already has the component keeps its own values. The class was pushed before
    // this return, so the list stays complete either way.
    if (std::max({gap.x, gap.y, gap.z}) <= kFarthestPivot || object.GetComponent<SceneBatchRenderer>()) return;
    const auto batch = object.AddComponent<SceneBatchRenderer>();
    batch->lightmapIndex = -1;
    batch->centerPosition = bounds.center;
  }

  void ClassifyEffects() {
    optimize_.effectCullingDisTypes.clear();
    for (const Ref<Behaviour>& effect : SceneCullingEffects::GetAllEffects(main_)) {
      // Effects are classed by their scale instead of by bounds. The absolute value makes a
      // mirrored effect count like its unmirrored form.
      const Vector3 size = glm::abs(effect->GetTransform()->GetLossyScale());
      optimize_.effectCullingDisTypes.push_back(GetClass(*effect->GetSceneObject(), size));
    }
  }

  // Only the longest side counts: a size of (2, 9, 4) is judged as 9.
  static int GetClass(const SceneObject& object, const Vector3& size) {
    return static_cast<int>(SceneCullingEffects::CalcCullDistanceInEditor(object, std::max({size.x, size.y, size.z})));
  }

  /// The originals stay where they are, for whoever else uses them.
  void MoveMeshes(std::span<const Ref<MeshFilter>> filters) {
    OrderedMap<Ref<Mesh>, StreamedMesh> meshes;
    for (const Ref<MeshFilter>& filter : filters) {
      StreamedMesh& streamed = meshes[filter->GetMesh()];
      // The lookup above has already inserted the mesh, so the size is its number by first
      // appearance: the filters' meshes A, B, A get the ids 1, 2, 1.
      if (streamed.id == 0) streamed.id = static_cast<int>(meshes.size());
      // One important user is enough to raise a shared mesh. The size type can therefore be
      // settled only after this loop has seen all users.
      streamed.isHighPriority |= IsHighPriority(*filter->GetComponent<MeshRenderer>());
    }
    const auto getSizeType = [&](const Ref<Mesh>& mesh) {
      // A mesh of 256 vertices still shares a bundle and one of 257 gets its own. Priority matters
      // only to the sharing ones.
      if (mesh->GetVertexCount() > kSmallMeshVertexCount) return kMeshOnItsOwn;
      return meshes[mesh].isHighPriority ? kMeshInHigh : kMeshInBase;
    };
    const std::string folder = GetSceneMeshFolder(scene_.bundle);
    for (const auto& [mesh, streamed] : meshes) {
      const int sizeType = getSizeType(mesh);
      Add(GetSceneMeshBundleName(folder, sizeType, streamed.id), GetSceneMeshAssetName(sizeType, streamed.id),
          Cloner::Clone(*mesh), *mesh);
    }
    for (const Ref<MeshFilter>& filter : filters) {
      // There is one entry per filter, so a mesh used twice is listed twice. The filter is emptied
      // last because both lookups go through its mesh.
      optimize_.meshIds.push_back(meshes[filter->GetMesh()].id);
      optimize_.meshSizeTypes.push_back(getSizeType(filter->GetMesh()));
      filter->SetMesh(nullptr);
    }
  }

  void MoveMaterials(Renderer& renderer) {
    const Ref<Material> material = renderer.GetSharedMaterial();
    AttachWriter attach(project_, main_);
    // An entry is pushed for a renderer without a material too, which keeps the list in step with
    // the filters.
    optimize_.materialIds.push_back(attach.AddMaterial(material, AttachWriter::Loader::Owner));
    // The textures are exchanged on the material itself, so one visit serves all renderers that
    // share it.
    if (material && preparedMaterials_.insert(material).second) {
      const auto entries = material->GetValues().GetTextureEntries();
      // SetTexture changes the material whose entries are being walked, so the loop runs over a
      // copy of them.
      for (const auto& entry : std::vector(entries.begin(), entries.end())) {
        if (entry.texture) material->SetTexture(entry.id, GetSceneTexture(entry.texture).As<Texture>());
      }
    }
    attach.MoveMaterials(renderer, AttachWriter::Loader::Owner);
  }

  /// The texture, or a copy of it, in a bundle whose twin the low-detail phase takes.
  Ref<Object> GetSceneTexture(const Ref<Object>& texture) {
    const ProjectAsset& source = *project_.Locate(texture);
    // A bundle with the right ending is used as it is. Otherwise the ending becomes a further path
    // segment below the source bundle, so textures from different bundles stay apart.
    const std::string bundle =
        source.bundle.ends_with(kSceneTextures) ? source.bundle : Format("{0}/{1}", source.bundle, kSceneTextures);
    // The twin is provided even when the full texture is already in place, since that alone does
    // not show that a low-detail form exists.
    ProvideLowDetail(source, bundle);
    const Ref<Object> present = project_.Find(bundle, source.name, texture->GetType());
    return present ? present : Add(bundle, source.name, Cloner::Clone(*texture), *texture);
  }

  /// Sees to it that the twin of `bundle` has a low-detail form of the texture, an author's own if there is one.
  void ProvideLowDetail(const ProjectAsset& source, const std::string& bundle) {
    const auto findTwin = [&](const std::string& of) {
      return project_.Find(of + std::string(kLowDetailSuffix), source.name, source.object->GetType());
    };
    if (findTwin(bundle)) return;
    // An author's low-detail form is looked for beside the source. If `bundle` is the source's
    // own, the check above has already missed it, and a form is made from the full texture.
    const Ref<Object> own = findTwin(source.bundle);
    Add(bundle + std::string(kLowDetailSuffix), source.name, own ? Cloner::Clone(*own) : MakeLowDetail(*source.object),
        *source.object);
  }

  /// The guid ids of the full and the low-detail form. A packaged texture has none, and stays.
  std::pair<int, int> MoveTexture(Ref<Texture2D>& texture) {
    const int guidId = GetGuidId(project_, texture);
    if (guidId == 0) return {};
    const ProjectAsset& source = *project_.Locate(texture);
    // The low-detail form has to exist before its id is handed out on the next line.
    ProvideLowDetail(source, source.bundle);
    return {guidId, GetGuidId(project_, std::exchange(texture, nullptr), 1)};
  }

  void MoveLightmaps(SceneEnvironment& environment) {
    SceneLightmap::Tables& tables = optimize_;
    // The reference names only the lightmap part of the component, so the reset leaves the mesh
    // and culling tables alone.
    tables = {};
    for (Lightmap& slot : environment.settings.lightmaps) {
      const auto [color, lowColor] = MoveTexture(slot.color);
      const auto [mask, lowMask] = MoveTexture(slot.shadowMask);
      // Each slot adds one entry to all four lists, zeros included, so an index into them equals
      // the slot's lightmap index.
      tables.lightmapGuidStrIds.push_back(color);
      tables.lightmapGuidStrIdsLod.push_back(lowColor);
      tables.shadowMaskGuidStrIds.push_back(mask);
      tables.shadowMaskGuidStrIdsLod.push_back(lowMask);
    }
  }

  void MoveSky(BackgroundDome& dome) {
    const auto filter = dome.skyDome ? dome.skyDome->GetComponent<MeshFilter>() : nullptr;
    if (!dome.shader || !dome.texture || !filter || !filter->GetMesh()) {
      throw DataError("{0}: a dome needs a Shader, a texture and a SkyDome with a mesh", GetPath(dome));
    }
    SceneSkybox::SkyboxData& sky = optimize_.skyboxData;
    std::tie(sky.textureGuidStrId, sky.textureGuidStrIdLod) = MoveTexture(dome.texture);
    sky.meshGuidStrId = GetGuidId(project_, filter->GetMesh());
    // With the id 0 there is nothing to load the mesh by later, so the filter keeps it.
    if (sky.meshGuidStrId != 0) filter->SetMesh(nullptr);
  }

  /// A copy in the scene's own bundle, which would otherwise depend on the whole of another.
  template <class T>
  Ref<T> Embed(const Ref<T>& asset) {
    const ProjectAsset* source = asset ? project_.Locate(asset) : nullptr;
    if (!source || source->bundle == scene_.bundle || source->bundle.starts_with(kPackagedPrefix)) return asset;
    const std::string name = Format("{0}@{1}", Replace(source->bundle, "/", "@"), source->name);
    const Ref<Object> present = project_.Find(scene_.bundle, name, T::StaticType());
    return (present ? present : Add(scene_.bundle, name, Cloner::Clone(*asset), *asset)).template As<T>();
  }

  Ref<Object> Add(const std::string& bundle, const std::string& name, const Ref<Object>& made, const Object& original) {
    made->SetName(original.GetName());
    project_.Add({bundle, name, made, scene_.origin});
    return made;
  }

  ContentProject& project_;
  const ProjectAsset& scene_;
  SceneOptimize& optimize_;
  SceneObject& main_;
  std::set<Ref<Material>> preparedMaterials_;
};

void BakeScenes(ContentProject& project) {
  if (!GetServed(project).isServed) return;
  std::set<std::string> bakedBundles;
  ForEachScene(project, [&](const ProjectAsset& scene, SceneObject& holder) {
    for (const Ref<SceneOptimize>& optimize : holder.GetComponentsInChildren<SceneOptimize>(true)) {
      // The mesh bundles are named after the scene's bundle and numbered from 1 by each baker, so
      // two streamed scenes in one folder would claim the same names.
      if (!bakedBundles.insert(scene.bundle).second) throw DataError("a folder holds only one streamed scene");
      SceneBaker(project, scene, *optimize).Bake();
    }
  });
}

const BuildPass sceneBaking(kSceneBakingOrder, &BakeScenes);

}  // namespace
}  // namespace tavrine
