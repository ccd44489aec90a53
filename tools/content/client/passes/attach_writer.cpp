/*
 * Helps passes put ids in place of direct references, so that a template's bundle need not depend
 * on those of its materials and meshes. The visitors hand out roots; an AttachWriter then moves a
 * renderer's references into attach components on its holder, as ids. Guid ids come from the
 * served tree, material ids from a list in the project that all callers share. A controller
 * instead gets a streamed copy whose downloadable clips are replaced by placeholders.
 */
#include "content/client/passes/attach_writer.h"

#include "assets/attach/actor_anim_controller_setting.h"
#include "assets/attach/material_attach.h"
#include "assets/attach/mesh_attach.h"
#include "engine/animation/animator/animator_controller.h"
#include "engine/assets/resources.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/particles/particle_renderer.h"
#include "engine/physics/collider.h"

namespace tavrine {
namespace {

// Null for a null object, for one that is no asset, and for one in a packaged bundle.
const ProjectAsset* LocateDownloadable(ContentProject& project, const Ref<Object>& object) {
  const ProjectAsset* asset = object ? project.Locate(object) : nullptr;
  return asset && !asset->bundle.starts_with(kPackagedPrefix) ? asset : nullptr;
}

/// The mesh that a renderer draws, and how to take it away; none for a kind of renderer that makes its own mesh.
std::optional<std::pair<Ref<Mesh>, std::function<void()>>> FindMesh(Renderer& renderer) {
  // The lambda holds a plain pointer, so it must run while the renderer lives. The mesh in the
  // pair may be null.
  if (auto* skinned = Cast<SkinnedRenderer>(&renderer)) return {{skinned->mesh, [skinned] { skinned->mesh = {}; }}};
  if (auto* particles = Cast<ParticleRenderer>(&renderer))
    return {{particles->mesh, [particles] { particles->mesh = {}; }}};
  const auto filter = renderer.GetComponent<MeshFilter>();
  if (!filter || !Cast<MeshRenderer>(&renderer)) return {};
  return {{filter->GetMesh(), [filter] { filter->SetMesh(nullptr); }}};
}

/// Makes the setting of one controller, with a state machine of its own whose states hold placeholders.
class ClipStreamingWriter {
 public:
  ClipStreamingWriter(ContentProject& project, const ProjectAsset& source) : project_(project), source_(source) {}

  Ref<ActorAnimControllerSetting> Write(AnimatorController& controller) {
    setting_ = Add(New<ActorAnimControllerSetting>(), "asset");
    setting_->sourceController = Add(New<OverrideController>(), "controller");
    // A clone, so that the controller's own states keep their clips.
    const auto machine = Add(Cloner::Clone(*controller.GetStateMachine()).As<StateMachine>(), "states");
    setting_->sourceController->base = machine;
    for (StateMachine::Layer& layer : machine->layers) {
      for (StateMachine::State& state : layer.states) {
        if (state.clip) state.clip = GetStandIn(state.clip, controller.Resolve(state.clip));
      }
    }
    machine->OnFieldsRead();
    return setting_;
  }

  static std::string GetName(const ProjectAsset& source, std::string_view ending) {
    return Format("{0}@streamed.{1}", source.name, ending);
  }

 private:
  template <class T>
  Ref<T> Add(Ref<T> object, std::string_view ending) {
    object->SetName(source_.object->GetName());
    project_.Add({source_.bundle, GetName(source_, ending), object, source_.origin});
    return object;
  }

  // Placeholders are kept by original clip: one used in two states gets a single placeholder,
  // while two originals overridden by the same clip get one each. A played clip that is not
  // downloadable is returned itself, with any override already applied.
  Ref<AnimationClip> GetStandIn(const Ref<AnimationClip>& original, const Ref<AnimationClip>& played) {
    const ProjectAsset* asset = LocateDownloadable(project_, played);
    if (!asset) return played;
    Ref<AnimationClip>& placeholder = placeholders_[original];
    if (placeholder) return placeholder;

    // Numbered from 0 by the items so far, so names differ within a controller. Add names the clip
    // after the controller, which the next line replaces.
    placeholder = Add(New<AnimationClip>(), Format("{0}.anim", setting_->overrideClipItems.size()));
    placeholder->SetName(original->GetName());
    placeholder->length = played->length;
    placeholder->loop = played->loop;
    setting_->overrideClipItems.push_back({placeholder, asset->bundle, asset->name, played->length});
    return placeholder;
  }

  ContentProject& project_;
  const ProjectAsset& source_;
  Ref<ActorAnimControllerSetting> setting_;
  std::map<Ref<AnimationClip>, Ref<AnimationClip>> placeholders_;
};

}  // namespace

void ForEachPooledTemplate(ContentProject& project, const Callback<void(SceneObject& root)>& visit) {
  if (!GetServed(project).isServed) return;
  // Taken once, before the visits: a template that another asset leads to is skipped, even if a
  // visit cuts that link.
  const std::set<Ref<Object>> referenced = project.ListLinkedAssets();
  // By index, since a visit may add assets.
  const std::deque<ProjectAsset>& assets = project.GetAssets();
  for (size_t i = 0; i < assets.size(); ++i) {
    const auto root = assets[i].object.As<SceneObject>();
    if (!root || assets[i].name.ends_with(".scene") || referenced.contains(root)) continue;
    AtField(assets[i].origin, [&] { visit(*root); });
  }
}

void ForEachScene(ContentProject& project, const Callback<void(const ProjectAsset& scene, SceneObject& root)>& visit) {
  // By index, since a visit may add assets.
  const std::deque<ProjectAsset>& assets = project.GetAssets();
  for (size_t i = 0; i < assets.size(); ++i) {
    const ProjectAsset& scene = assets[i];
    const auto root = scene.object.As<SceneObject>();
    if (root && scene.name.ends_with(".scene")) AtField(scene.origin, [&] { visit(scene, *root); });
  }
}

// For level 1 of an asset in "props/tree" it asks for the same name and type in "props/tree_lod1".
// When there is none, the inner call gets null and returns 0, which stands for no id.
int GetGuidId(ContentProject& project, const Ref<Object>& object, int lodLevel) {
  const ProjectAsset* asset = LocateDownloadable(project, object);
  if (!asset) return 0;
  if (lodLevel == 0) return GetServed(project).tree.GetGuidId(asset->bundle, asset->name);
  return GetGuidId(project,
                   project.Find(Format("{0}_lod{1}", asset->bundle, lodLevel), asset->name, object->GetType()));
}

// Empty texture slots pass, and so does a material without textures; a single packaged texture is
// enough to fail, as is a null material.
bool FitsMaterialDatabase(ContentProject& project, const Ref<Material>& material) {
  return material && std::ranges::all_of(material->GetValues().GetTextureEntries(), [&](const auto& entry) {
           return !entry.texture || LocateDownloadable(project, entry.texture);
         });
}

// Ids follow the order of first use: the first material is entry 0 and gets id 1, which leaves 0
// for none. Entries may only be appended, since moving one would change the meaning of ids already
// handed out.
int GetMaterialId(ContentProject& project, const Ref<Material>& material) {
  if (!material) return 0;
  std::vector<Ref<Object>>& listed = GetServed(project).databaseMaterials;
  const auto index = std::ranges::find(listed, material) - listed.begin();
  if (index == std::ssize(listed)) {
    if (!FitsMaterialDatabase(project, material)) {
      throw DataError("the material \"{0}\" cannot have packaged textures here", material->GetName());
    }
    listed.push_back(material);
  }
  return static_cast<int>(index) + 1;
}

Ref<ActorAnimControllerSetting> GetClipStreamingSetting(ContentProject& project,
                                                        const Ref<AnimatorController>& controller) {
  const ProjectAsset* source = LocateDownloadable(project, controller);
  if (!source || !controller->GetStateMachine()) throw DataError("its clips need a downloadable controller");
  // A second call for the same controller finds the setting that the first one made.
  const Ref<Object> present =
      project.Find(source->bundle, ClipStreamingWriter::GetName(*source, "asset"), SettingsAsset::StaticType());
  if (present) return present.As<ActorAnimControllerSetting>();

  // Left in a bundle, they would make it depend on the bundles of all their clips.
  project.DropUnlessReferenced(controller);
  project.DropUnlessReferenced(controller->GetStateMachine());
  return ClipStreamingWriter(project, *source).Write(*controller);
}

int AttachWriter::AddMaterial(const Ref<Material>& material, Loader loader) {
  const int materialId = GetMaterialId(project_, material);
  if (materialId == 0) return 0;
  auto& items = holder_.GetOrAddComponent<MaterialAttach>()->materials;
  auto item = std::ranges::find(items, materialId, &MaterialAttach::MaterialItem::materialId);
  if (item == items.end()) item = items.insert(item, {.materialId = materialId, .isAutoEnable = false});
  // Once one user asks for Attach the flag stays set, whichever loader later users name.
  item->isAutoEnable |= loader == Loader::Attach;
  return materialId;
}

void AttachWriter::MoveMaterials(Renderer& renderer, Loader loader) {
  std::vector<Ref<Material>> materials = renderer.GetSharedMaterials();
  // The slot is stored as a uint8_t, so slots past 255 keep their direct references, as do
  // materials that do not fit the database.
  for (size_t slot = 0; slot < materials.size() && std::in_range<uint8_t>(slot); ++slot) {
    if (!FitsMaterialDatabase(project_, materials[slot])) continue;
    // The caller's loader counts for slot 0 only. A material that fits is not null, so its id is
    // not 0 and AddMaterial has made the component that the next statement uses.
    const int materialId = AddMaterial(std::exchange(materials[slot], nullptr), slot == 0 ? loader : Loader::Attach);
    holder_.GetComponent<MaterialAttach>()->renderers.push_back(
        {&renderer, materialId, static_cast<uint8_t>(slot), loader == Loader::Attach});
  }
  renderer.SetSharedMaterials(std::move(materials));
}

void AttachWriter::MoveMesh(Renderer& renderer) {
  const auto found = FindMesh(renderer);
  if (!found || !LocateDownloadable(project_, found->first)) return;
  const Ref<Mesh>& mesh = found->first;
  if (const auto collider = renderer.GetComponent<MeshCollider>(); collider && Cast<MeshRenderer>(&renderer)) {
    // The attach would put the drawn mesh in place of the collider's own.
    if (collider->GetMesh() && collider->GetMesh() != mesh) return;
    // Here the collider has the drawn mesh or none. Left in place, its reference would still tie
    // the template's bundle to the mesh.
    collider->SetMesh(nullptr);
  }
  // The ids for levels 1 and 2 are 0 when the mesh has no such version.
  holder_.GetOrAddComponent<MeshAttach>()->meshs.push_back(
      {&renderer, GetGuidId(project_, mesh), GetGuidId(project_, mesh, 1), GetGuidId(project_, mesh, 2)});
  found->second();
}

}  // namespace tavrine
