#pragma once

#include <memory>

#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/resources/render_texture.h"
#include "engine/gfx/shading/compute.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {

/// Names a texture to draw into or read from. It is looked up when the command runs.
struct TargetId {
  enum class Kind { None, CameraTarget, Bound, Named, Texture };

  TargetId() = default;
  /// A named temporary, or else the global texture of that name.
  TargetId(PropertyId id) : kind(Kind::Named), name(id) {}
  template <std::derived_from<Texture> T>
  TargetId(const Ref<T>& from) : kind(from ? Kind::Texture : Kind::None), texture(from ? from : Ref<T>()) {}

  /// The current camera's target texture, or the screen.
  static TargetId CameraTarget() { return TargetId(Kind::CameraTarget); }
  /// Whatever is being drawn into.
  static TargetId Bound() { return TargetId(Kind::Bound); }

  bool operator==(const TargetId&) const = default;

  Kind kind = Kind::None;
  PropertyId name;
  Ref<Texture> texture;

 private:
  explicit TargetId(Kind of) : kind(of) {}
};

enum class ClearFlags { None = 0, Color = 1, Depth = 2, All = 3 };
template <>
inline constexpr bool kIsFlags<ClearFlags> = true;

/// Drawing commands, which run in order when the buffer is handed to RenderContext::Execute or Graphics::Execute.
/// Values, arrays and blocks are copied when recorded; materials and meshes are read when run. A command whose texture,
/// mesh or material is missing is skipped, and one with a pass or kernel that does not exist is logged and skipped.
class CommandBuffer {
 public:
  static constexpr int kAllPasses = -1;

  struct Return {
    void operator()(CommandBuffer* buffer) const;
  };
  using Pooled = std::unique_ptr<CommandBuffer, Return>;

  /// An empty buffer that goes back to the pool with its handle.
  static Pooled Get(std::string_view label = {});

  CommandBuffer();
  ~CommandBuffer();

  /// Running a buffer does not empty it.
  void Clear();
  bool IsEmpty() const;

  void SetGlobalFloat(PropertyId id, float value) { SetGlobalNumbers(id, {&value, 1}); }
  void SetGlobalInt(PropertyId id, int value) { SetGlobalFloat(id, static_cast<float>(value)); }
  void SetGlobalVector(PropertyId id, const Vector4& value) { SetGlobalVectors(id, {&value, 1}); }
  void SetGlobalColor(PropertyId id, const Color& value) { SetGlobalVector(id, value.ToVector()); }
  void SetGlobalMatrix(PropertyId id, const Matrix4& value) { SetGlobalMatrices(id, {&value, 1}); }
  void SetGlobalVectors(PropertyId id, std::span<const Vector4> values);
  void SetGlobalMatrices(PropertyId id, std::span<const Matrix4> values);
  void SetGlobalNumbers(PropertyId id, std::span<const float> values);
  void SetGlobalTexture(PropertyId id, const TargetId& texture);
  void SetKeyword(Keyword keyword, bool enabled);

  void SetViewProjection(const Matrix4& view, const Matrix4& projection);
  /// Culls the other faces, for drawing through a mirrored view.
  void SetInvertCulling(bool invert);
  void SetViewport(const Rect& pixels);
  void EnableScissor(const Rect& pixels);
  void DisableScissor();

  /// Binds a texture with its own depth buffer, or a depth texture alone. Contents are always kept. The viewport
  /// becomes the whole level, or the camera's rectangle on the camera target, and the scissor is switched off.
  void SetRenderTarget(const TargetId& color, int mip = 0);
  /// `depth` is a depth texture, or a texture whose depth buffer is borrowed. None is as above.
  void SetRenderTarget(const TargetId& color, const TargetId& depth);
  /// Clears the viewport. `Depth` clears the stencil too.
  void ClearRenderTarget(ClearFlags flags, const Color& color = kClear, float depth = 1);

  /// Takes a pooled texture that is a global under `id` until it is released or the camera ends.
  void GetTemporary(PropertyId id, const TargetDescription& description,
                    Texture::Filter filter = Texture::Filter::Bilinear);
  void ReleaseTemporary(PropertyId id);

  /// Covers `destination` with `source`, scaled, and leaves it bound. Without a material it is a plain copy. With one,
  /// the source, which may be none, is "_MainTex", positions and uv0 run from 0 to 1 under a matching projection, and
  /// neither faces nor depth reject a pixel.
  void Blit(const TargetId& source, const TargetId& destination, Ref<Material> material = {}, int pass = kAllPasses,
            int destinationMip = 0);
  void DrawMesh(Ref<Mesh> mesh, const Matrix4& matrix, Ref<Material> material, int subMesh = 0, int pass = kAllPasses,
                const PropertyBlock* block = nullptr);
  /// One copy of the mesh for each of the first `count` matrices in the buffer, in one call; the caller keeps the
  /// buffer, so that the matrices are not uploaded at every draw. The pass sees the copy's matrix as a plain draw's,
  /// and a global block set as one of each copy is read at the copy's index, gl_InstanceID. The device draws at most
  /// 256 copies at a time, so more are drawn in runs.
  void DrawMeshInstanced(Ref<Mesh> mesh, int subMesh, Ref<Material> material, int pass, Ref<ConstantBuffer> matrices,
                         int count, const PropertyBlock* block = nullptr);
  /// A uniform block for every later draw, which reads it from `offset` on; `size` is what the block holds. One that
  /// `isPerCopy` has an entry of 16 bytes for each copy of an instanced draw: see DrawMeshInstanced. None unbinds it.
  void SetGlobalConstantBuffer(PropertyId id, Ref<ConstantBuffer> buffer, size_t offset, size_t size,
                               bool isPerCopy = false);

  /// Gives the next Dispatch one level of a texture, for an image or a sampler of that name. Numbers are globals.
  void SetComputeTexture(PropertyId id, const TargetId& texture, int mip = 0);
  void Dispatch(Ref<ComputeShader> shader, int kernel, int groupsX, int groupsY, int groupsZ);

  std::string label;

 private:
  friend class Graphics;
  struct Recording;

  void Run() const;

  std::unique_ptr<Recording> recording_;
};

}  // namespace tavrine
