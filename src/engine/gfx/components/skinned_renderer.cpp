/*
 * Bends a mesh by its bones: works out one matrix for each bone, hands them to the device in a
 * buffer, and blends vertices on the processor only when baking. UpdatePose is the shared step:
 * baking, the bone buffer and the pose-based bounds call it before they read pose_ or poseStamp_.
 * The buffer and the bounds each remember the stamp they were made from, so an unchanged pose
 * costs little more than the stamping.
 */
#include "engine/gfx/components/skinned_renderer.h"

#include "engine/gfx/shading/engine_properties.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

/// One for each bone that counts.
Vector4 MaskOf(int bonesPerVertex) { return {1, bonesPerVertex > 1, bonesPerVertex > 2, bonesPerVertex > 2}; }

/// Shared, so that draws of equal quality have equal values.
const PropertyBlock& GetQualityValues(int bonesPerVertex) {
  // Indexed by the bone count itself, of which 1, 2 and 4 occur. Each block is filled on first
  // use.
  static std::array<PropertyBlock, 5> blocks;
  PropertyBlock& block = blocks[bonesPerVertex];
  if (block.IsEmpty()) block.SetVector(EngineProperties::Get().boneMask, MaskOf(bonesPerVertex));
  return block;
}

}  // namespace

// Only the settings are declared; the pose, its stamps and the buffer are derived from them again.
TAVRINE_DEFINE(SkinnedRenderer, "Engine.SkinnedRenderer") {
  type.Field("mesh", &SkinnedRenderer::mesh)
      .Field("bones", &SkinnedRenderer::bones)
      .Field("rootBone", &SkinnedRenderer::rootBone)
      .Field("localBounds", &SkinnedRenderer::localBounds)
      .Field("quality", &SkinnedRenderer::quality);
}

// Auto counts as 4, so it leaves the choice to QualitySettings: with TwoBones there, min(4, 2)
// gives 2.
int SkinnedRenderer::GetBonesPerVertex() const {
  const auto countOf = [](SkinWeights weights) {
    return weights == SkinWeights::OneBone ? 1 : weights == SkinWeights::TwoBones ? 2 : 4;
  };
  return std::min(countOf(quality), countOf(QualitySettings::skinWeights));
}

// Needs a mesh, which callers check first, since a rebuild reads its bind poses.
void SkinnedRenderer::UpdatePose() {
  uint64_t stamp = 0;
  // Mixes in each source's identity and version. The order counts, so two bones that change places
  // give another stamp; a missing source has version 0.
  const auto note = [&](const auto& source) {
    constexpr uint64_t kScramble = 0x9E3779B97F4A7C15;
    stamp = std::rotl((stamp ^ (uint64_t(source.GetId()) << 32 | (source ? source->GetVersion() : 0))) * kScramble, 29);
  };
  note(mesh);
  note(GetTransform());
  std::ranges::for_each(bones, note);
  if (std::exchange(poseStamp_, stamp) == stamp) return;

  const std::vector<Matrix4>& bindPoses = mesh->GetData().bindPoses;
  const Matrix4 worldToLocal = GetTransform()->GetWorldToLocal();
  pose_.resize(std::min<size_t>(bindPoses.size(), kMaxBones));
  for (size_t i = 0; i < pose_.size(); ++i) {
    // From right to left: mesh to bone, bone to world, world to this object's space.
    pose_[i] = i < bones.size() && bones[i] ? worldToLocal * bones[i]->GetLocalToWorld() * bindPoses[i] : Matrix4();
  }
}

void SkinnedRenderer::BakeMesh(Mesh& target) {
  if (!mesh) return target.Clear();
  // Baking a mesh into itself would clear the weights that the loop below still reads.
  if (!mesh->IsReadable() || mesh == &target) throw Error("{0} cannot be baked into that mesh", mesh->GetName());
  const MeshData& source = mesh->GetData();
  MeshData& baked = target.Edit() = source;
  baked.boneIndices.clear();
  baked.boneWeights.clear();
  baked.bindPoses.clear();
  if (!mesh->IsSkinned()) return;

  UpdatePose();
  const Vector4 mask = MaskOf(GetBonesPerVertex());
  for (size_t vertex = 0; vertex < source.positions.size(); ++vertex) {
    // Dropped bones leave their share to the rest: weights 0.5, 0.3, 0.15, 0.05 with two bones
    // total 0.8 and become 0.625 and 0.375.
    const Vector4 weights = source.boneWeights[vertex] * mask;
    const float total = glm::dot(weights, Vector4(1));
    // Written this way round, the test also skips a NaN total; such a vertex keeps its copied
    // position.
    if (!(total > 0)) continue;
    Matrix4 skin(0);
    for (int i = 0; i < 4; ++i) {
      const size_t bone = source.boneIndices[vertex][i];
      if (weights[i] > 0 && bone < pose_.size()) skin += pose_[bone] * (weights[i] / total);
    }
    baked.positions[vertex] = MultiplyPoint(skin, source.positions[vertex]);
    if (vertex < baked.normals.size()) baked.normals[vertex] = Normalized(MultiplyVector(skin, source.normals[vertex]));
    if (vertex < baked.tangents.size()) {
      Vector4& tangent = baked.tangents[vertex];
      tangent = {Normalized(MultiplyVector(skin, tangent)), tangent.w};
    }
  }
}

void SkinnedRenderer::CollectPieces(const Camera& camera, std::vector<Piece>& pieces) {
  const size_t first = pieces.size();
  Renderer::CollectPieces(camera, pieces);
  // Pieces before `first` were in the list already and keep their values.
  for (Piece& piece : std::span(pieces).subspan(first)) piece.values = &GetQualityValues(GetBonesPerVertex());
}

ConstantBuffer* SkinnedRenderer::GetBoneBuffer() {
  if (!mesh || !mesh->IsSkinned() || IsDying()) return nullptr;
  UpdatePose();
  const bool isNew = !buffer_;
  if (isNew) buffer_ = New<ConstantBuffer>();
  // isNew covers stamps that match although this buffer has never been filled.
  if (std::exchange(uploadedStamp_, poseStamp_) != poseStamp_ || isNew) buffer_->SetData<Matrix4>(pose_);
  return buffer_.Get();
}

Bounds SkinnedRenderer::ComputeBounds() {
  if (localBounds.extents != Vector3()) {
    return localBounds.Transformed((rootBone ? rootBone : GetTransform())->GetLocalToWorld());
  }
  if (!mesh || !mesh->IsSkinned()) return Renderer::ComputeBounds();

  // A vertex is a blend of the places that its bones would take it to, so it lies within the box around all of those.
  UpdatePose();
  if (std::exchange(boundsStamp_, poseStamp_) != poseStamp_) {
    // Starts from a bone's box, not from an empty one at the origin, which would stretch the
    // result.
    poseBounds_ = mesh->GetBounds().Transformed(pose_.front());
    for (const Matrix4& bone : pose_) poseBounds_.Encapsulate(mesh->GetBounds().Transformed(bone));
  }
  return poseBounds_.Transformed(GetDrawMatrix());
}

void SkinnedRenderer::OnDestroy() {
  DestroyImmediate(buffer_);
  Renderer::OnDestroy();
}

}  // namespace tavrine
