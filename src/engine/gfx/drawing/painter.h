#pragma once

#include "engine/gfx/device/gl_state.h"
#include "engine/gfx/device/gpu_program.h"
#include "engine/gfx/drawing/command_buffer.h"

namespace tavrine {

class Camera;

/// One mesh with one material.
struct DrawCall {
  Mesh& mesh;
  int subMesh;
  const Matrix4& matrix;
  const Material& material;
  /// The material's own, unless it is replaced.
  Shader& shader;
  /// The material's place in it is filled in when it is drawn.
  ValueSources values;
  StateOverride state;
  bool isTwoSided = false;
  /// With copies, draws one with each of these matrices in place of `matrix`, in runs as long as one block holds. They
  /// start at `firstMatrix` of the buffer, which is a multiple of four.
  ConstantBuffer* instanceMatrices = nullptr;
  int instanceCount = 0, firstMatrix = 0;
  /// The copies' own values of the shader's @instanced names, from copy `firstValues` of the buffer on.
  ConstantBuffer* instanceValues = nullptr;
  int firstValues = 0;
};

/// The material's shader, or the magenta one when that is missing.
Shader& ShaderOf(const Material& material);

/// Carries out what command buffers and the render context ask for; CommandBuffer describes the operations. It holds
/// what lasts from one to the next: the target, the viewport and the named temporaries.
class Painter {
 public:
  static Painter& Get();

  /// The camera whose target is the camera target; none for the whole screen. `depth` counts the cameras begun. Culling
  /// is no longer inverted.
  void SetCamera(Ref<Camera> camera, size_t depth);
  /// Frees the named temporaries taken under that many cameras or more.
  void ReleaseTemporaries(size_t depth);
  /// Null when it names nothing.
  Texture* Resolve(const TargetId& id) const;

  void SetViewProjection(const Matrix4& view, const Matrix4& projection);
  /// Culls the other faces, for a mirrored view, until the next camera is set.
  void SetInvertCulling(bool invert) { invertCulling_ = invert; }
  /// False when there is nothing to draw into; draws are then skipped until another target is bound.
  bool SetTarget(const TargetId& color, const TargetId& depth = {}, int mip = 0);
  void SetViewport(const Rect& pixels);
  void SetScissor(const std::optional<Rect>& pixels);
  void Clear(ClearFlags flags, const Color& color, float depth);

  void GetTemporary(PropertyId id, const TargetDescription& description, Texture::Filter filter);
  void ReleaseTemporary(PropertyId id);

  void Draw(const DrawCall& call, const ShaderSource::Pass& pass);
  /// One pass by its index, or all.
  void Draw(const DrawCall& call, int pass);
  void Blit(const TargetId& source, const TargetId& destination, Material* material, int pass, int mip);

  void SetComputeTexture(PropertyId id, const TargetId& texture, int mip);
  void Dispatch(ComputeShader& shader, int kernel, const std::array<int, 3>& groups);

 private:
  struct Temporary {
    PropertyId id;
    Ref<RenderTexture> texture;
    TargetDescription description;
    size_t cameraDepth;
  };
  struct ComputeTexture {
    PropertyId id;
    Ref<Texture> texture;
    int mip;
  };

  bool BindTarget();
  gl::Box GetWholeTarget() const;
  void Submit(const DrawCall& call, const MeshData::SubMesh& part, int copies = 1);
  void SubmitInstanced(const DrawCall& call, const ShaderSource::Pass& pass, const MeshData::SubMesh& part,
                       GpuProgram& program, ValueSources values);
  bool CopyDirectly(Texture& source);
  void Cover(Texture* source, Material* material, int pass);
  bool BindImages(const GpuProgram& program);

  Ref<Camera> camera_;
  size_t cameraDepth_ = 0;
  bool invertCulling_ = false;
  /// Either may be none.
  Ref<RenderTexture> color_, depth_;
  int mip_ = 0;
  gl::Box viewport_;
  std::optional<gl::Box> scissor_;
  std::vector<Temporary> temporaries_;
  std::vector<ComputeTexture> computeTextures_;
  PropertyBlock passValues_;
  Ref<Mesh> screenQuad_;
  Ref<Material> copy_;
};

}  // namespace tavrine
