// Bakes the characters that are drawn by GPU skinning: each animator state becomes a float texture of the skinning
// bones' matrices, frame by frame, with its state data, a shared placeholder clip of its length and loop flag, and the
// tracks of the attach points; the skinned meshes become plain ones drawn with the same materials.

#include <glm/gtc/matrix_access.hpp>

#include "actors/gpuskin/gpu_skin_player.h"
#include "content/client/passes/attach_writer.h"
#include "engine/animation/clips/rig.h"
#include "engine/base/text.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/resources/texture.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

/// Before the characters' own pass, which would list the skinned renderers.
constexpr int kGPUSkinOrder = 50;
// Frames per second of the bake. FrameCount and both sampling loops must share it, or the frames
// would no longer match the clip's length.
constexpr float kBakeRate = 30;

using Bones = std::vector<Ref<Transform>>;

/// Three pixels a matrix, its first three rows: x is 3 × bone + row, y the frame.
void WriteRows(Texture2D& texture, int y, int bone, const Matrix4& matrix) {
  // Bone 4 takes the pixels x = 12 to 14. The fourth row is left out, being 0, 0, 0, 1 for the
  // transforms stored here.
  for (int row = 0; row < 3; ++row) texture.SetPixel(bone * 3 + row, y, Color(glm::row(matrix, row)));
}

/// Every transform below the root with its local pose, so that baking leaves the template as it found it.
class PoseKeeper {
 public:
  explicit PoseKeeper(Transform& root) { Keep(root); }
  // Runs on an error too, so a bake that throws halfway still puts the poses back.
  ~PoseKeeper() {
    for (const auto& [transform, position, rotation, scale] : poses_)
      transform->SetLocalPose(position, rotation, scale);
  }

 private:
  void Keep(Transform& transform) {
    poses_.push_back(
        {&transform, transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale()});
    for (int i = 0; i < transform.GetChildCount(); ++i) Keep(*transform.GetChild(i));
  }

  std::vector<std::tuple<Ref<Transform>, Vector3, Quaternion, Vector3>> poses_;
};

// Bakes one character, once. Bake fills renderers_ and bones_ before it calls the helpers, which
// rely on them, and source_ and the other references must outlive the object.
class Baker {
 public:
  Baker(ContentProject& project, const ProjectAsset& source, SceneObject& root, ActorGPUSkinPlayer& player)
      : project_(project), source_(source), root_(root), player_(player), stem_(StemOf(source.name)) {}

  // Checks the input first, then samples every state that has a clip, and only then swaps clips,
  // controller and renderers, because sampling needs the originals.
  void Bake() {
    const auto animator = root_.GetComponent<Animator>();
    if (!animator || !animator->GetController()) throw DataError("a baked GPU-skin character needs an animator");
    const Ref<StateMachine> shared = animator->GetController()->GetStateMachine();
    if (!shared) throw DataError("the animator's controller has no state machine");
    // A copy of its own, whose clips become stand-ins once they are baked; others may use the same controller.
    const auto machine = InstantiateObject(shared, {}).As<StateMachine>();
    renderers_ = root_.GetComponentsInChildren<SkinnedRenderer>(true);
    if (renderers_.empty() || !renderers_.front()->mesh)
      throw DataError("a baked GPU-skin character needs a skinned mesh");
    // The first renderer sets the bones and their order. The others must match it exactly, since
    // all the meshes read the same columns of one texture.
    bones_ = renderers_.front()->bones;
    for (const Ref<SkinnedRenderer>& renderer : renderers_) {
      if (renderer->bones != bones_)
        throw DataError("{0} has bones of its own; the meshes must share one skeleton", renderer->GetName());
    }

    const auto states = New<ActorGPUSkinAnimController>();
    const auto points = New<ActorAttachPointController>();
    const auto override = New<OverrideController>();
    override->base = machine;
    states->overrideController = override;
    states->bindPosesABName = source_.bundle;
    states->bindPosesAssetName = Format("{0}_bindposes_bonetex.exr", stem_);
    const auto bindPoses = BakeBindPoses();
    states->bindPosesTexWidth = bindPoses->GetWidth();
    Add(bindPoses, states->bindPosesAssetName);
    for (const AttachPointTrs& point : player_.attachPointTrsArray)
      points->attachPointIndexs.push_back(point.firstIndex);

    // Must exist before the first call of Pose, which moves the template's own transforms.
    PoseKeeper keeper(*root_.GetTransform());
    for (const StateMachine::Layer& layer : machine->layers) {
      // Entries are made even for a layer without clips, so both lists keep the same indexes as
      // the machine's layers.
      ActorGPUSkinAnimLayerController& layerStates = states->layerControllers.emplace_back();
      ActorAttachPointLayerController& layerPoints = points->layerControllers.emplace_back();
      for (const StateMachine::State& state : layer.states) {
        // A state without a clip has nothing to sample and gets no data, no texture and no
        // placeholder.
        if (!state.clip) continue;
        const int layerIndex = static_cast<int>(&layer - machine->layers.data());
        AnimClipData& data = layerStates.animClipDatas.emplace_back(BakeState(layerIndex, layer, state));
        if (!player_.attachPointTrsArray.empty()) {
          const std::string name = Format("{0}_{1}_points.asset", stem_, ToLower(state.name));
          Add(BakePoints(*state.clip, data), name);
          layerPoints.attachPointABInfos.push_back({data.nameHash, source_.bundle, name});
        }
        AddPlaceholder(data);
      }
      // The first baked state of the layer becomes its default; 0 means that the layer has none.
      layerStates.defaultNameHash = layerStates.animClipDatas.empty() ? 0 : layerStates.animClipDatas.front().nameHash;
    }
    ReplaceClips(*machine);
    states->defaultNameHash = states->layerControllers.front().defaultNameHash;
    Add(states, Format("{0}_gpuskin.asset", stem_));
    Add(machine, Format("{0}_states.controller", stem_));
    Add(override, Format("{0}_gpuskin.controller", stem_));
    player_.animController = states;
    if (!player_.attachPointTrsArray.empty()) {
      Add(points, Format("{0}_points.asset", stem_));
      player_.attachPointController = points;
    }
    animator->SetController(override);
    // Its clips would make the character's bundle depend on theirs.
    project_.DropUnlessReferenced(shared);
    ReplaceRenderers();
    // Marks the character as done, so the pass would skip it if it ran again.
    player_.bake = false;
  }

 private:
  // Cuts at the first dot: "hero.prefab" gives "hero", and a name without a dot is kept whole.
  static std::string StemOf(std::string_view name) {
    const size_t dot = name.find('.');
    return std::string(name.substr(0, dot));
  }

  template <class T>
  void Add(const Ref<T>& object, const std::string& name) {
    // The object's name and the asset's are kept equal here. ReplaceClips adds its clips directly
    // because they need the two to differ.
    object->SetName(name);
    project_.Add({source_.bundle, name, object, source_.origin});
  }

  // A single row of three pixels per bind pose, so 40 poses make 120 × 1. Without poses the width
  // is still 3, as a texture cannot be empty. The poses come from the first renderer's mesh alone.
  Ref<Texture2D> BakeBindPoses() const {
    const std::vector<Matrix4>& poses = renderers_.front()->mesh->GetData().bindPoses;
    const auto texture =
        Texture2D::Create(static_cast<int>(std::max<size_t>(poses.size(), 1)) * 3, 1, TextureFormat::RGBAFloat);
    for (size_t bone = 0; bone < poses.size(); ++bone) WriteRows(*texture, 0, static_cast<int>(bone), poses[bone]);
    return texture;
  }

  /// Poses the skeleton as the clip has it at that time.
  void Pose(AnimationClip& clip, float seconds) {
    // A new rig for every call, with the clip at full weight, so nothing blends in from the frame
    // before.
    Rig rig(root_.GetTransform());
    rig.Add(clip, clip.GetLocalTime(seconds), 1);
    rig.EndLayer();
    rig.Apply(Rig::Released::Rest);
  }

  // Rounds to the nearest frame and gives at least one: 0.5 seconds make 15 frames, and a clip of
  // length 0 still makes 1.
  static int FrameCount(const AnimationClip& clip) {
    return std::max(1, static_cast<int>(std::lround(clip.length * kBakeRate)));
  }

  AnimClipData BakeState(int layerIndex, const StateMachine::Layer& layer, const StateMachine::State& state) {
    AnimationClip& clip = *state.clip;
    const int frames = FrameCount(clip), boneCount = static_cast<int>(bones_.size());
    const auto texture = Texture2D::Create(std::max(boneCount, 1) * 3, frames, TextureFormat::RGBAFloat);
    // Neighbouring pixels belong to different rows and bones, so blending between them would mix
    // unrelated numbers.
    texture->filter = Texture::Filter::Point;
    // Bones are stored relative to the root, which keeps the template's own place in the world out
    // of the texture.
    const Matrix4 toRoot = root_.GetTransform()->GetWorldToLocal();
    for (int frame = 0; frame < frames; ++frame) {
      // Frame 0 is at time 0 and the last one lies a frame before the end: one second is sampled
      // from 0 to 29/30.
      Pose(clip, static_cast<float>(frame) / kBakeRate);
      for (int bone = 0; bone < boneCount; ++bone) {
        // An empty bone gets the identity instead of being skipped, so the bones after it keep
        // their columns. Bind poses are not multiplied in; they have a texture of their own.
        WriteRows(*texture, frame, bone, bones_[bone] ? toRoot * bones_[bone]->GetLocalToWorld() : Matrix4(1));
      }
    }
    AnimClipData data{.layer = layerIndex,
                      .stateName = state.name,
                      .frameLength = frames,
                      .isLooping = clip.loop,
                      .size = {texture->GetWidth(), texture->GetHeight()},
                      .boneCount = boneCount,
                      .nameHash = NameHash(layer.name + "." + state.name),
                      .abName = source_.bundle,
                      .assetName = Format("{0}_{1}_bonetex.exr", stem_, ToLower(state.name)),
                      .overrideClipNames = {clip.GetName()}};
    // Targets are hashed as "layer.state", just like nameHash above, so a transition leads to a
    // state of the same layer.
    for (const StateMachine::Transition& transition : state.transitions) {
      data.transitionDatas.push_back({.destNameHash = NameHash(layer.name + "." + transition.to),
                                      .duration = transition.duration,
                                      .exitTime = transition.exitTime < 0 ? 1 : transition.exitTime,
                                      .hasExitTime = transition.exitTime >= 0 || transition.when.empty(),
                                      .hasFixedDuration = true,
                                      .hasComditions = !transition.when.empty()});
    }
    Add(texture, data.assetName);
    return data;
  }

  /// Each point's pose, in its transform's parent, as the bone it follows has it in every frame.
  Ref<AnimAttachPointData> BakePoints(AnimationClip& clip, const AnimClipData& state) {
    // Uses the frame count and hash of the state that BakeState has just returned, so the tracks
    // and the texture agree frame by frame.
    const auto data = New<AnimAttachPointData>();
    data->nameHash = state.nameHash;
    for (const AttachPointTrs& point : player_.attachPointTrsArray) {
      if (!point.bone || !point.transform) throw DataError("an attach point needs its transform and bone");
      AnimAttachPointTrsData& track = data->trsDataArray.emplace_back();
      track.indexs = {point.firstIndex};
      track.isLooping = state.isLooping;
      for (int frame = 0; frame < state.frameLength; ++frame) {
        // Posed before the parent is read, because the parent may itself be moved by the clip.
        Pose(clip, static_cast<float>(frame) / kBakeRate);
        const Ref<Transform> parent = point.transform->GetParent();
        const Matrix4 local = (parent ? parent->GetWorldToLocal() : Matrix4(1)) * point.bone->GetLocalToWorld();
        // The conjugate undoes the parent's rotation, being the inverse of a unit quaternion.
        // Without a parent the pose is taken in world space.
        const Quaternion rotation =
            (parent ? glm::conjugate(parent->GetRotation()) : Quaternion(1, 0, 0, 0)) * point.bone->GetRotation();
        // The scale is always one, so a scaled bone does not resize what is attached to it.
        track.attachPointArray.push_back(
            {.localPosition = Vector3(local[3]), .localEulerAngles = ToEuler(rotation), .localScale = Vector3(1)});
      }
    }
    return data;
  }

  void AddPlaceholder(const AnimClipData& state) {
    const std::string name = ActorGPUSkinAnimController::GetSharedAssetName(state.FrameLength(), state.isLooping);
    const std::string bundle(ActorGPUSkinAnimController::SHARED_AB_PATH);
    // The name depends on length and looping alone, so states of equal length and loop flag, even
    // of different characters, share the clip that the first of them added.
    if (project_.Find(bundle, name, AnimationClip::StaticType())) return;
    const auto clip = New<AnimationClip>();
    clip->SetName(name);
    clip->length = state.ConsistentAnimLength();
    clip->loop = state.isLooping;
    project_.Add({bundle, name, clip, source_.origin});
  }

  /// The states need their clips' names, lengths and loop flags only, so stand-ins in the character's own bundle take
  /// their places and the real clips stay out of its download.
  void ReplaceClips(StateMachine& machine) {
    std::map<Ref<AnimationClip>, Ref<AnimationClip>> standIns;
    for (StateMachine::Layer& layer : machine.layers) {
      for (StateMachine::State& state : layer.states) {
        if (!state.clip) continue;
        // The lookup already inserts the entry, so the size used in the name below starts at 1.
        Ref<AnimationClip>& standIn = standIns[state.clip];
        if (!standIn) {
          standIn = New<AnimationClip>();
          standIn->length = state.clip->length;
          standIn->loop = state.clip->loop;
          project_.Add(
              {source_.bundle, Format("{0}_{1}_standin.anim", stem_, standIns.size()), standIn, source_.origin});
          // Set after the asset is added under its numbered name. The object keeps the original
          // clip's name, the one that BakeState wrote to overrideClipNames.
          standIn->SetName(state.clip->GetName());
        }
        state.clip = standIn;
      }
    }
    machine.OnFieldsRead();
  }

  /// The meshes as they are, drawn plainly with their materials; the shader moves the vertices.
  void ReplaceRenderers() {
    Ref<GPUSkinRenderers> skin = player_.skinRenderers;
    if (!skin) skin = player_.skinRenderers = root_.AddComponent<GPUSkinRenderers>();
    const Matrix4 fromRoot = root_.GetTransform()->GetLocalToWorld();
    for (const Ref<SkinnedRenderer>& skinned : renderers_) {
      SceneObject& holder = *skinned->GetSceneObject();
      // Mesh and materials are read out first, since the renderer that holds them is destroyed
      // below.
      const Ref<Mesh> mesh = skinned->mesh;
      const std::vector<Ref<Material>> materials = skinned->GetSharedMaterials();
      DestroyImmediate(skinned);
      holder.AddComponent<MeshFilter>()->SetMesh(mesh);
      const auto renderer = holder.AddComponent<MeshRenderer>();
      renderer->SetSharedMaterials(materials);
      // The two lists run parallel: entry i of the matrices belongs to renderer i.
      skin->meshRenderers.push_back(renderer);
      // Takes a point from the root's space, in which the bones were baked, to that of the mesh's
      // object. For an unrotated, unscaled object one unit above the root, the root's origin
      // becomes (0, -1, 0).
      skin->worldToLocalMatrixs.push_back(holder.GetTransform()->GetWorldToLocal() * fromRoot);
    }
  }

  ContentProject& project_;
  const ProjectAsset& source_;
  SceneObject& root_;
  ActorGPUSkinPlayer& player_;
  std::string stem_;
  std::vector<Ref<SkinnedRenderer>> renderers_;
  Bones bones_;
};

const BuildPass gpuSkin(kGPUSkinOrder, [](ContentProject& project) {
  // By index, since baking adds assets.
  for (size_t i = 0; i < project.GetAssets().size(); ++i) {
    // A copy, not a reference, because the baker holds on to it while it adds to the same list.
    const ProjectAsset source = project.GetAssets()[i];
    const auto root = source.object.As<SceneObject>();
    // Looks on the root alone; a player further down is not baked.
    const auto player = root ? root->GetComponent<ActorGPUSkinPlayer>() : nullptr;
    if (!player || !player->bake) continue;
    AtField(source.origin, [&] { Baker(project, source, *root, *player).Bake(); });
  }
});

}  // namespace
}  // namespace tavrine
