/*
 * Turns skeleton data into a posed skeleton and then into canvas quads. Rebuild creates the
 * skeleton and its animation state together, Advance moves the state on and poses the bones, and
 * OnPopulateMesh turns the pose into vertices once the graphic is marked dirty. Listeners are
 * called between these stages, so they can alter bones before the world transforms and vertices
 * before the mesh.
 */
#include "ui/skeleton/skeleton_graphic.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// Multiplies channel by channel, so white changes nothing and two alphas of 0.5 give 0.25.
Color Times(const Color& a, const Color& b, const Color& c) {
  return Color(a.ToVector() * b.ToVector() * c.ToVector());
}

}  // namespace

TAVRINE_DEFINE(SkeletonGraphic, "Skeleton.Engine.SkeletonGraphic") {
  type.Field("skeletonDataAsset", &SkeletonGraphic::skeletonDataAsset)
      .Field("animation", &SkeletonGraphic::animation)
      .Field("loop", &SkeletonGraphic::loop)
      .Field("timeScale", &SkeletonGraphic::timeScale)
      .Field("paused", &SkeletonGraphic::paused);
}

Vector3 MeshGeneratorBuffers::GetPosition(int index) const {
  if (index < 0 || index >= GetVertexCount()) throw Error("vertex {0}: there are {1}", index, GetVertexCount());
  return positions[index];
}

void MeshGeneratorBuffers::SetPosition(int index, const Vector3& position) {
  // Called only for its range check, which throws before anything is written.
  GetPosition(index);
  positions[index] = position;
}

void SkeletonGraphic::Rebuild() {
  skeleton_ = nullptr;
  state_ = nullptr;
  // Marked before the early returns, so that a graphic which loses its skeleton is redrawn empty.
  SetAllDirty();
  if (!skeletonDataAsset) return;
  std::shared_ptr<const SkeletonModel> model;
  try {
    model = skeletonDataAsset->GetModel();
  } catch (const DataError& error) {
    Log::Error(Format("[SkeletonGraphic] {0}: {1}", GetName(), error.what()));
    return;
  }
  skeleton_ = std::make_shared<Skeleton>(model);
  state_ = std::make_shared<AnimationState>(model);
  if (!animation.empty()) Guarded([&] { state_->Play(0, animation, loop); });
  // Zero seconds move no animation on, but they pose the skeleton, so it has world transforms
  // before Built is raised. BonesPosed is therefore raised first.
  Advance(0);
  if (const SkeletonRendererDelegate held = Built) Guarded([&] { held(this); });
}

void SkeletonGraphic::Advance(float deltaTime) {
  if (!skeleton_) return;
  // A listener may initialise it again, so each step holds what it works on.
  const std::shared_ptr<Skeleton> skeleton = skeleton_;
  const std::shared_ptr<AnimationState> state = state_;
  state->Update(deltaTime * timeScale);
  // Starts each pose from the setup pose, so that nothing is left over from the previous one where
  // the current animations set no value.
  skeleton->SetToSetupPose();
  state->Apply(*skeleton);
  if (const UpdateBonesDelegate held = BonesPosed) Guarded([&] { held(this); });
  skeleton->UpdateWorldTransform();
  SetVerticesDirty();
}

Ref<Texture> SkeletonGraphic::GetMainTexture() {
  const Ref<Texture> atlas = skeletonDataAsset ? skeletonDataAsset->GetTexture() : nullptr;
  return atlas ? atlas : Base::GetMainTexture();
}

void SkeletonGraphic::OnEnable() {
  Base::OnEnable();
  // A skeleton that is already there is kept, so its animation goes on from where it was when the
  // graphic was disabled.
  if (!skeleton_) Rebuild();
}

void SkeletonGraphic::OnFrame() {
  if (!paused) Advance(Time::GetDeltaTime());
}

void SkeletonGraphic::BuildVertices() {
  // The same buffers are refilled on each build, so a listener that kept them sees the new
  // contents.
  buffers_->positions.clear();
  buffers_->uvs.clear();
  buffers_->colors.clear();
  const SkeletonModel& model = skeleton_->GetModel();
  const Color tint = GetColor();
  for (size_t i = 0; i < model.slots.size(); ++i) {
    const Skeleton::Slot& slot = skeleton_->slots[i];
    // A negative index means that the slot shows nothing; it must be skipped before the index is
    // used below.
    if (slot.attachment < 0) continue;
    const SkeletonModel::Slot& setup = model.slots[i];
    const SkeletonModel::Attachment& picture = setup.attachments[slot.attachment];
    const Skeleton::Bone& bone = skeleton_->bones[setup.boneIndex];
    const float radians = glm::radians(picture.angle);
    // The axes run from the centre to the edges of the turned picture. With size 10 by 4, scale 1
    // and angle 90, half is (5, 2), axisX is (0, 5) and axisY is (-2, 0), so the bottom-left
    // corner lies at centre + (2, -5).
    const Vector2 half = picture.scale * picture.size / 2.f;
    const Vector2 axisX = Vector2(std::cos(radians), std::sin(radians)) * half.x;
    const Vector2 axisY = Vector2(-std::sin(radians), std::cos(radians)) * half.y;
    const Vector2& centre = picture.position;
    const Color32 color(Times(tint, slot.color, picture.color));
    const Rect& uv = picture.uv;
    // Bottom-left, top-left, top-right, bottom-right.
    const Vector2 corners[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const Vector2& corner : corners) {
      buffers_->positions.emplace_back(bone.ToWorld(centre + axisX * corner.x + axisY * corner.y), 0);
      // Maps -1 and 1 to the two ends of the rectangle: with x 0.25 and width 0.5, to 0.25 and
      // 0.75.
      buffers_->uvs.emplace_back(uv.x + uv.width * (corner.x + 1) / 2, uv.y + uv.height * (corner.y + 1) / 2);
      buffers_->colors.push_back(color);
    }
  }
}

void SkeletonGraphic::OnPopulateMesh(VertexHelper& mesh) {
  if (!skeleton_) return;
  BuildVertices();
  if (const MeshGeneratorDelegate held = VerticesBuilt) Guarded([&] { held(buffers_); });
  // A listener may have resized the lists, so the shortest one decides, rounded down to whole
  // quads: 10 vertices give 8.
  const int count = std::min({buffers_->GetVertexCount(), static_cast<int>(buffers_->uvs.size()),
                              static_cast<int>(buffers_->colors.size())}) /
                    4 * 4;
  for (int i = 0; i < count; ++i) {
    mesh.AddVertPosColorUV0(buffers_->positions[i], buffers_->colors[i], Vector4(buffers_->uvs[i], 0, 0));
  }
  for (int quad = 0; quad < count; quad += 4) {
    mesh.AddTriangle(quad, quad + 1, quad + 2);
    mesh.AddTriangle(quad + 2, quad + 3, quad);
  }
}

}  // namespace tavrine
