// Fills in what the components of a character expect, from the references and names that its author wrote.

#include "actors/animation/actor_anim_controller.h"
#include "actors/render/actor_render.h"
#include "actors/render/bones.h"
#include "actors/render/scene_object_attach.h"
#include "assets/attach/actor_anim_controller_setting.h"
#include "assets/attach/material_attach.h"
#include "assets/attach/mesh_attach.h"
#include "content/client/passes/attach_writer.h"
#include "engine/base/text.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/components/skinned_renderer.h"

namespace tavrine {
namespace {

/// Before anything is moved out of templates and scenes. A skeleton counts as pooled only once no part refers to it.
constexpr int kCharacterOrder = 100;

/// Visits each T of every template and scene, naming the file and the object in any Error.
template <class T>
void ForEach(ContentProject& project, void (*visit)(ContentProject&, T&)) {
  // By index, since a visit may add assets.
  for (size_t i = 0; i < project.GetAssets().size(); ++i) {
    // A visit reaches templates and scenes alike, because both hold a SceneObject as their root;
    // assets of other types are passed over below.
    const ProjectAsset& asset = project.GetAssets()[i];
    const auto root = asset.object.As<SceneObject>();
    if (!root) continue;
    for (const Ref<T>& component : root->GetComponentsInChildren<T>(true)) {
      AtField(asset.origin, [&] { AtField(component->GetName(), [&] { visit(project, *component); }); });
    }
  }
}

/// The components below an actor that no other actor is nearer to.
template <class T>
std::vector<Ref<T>> GetOwn(ActorRender& actor) {
  // Collects everything below first and then drops what belongs to a nested actor. If actor A
  // holds actor B and B holds a renderer, A's search finds that renderer too, but its nearest
  // actor is B, so it stays out of A's list.
  std::vector<Ref<T>> found = actor.GetComponentsInChildren<T>(true);
  std::erase_if(found,
                [&](const Ref<T>& each) { return each->template GetComponentInParent<ActorRender>(true) != &actor; });
  return found;
}

/// An actor needs its size before its meshes have come. A cube leaves room for the limbs to move.
void FixBounds(SkinnedRenderer& renderer) {
  // Zero extents stand for bounds that were not set. Bounds that the author gave are kept, which
  // also makes a second call harmless.
  if (renderer.localBounds.extents != Vector3(0)) return;
  // The local bounds are measured in the root bone's space, or in the renderer's own when it has
  // no root bone, so the world bounds are brought there before they are stored.
  const Ref<Transform> space = renderer.rootBone ? renderer.rootBone : renderer.GetTransform();
  Bounds bounds = renderer.GetBounds().Transformed(space->GetWorldToLocal());
  // The centre stays and the largest half-size is used on all axes: (0.4, 0.9, 0.2) becomes (0.9,
  // 0.9, 0.9).
  bounds.extents = Vector3(std::max({bounds.extents.x, bounds.extents.y, bounds.extents.z}));
  renderer.localBounds = bounds;
}

// Completes the list that the author began. Missing renderers are appended first, so the second
// loop checks and fills authored and added items in the same way.
void ListRenderers(ContentProject&, ActorRender& actor) {
  ActorRender::RenderList& items = *actor.GetRenderList();
  for (const Ref<Renderer>& renderer : GetOwn<Renderer>(actor)) {
    // Other kinds of renderer, such as those of particles, are not added by themselves, though an
    // author may have listed them.
    const bool drawsMesh = renderer.As<MeshRenderer>() || renderer.As<SkinnedRenderer>();
    const bool isListed = std::ranges::count(items, renderer, &ActorRender::RenderItem::renderer) > 0;
    if (drawsMesh && !isListed) items.push_back({.renderer = renderer});
  }
  for (ActorRender::RenderItem& item : items) {
    if (!item.renderer) continue;
    if (item.renderer->GetSharedMaterials().size() > 1) {
      throw DataError("\"{0}\" has several materials, but a character's renderer takes one", item.renderer->GetName());
    }
    // A material that the author chose wins over the renderer's own. MoveLooks later turns this
    // reference into an id.
    if (!item.pbrMaterial) item.pbrMaterial = item.renderer->GetSharedMaterial();
    if (const auto skinned = item.renderer.As<SkinnedRenderer>()) FixBounds(*skinned);
  }
  if (actor.allAttachEffects.empty()) actor.allAttachEffects = GetOwn<SceneObjectAttach>(actor);
}

// A list that the author wrote is kept as it stands, since its order decides the indexes that
// FindBone returns.
void ListBones(ContentProject&, BindBones& skeleton) {
  if (skeleton.allBones.empty()) skeleton.allBones = skeleton.GetComponentsInChildren<Transform>(true);
}

// The result is a position in allBones: with Hips, Spine and Head, "Head" gives 2. Empty entries
// never match but still count as positions. A missing or repeated name throws, because either
// would leave the index without one clear meaning.
int FindBone(const BindBones& skeleton, const std::string& name) {
  const auto hasName = [&](const Ref<Transform>& bone) { return bone && bone->GetName() == name; };
  const auto count = std::ranges::count_if(skeleton.allBones, hasName);
  if (count != 1) throw DataError("its skeleton has {0} bones named \"{1}\"", count, name);
  return static_cast<int>(std::ranges::find_if(skeleton.allBones, hasName) - skeleton.allBones.begin());
}

// Replaces a part's ties to its skeleton template, by name and by reference, with indexes into
// that skeleton's allBones. ListBones must have filled that list before.
void IndexBones(ContentProject& project, Bones& part) {
  // No skeleton but an index means that the part was done earlier. A part that names a skeleton is
  // indexed anew, even if it has an index.
  if (!part.skeleton && part.bonesIndex) return;
  const auto skeleton = part.skeleton ? part.skeleton->GetComponentInChildren<BindBones>(true) : nullptr;
  if (!skeleton) throw DataError("a part needs a \"skeleton\": a template with BindBones");
  // Cleared only after the lookup above. From here on the indexes alone tie the part to the
  // skeleton, whose template can then count as pooled.
  part.skeleton = nullptr;
  for (Bones::BonesAttachObject& item : part.sceneObjectAttachItems) {
    if (!item.bone.empty()) item.boneIndex = FindBone(*skeleton, std::exchange(item.bone, {}));
  }

  const ProjectAsset& source = *project.Locate(part.GetTransform()->GetRoot()->GetSceneObject());
  part.bonesIndex = New<BonesIndex>();
  const std::string name = Format("{0}@{1}.bones.asset", source.name, ToLower(part.GetName()));
  project.Add({source.bundle, name, part.bonesIndex, source.origin});

  const auto renderers = part.GetComponentsInChildren<SkinnedRenderer>(true);
  if (!part.skinnedMeshRenderer && renderers.size() > 1) throw DataError("a part has one skinned renderer at most");
  if (!part.skinnedMeshRenderer && !renderers.empty()) part.skinnedMeshRenderer = renderers.front();
  // A part without a skinned renderer is allowed; its attach items are resolved by now and its
  // list of indexes stays empty.
  if (!part.skinnedMeshRenderer) return;
  // The indexes run parallel to the renderer's bones: entry 0 tells where the renderer's first
  // bone stands in the skeleton.
  for (const Ref<Transform>& bone : part.skinnedMeshRenderer->bones) {
    if (!bone) throw DataError("its renderer has an empty bone");
    part.bonesIndex->indexes.push_back(FindBone(*skeleton, bone->GetName()));
  }
  const Ref<Transform> rootBone = part.skinnedMeshRenderer->rootBone;
  // A root bone that is absent or is the part itself has no counterpart to look up, so the index
  // keeps its initial value.
  if (rootBone && rootBone != part.GetTransform()) part.bonesIndex->rootBone = FindBone(*skeleton, rootBone->GetName());
}

void StreamClips(ContentProject& project, ActorAnimController& controller) {
  if (!controller.animator) controller.animator = controller.GetComponentInChildren<Animator>(true);
  if (!controller.animator) throw DataError("ActorAnimController needs an animator");
  if (controller.setting) return;
  controller.setting = GetClipStreamingSetting(project, controller.animator->GetController());
  controller.animator->SetController(controller.setting->sourceController);

  const Ref<StateMachine> machine = controller.setting->sourceController->base;
  const auto isReporter = [](const Ref<StateBehaviour>& each) {
    return bool(each.As<ActorAnimStateMachineBehaviour>());
  };
  for (StateMachine::Layer& layer : machine->layers) {
    for (StateMachine::State& state : layer.states) {
      // Controllers may share one setting, so a state that already has the behaviour from an
      // earlier visit must not get a second.
      if (std::ranges::any_of(state.behaviours, isReporter)) continue;
      state.behaviours.emplace_back(New<ActorAnimStateMachineBehaviour>());
    }
  }
  machine->OnFieldsRead();
}

void NumberNames(ContentProject& project, SceneObjectAttach& attach) {
  // Both names are needed. Since they are emptied at the end, a second visit also stops here.
  if (attach.GetBundleName().empty() || attach.GetAssetName().empty()) return;
  const std::string bundle = ToLower(attach.GetBundleName());
  const std::string asset = SceneObjectAttach::ToTemplateName(attach.GetAssetName());
  if (!project.Find(bundle, asset, SceneObject::StaticType())) throw DataError("there is no {0}/{1}", bundle, asset);
  attach.bundleNameStrId = GetServed(project).tree.GetStringId(attach.GetBundleName());
  attach.assetNameStrId = GetServed(project).tree.GetStringId(attach.GetAssetName());
  attach.SetBundleName("");
  attach.SetAssetName("");
}

void MoveLooks(ContentProject& project, SceneObject& root, ActorRender& actor) {
  using enum AttachWriter::Loader;
  AttachWriter writer(project, root);
  for (ActorRender::RenderItem& item : *actor.GetRenderList()) {
    if (!item.renderer) continue;
    // The exchange clears the item's reference as the material is handed over, because a reference
    // left behind would keep the material in the bundle.
    item.pbrMaterialId = writer.AddMaterial(std::exchange(item.pbrMaterial, nullptr), Owner);
    item.uiMaterialId = writer.AddMaterial(std::exchange(item.uiMaterial, nullptr), Owner);
    writer.MoveMaterials(*item.renderer, Owner);
    writer.MoveMesh(*item.renderer);
  }
  // Read after the loop, since the writer adds these components when they are first needed.
  actor.materialAttach = root.GetComponent<MaterialAttach>();
  actor.meshAttach = root.GetComponent<MeshAttach>();
}

// Each step finishes for the whole project before the next begins, since a part may refer to a
// skeleton in an asset further down the list. A project that is not served keeps its direct clips
// and names.
const BuildPass characters(kCharacterOrder, [](ContentProject& project) {
  ForEach(project, &ListRenderers);
  ForEach(project, &ListBones);
  ForEach(project, &IndexBones);
  if (!GetServed(project).isServed) return;
  ForEach(project, &StreamClips);
  ForEach(project, &NumberNames);
});

// Relies on the earlier pass for complete render lists, and for skeletons that no part refers to
// any more.
const BuildPass characterLooks(kAttachOwnerOrder, [](ContentProject& project) {
  ForEachPooledTemplate(project, [&](SceneObject& root) {
    for (const Ref<ActorRender>& actor : root.GetComponentsInChildren<ActorRender>(true))
      MoveLooks(project, root, *actor);
  });
});

}  // namespace
}  // namespace tavrine
