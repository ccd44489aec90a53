/*
 * Turns draws, clears, blits and dispatches into GL calls. SetTarget, SetViewport and SetScissor
 * only record what is wanted; BindTarget applies it just before a clear or a draw. A draw picks a
 * shader variant, binds its values, then the target and the state, and submits the indices. A blit
 * copies pixels directly where it can and otherwise draws a quad through the same path. Textures
 * for compute are collected one by one and used up by the next Dispatch.
 */
#include "engine/gfx/drawing/painter.h"

#include "engine/base/log.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/shading/engine_properties.h"

namespace tavrine {
namespace {

// The position may be negative, for a rectangle that starts outside the target. The size may not,
// since GL rejects negative sizes: a width of -5 becomes 0.
gl::Box ToBox(const Rect& pixels) {
  const auto round = [](float value, int low) { return Clamp(RoundToInt(value), low, Texture::kMaxSize); };
  return {round(pixels.x, -Texture::kMaxSize), round(pixels.y, -Texture::kMaxSize), round(pixels.width, 0),
          round(pixels.height, 0)};
}

// Later steps win: first the pass's fixed values, then the properties that its slots name, then
// the overrides of the draw call. A slot whose property has no value anywhere keeps the fixed one.
RenderState::Values ResolveState(const DrawCall& call, const ValueSources& values, const RenderState& state) {
  RenderState::Values resolved = state.values;
  for (int slot = 0; slot < RenderState::kSlotCount; ++slot) {
    const PropertyId id = state.properties[slot];
    if (id == PropertyId()) continue;
    const auto numbers = values.FindNumbers(id, call.shader.GetSource().FindProperty(id));
    if (!numbers.empty()) resolved[slot] = numbers.front();
  }
  if (call.state.depthTest) resolved[RenderState::kDepthTest] = static_cast<float>(*call.state.depthTest);
  if (call.state.depthWrite) resolved[RenderState::kDepthWrite] = *call.state.depthWrite;
  if (call.isTwoSided) resolved[RenderState::kCull] = static_cast<float>(CullMode::Off);
  return resolved;
}

// A negative determinant means that an odd number of axes is flipped, which reverses the winding
// of triangles. A scale of (-1, 1, 1) gives -1 and is a mirror; (-1, -1, 1) gives 1 and is not.
bool IsMirror(const Matrix4& matrix) { return glm::determinant(glm::mat3(matrix)) < 0; }

/// Lets shaders see only these levels of a texture.
void LimitLevels(Texture& texture, int first, int last) {
  // With one level there is nothing to limit, and the calls below address 2D textures, not cubes.
  if (texture.GetMipCount() == 1 || texture.IsCube()) return;
  gl::EditTexture(GL_TEXTURE_2D, texture.GetDeviceTexture());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, first);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, last);
}

// GL accepts a last level beyond the existing ones, and a size is far more than the number of
// levels: a texture 1024 wide has 11.
void UnlimitLevels(Texture& texture) { LimitLevels(texture, 0, Texture::kMaxSize); }

// Serves kernels of compute shaders as well as passes. The caller skips its work when this is
// false.
bool HasPass(const ShaderAsset& shader, int pass) {
  if (pass >= 0 && pass < shader.GetPassCount()) return true;
  Log::Error(Format("[Graphics] {0} has no pass {1}", shader.GetName(), pass));
  return false;
}

}  // namespace

Shader& ShaderOf(const Material& material) {
  Shader* shader = material.GetShader().Get();
  return shader ? *shader : Shader::GetError();
}

Painter& Painter::Get() {
  static Painter painter;
  return painter;
}

// The bound target stays as it is: the camera target is looked up when SetTarget or Blit names it,
// so a change of camera takes effect there.
void Painter::SetCamera(Ref<Camera> camera, size_t depth) {
  camera_ = std::move(camera);
  cameraDepth_ = depth;
  invertCulling_ = false;
}

Texture* Painter::Resolve(const TargetId& id) const {
  switch (id.kind) {
    case TargetId::Kind::CameraTarget:
      return (camera_ && camera_->targetTexture ? camera_->targetTexture : Graphics::GetBackBuffer()).Get();
    case TargetId::Kind::Bound:
      // For a target with depth only, this is the depth texture.
      return (color_ ? color_ : depth_).Get();
    case TargetId::Kind::Named: {
      // Temporaries come before globals, so a temporary hides a global texture of the same name.
      const auto temporary = std::ranges::find(temporaries_, id.name, &Temporary::id);
      return temporary != temporaries_.end() ? temporary->texture.Get()
                                             : ShaderGlobals::GetValues().FindTexture(id.name);
    }
    default:
      return id.texture.Get();
  }
}

void Painter::SetViewProjection(const Matrix4& view, const Matrix4& projection) {
  const EngineProperties& ids = EngineProperties::Get();
  PropertyBlock& globals = ShaderGlobals::GetValues();
  globals.SetMatrix(ids.view, view);
  globals.SetMatrix(ids.inverseView, glm::inverse(view));
  globals.SetMatrix(ids.projection, projection);
  globals.SetMatrix(ids.viewProjection, projection * view);
}

// Asking for the bound target keeps its level, viewport and scissor. A failure forgets the old
// target, so that later draws do not land in it by mistake.
bool Painter::SetTarget(const TargetId& color, const TargetId& depth, int mip) {
  if (color.kind == TargetId::Kind::Bound) return color_ || depth_;
  RenderTexture* target = Cast<RenderTexture>(Resolve(color));
  RenderTexture* depthTarget = Cast<RenderTexture>(Resolve(depth));
  if (!target || mip < 0 || mip >= target->GetMipCount()) {
    color_ = depth_ = nullptr;
    return false;
  }
  // A depth texture given as color serves as its own depth. Without a separate depth target, the
  // color target's own depth is used.
  if (target->IsDepth() || !depthTarget) depthTarget = target;
  color_ = target->IsDepth() ? nullptr : target;
  // Levels other than the first are drawn without depth.
  depth_ = mip == 0 && depthTarget->GetDepthBits() > 0 ? depthTarget : nullptr;
  mip_ = mip;
  // The camera's rectangle applies only to the camera target; other targets start with the whole
  // level.
  viewport_ = color.kind == TargetId::Kind::CameraTarget && camera_ ? ToBox(camera_->GetPixelRect()) : GetWholeTarget();
  scissor_.reset();
  return true;
}

// Needs a color or a depth target. Each level halves the size, but not below 1: a target of 256 by
// 4 is 32 by 1 at level 3.
gl::Box Painter::GetWholeTarget() const {
  const RenderTexture& target = color_ ? *color_ : *depth_;
  return {0, 0, std::max(target.GetWidth() >> mip_, 1), std::max(target.GetHeight() >> mip_, 1)};
}

void Painter::SetViewport(const Rect& pixels) { viewport_ = ToBox(pixels); }

void Painter::SetScissor(const std::optional<Rect>& pixels) {
  scissor_ = pixels ? std::optional(ToBox(*pixels)) : std::nullopt;
}

// Runs for each draw and clear, because binding shader values in between may have changed the GL
// target. The write is counted on the color texture, or on the depth texture when there is no
// color.
bool Painter::BindTarget() {
  RenderTexture *color = color_.Get(), *depth = depth_.Get();
  if (!color && !depth) return false;
  ++(color ? color : depth)->writeCount;
  gl::BindTarget(
      {color ? color->GetDeviceTexture() : 0, depth ? depth->GetDeviceDepth() : 0, mip_, depth && depth->HasStencil()});
  gl::SetViewport(viewport_);
  gl::SetScissor(scissor_);
  return true;
}

void Painter::Clear(ClearFlags flags, const Color& color, float depth) {
  if (!GraphicsDevice::IsStarted() || flags == ClearFlags::None || !BindTarget()) return;
  // A GL clear ignores the viewport and heeds the scissor. Without this, a camera that covers half
  // of the target would clear the other half too. The next BindTarget puts the recorded scissor
  // back.
  if (!scissor_ && viewport_ != GetWholeTarget()) gl::SetScissor(viewport_);
  gl::Clear(HasAny(flags, ClearFlags::Color) ? std::optional(color) : std::nullopt,
            HasAny(flags, ClearFlags::Depth) ? std::optional(depth) : std::nullopt);
}

void Painter::GetTemporary(PropertyId id, const TargetDescription& description, Texture::Filter filter) {
  // Asking again for the same keeps the texture and what it holds.
  auto held = std::ranges::find(temporaries_, id, &Temporary::id);
  // The texture can also have been destroyed while its entry stayed, so it is checked too.
  if (held == temporaries_.end() || held->description != description || !held->texture) {
    ReleaseTemporary(id);
    // The entry remembers the camera depth at which it was made. Asking again for the same does
    // not change that depth.
    held = temporaries_.insert(temporaries_.end(),
                               {id, RenderTexture::GetTemporary(description), description, cameraDepth_});
  }
  held->texture->filter = filter;
  ShaderGlobals::GetValues().SetTexture(id, held->texture);
}

void Painter::ReleaseTemporary(PropertyId id) {
  const auto held = std::ranges::find(temporaries_, id, &Temporary::id);
  if (held == temporaries_.end()) return;
  PropertyBlock& globals = ShaderGlobals::GetValues();
  // The global is reset only while it still holds this texture; one set later under the same name
  // stays.
  if (held->texture == globals.FindTexture(id)) globals.SetTexture(id, nullptr);
  RenderTexture::ReleaseTemporary(held->texture);
  temporaries_.erase(held);
}

void Painter::ReleaseTemporaries(size_t depth) {
  // Goes backwards because each release erases an entry. With depths 0, 1 and 2, a call with 1
  // frees the last two; a call with 0 frees all.
  for (size_t i = temporaries_.size(); i-- > 0;) {
    if (temporaries_[i].cameraDepth >= depth) ReleaseTemporary(temporaries_[i].id);
  }
}

void Painter::Draw(const DrawCall& call, int pass) {
  if (pass == CommandBuffer::kAllPasses) {
    for (const ShaderSource::Pass& each : call.shader.GetPasses()) Draw(call, each);
  } else if (HasPass(call.shader, pass)) {
    Draw(call, call.shader.GetPasses()[pass]);
  }
}

void Painter::Draw(const DrawCall& call, const ShaderSource::Pass& pass) {
  if (!GraphicsDevice::IsStarted()) return;
  const GLuint arrays = call.mesh.GetDeviceArrays();
  const MeshData::SubMesh part = call.mesh.GetSubMesh(call.subMesh);
  if (!arrays || part.count == 0) return;

  using Geometry = Shader::Geometry;
  const bool isInstanced = call.instanceMatrices != nullptr;
  // Copies take precedence over bones.
  const Geometry geometry = isInstanced ? Geometry::Instanced : call.values.bones ? Geometry::Skinned : Geometry::Plain;
  const uint64_t keywords = call.material.GetKeywordMask(call.shader) | call.shader.GetGlobalKeywordMask();
  GpuProgram* program = call.shader.GetVariant(pass, keywords, geometry);
  // Without a usable variant, the error shader stands in with the same kind of geometry, so that
  // the mesh still appears in its place.
  if (!program) program = Shader::GetError().GetVariant(Shader::GetError().GetPasses().front(), 0, geometry);
  if (!program) return;

  // Values come first: a texture that is sampled for the first time is cleared, which changes the target and the state.
  ValueSources values = call.values;
  values.material = &call.material.GetValues();
  if (isInstanced) return SubmitInstanced(call, pass, part, *program, values);
  program->Bind(values, call.matrix);
  if (!BindTarget()) return;
  // Two mirrorings cancel out: a mirrored object in a view with inverted culling is culled as
  // usual.
  gl::SetRenderState(ResolveState(call, values, pass.state), IsMirror(call.matrix) != invertCulling_);
  gl::BindArrays(arrays);
  Submit(call, part);
}

void Painter::SubmitInstanced(const DrawCall& call, const ShaderSource::Pass& pass, const MeshData::SubMesh& part,
                              GpuProgram& program, ValueSources values) {
  const int total = call.instanceCount;
  values.instances = call.instanceMatrices;
  values.instanceTotal = total;
  values.firstMatrix = call.firstMatrix;
  values.instanceValues = call.instanceValues;
  values.firstValues = call.firstValues;
  const int perRun = GpuProgram::GetCopiesPerRun(call.shader.GetSource().instanced.size());
  // Splits the copies into runs: 300 copies at 128 per run, for example, are drawn as 128, 128 and
  // 44.
  for (int first = 0; first < total; first += perRun) {
    const int copies = std::min(perRun, total - first);
    values.firstInstance = first;
    // Bound again for each run, since firstInstance moves on. As in Draw, this has to come before
    // the target and the state.
    program.Bind(values, call.matrix);
    if (!BindTarget()) return;
    // Copies that are mirrored one by one say so through the pass's cull mode; a whole run may be mirrored by its
    // first matrix.
    gl::SetRenderState(ResolveState(call, values, pass.state), IsMirror(call.matrix) != invertCulling_);
    gl::BindArrays(call.mesh.GetDeviceArrays());
    Submit(call, part, copies);
  }
}

void Painter::Submit(const DrawCall& call, const MeshData::SubMesh& part, int copies) {
  const bool isLines = part.topology == MeshData::Topology::Lines;
  const GLenum mode = isLines ? GL_LINES : GL_TRIANGLES;
  // GL wants the offset in bytes, and an index has four: a part that starts at index 36 begins at
  // byte 144.
  const void* offset = reinterpret_cast<void*>(part.start * sizeof(uint32_t));
  ++gl::counters.drawCalls;
  // 36 indices drawn in 10 copies count as 120 triangles. Lines add none, while the vertex count
  // takes the whole mesh even for one part.
  gl::counters.triangles += isLines ? 0 : part.count / 3 * copies;
  gl::counters.vertices += call.mesh.GetVertexCount() * copies;
  if (copies == 1) return glDrawElements(mode, part.count, GL_UNSIGNED_INT, offset);
  glDrawElementsInstanced(mode, part.count, GL_UNSIGNED_INT, offset, copies);
}

void Painter::Blit(const TargetId& source, const TargetId& destination, Material* material, int pass, int mip) {
  // Looked up before SetTarget, because the source may be the bound target, which SetTarget
  // replaces.
  Texture* from = Resolve(source);
  // A material may draw without a source, but only if none was asked for. A name that leads
  // nowhere cancels the blit, though the target has been changed by then.
  const bool isMissing = !from && (!material || source.kind != TargetId::Kind::None);
  if (!SetTarget(destination, {}, mip) || isMissing || !GraphicsDevice::IsStarted()) return;

  if (!from || from != Resolve(TargetId::Bound())) {
    // The quad is needed for a material, or when the pixels cannot be copied one to one.
    if (material || !CopyDirectly(*from)) Cover(from, material, pass);
  } else if (mip_ > 0) {
    // Source and target are the same texture, so reading is limited to the levels before the one
    // being written: level 3 is made from levels 0 to 2. GL permits this as long as the written
    // level cannot be sampled.
    LimitLevels(*from, 0, mip_ - 1);
    Cover(from, material, pass);
    UnlimitLevels(*from);
  } else if (material && color_) {
    // A texture cannot be read while it is drawn into.
    const auto copy = RenderTexture::GetTemporary({color_->GetWidth(), color_->GetHeight(), color_->GetFormat()});
    const GLuint to = gl::GetFramebuffer({copy->GetDeviceTexture()});
    gl::CopyColor(gl::GetFramebuffer({from->GetDeviceTexture()}), GetWholeTarget(), to, GetWholeTarget());
    Cover(copy.Get(), material, pass);
    RenderTexture::ReleaseTemporary(copy);
  }
}

// Works only where each pixel has its counterpart: the same size as the viewport, the same format
// and color on both sides. It bypasses BindTarget, which would apply the scissor, so a scissored
// blit goes to the quad, and the write is counted here.
bool Painter::CopyDirectly(Texture& source) {
  const auto* from = Cast<RenderTexture>(&source);
  if (!from || !color_ || from->IsDepth() || scissor_ || from->GetWidth() != viewport_.width ||
      from->GetHeight() != viewport_.height ||
      gl::InternalFormatOf(from->GetFormat()) != gl::InternalFormatOf(color_->GetFormat())) {
    return false;
  }
  const GLuint to = gl::GetFramebuffer({color_->GetDeviceTexture(), 0, mip_});
  gl::CopyColor(gl::GetFramebuffer({source.GetDeviceTexture()}), {0, 0, viewport_.width, viewport_.height}, to,
                viewport_);
  ++color_->writeCount;
  return true;
}

void Painter::Cover(Texture* source, Material* material, int pass) {
  if (!screenQuad_) {
    // A mesh of its own, because the shared quad must not be moved. Half a unit on x and y fits it
    // to the projection below, which spans 0 to 1.
    screenQuad_ = Mesh::Create(Mesh::GetQuad()->GetData());
    for (Vector3& position : screenQuad_->Edit().positions) position += Vector3(0.5f, 0.5f, 0);
  }
  if (!material) {
    if (!copy_) copy_ = Material::Create(Shader::Find("Engine/Copy"));
    material = copy_.Get();
    pass = copy_->FindPass(color_ ? "Color" : "Depth");
  }
  // Only the combined matrix is replaced, so that a pass can still work out positions in the camera's view.
  const EngineProperties& ids = EngineProperties::Get();
  // Dispatch uses the same block, so values from earlier work must go first.
  passValues_.Clear();
  passValues_.SetMatrix(ids.viewProjection, OrthographicMatrix(0, 1, 0, 1, -1, 1));
  passValues_.SetTexture(ids.mainTexture, source);
  // The depth test always passes, and depth is written only when there is no color target. The
  // call refers to a temporary matrix, which lasts just until Draw returns.
  Draw({*screenQuad_,
        0,
        Matrix4(),
        *material,
        ShaderOf(*material),
        {.piece = &passValues_},
        {Comparison::Always, !color_},
        true},
       pass);
}

void Painter::SetComputeTexture(PropertyId id, const TargetId& texture, int mip) {
  // An earlier texture under this name is dropped even if the new one turns out to be missing or
  // lacks the level.
  std::erase_if(computeTextures_, [&](const ComputeTexture& given) { return given.id == id; });
  Texture* resolved = Resolve(texture);
  if (resolved && mip >= 0 && mip < resolved->GetMipCount()) computeTextures_.push_back({id, resolved, mip});
}

// Stops at the first image without a writable texture; the ones before it are bound and counted as
// written by then.
bool Painter::BindImages(const GpuProgram& program) {
  for (const GpuProgram::Image& image : program.GetImages()) {
    const auto given = std::ranges::find(computeTextures_, image.id, &ComputeTexture::id);
    const auto target = given == computeTextures_.end() ? nullptr : given->texture.As<RenderTexture>();
    if (!target || !GraphicsDevice::SupportsRandomWrite(target->GetFormat())) {
      Log::Error(Format("[Graphics] a kernel has no texture that it can write to as {0}", image.id));
      return false;
    }
    glBindImageTexture(image.unit, target->GetDeviceTexture(), given->mip, GL_FALSE, 0, GL_READ_WRITE,
                       gl::InternalFormatOf(target->GetFormat()));
    ++target->writeCount;
  }
  return true;
}

void Painter::Dispatch(ComputeShader& shader, int kernel, const std::array<int, 3>& groups) {
  // Textures may have been destroyed since they were given, and the loops below use them without
  // checking.
  std::erase_if(computeTextures_, [](const ComputeTexture& given) { return !given.texture; });
  // The kernel is looked up only where compute is supported, so other devices log no error about
  // it. Groups of 8, 8 and 0 run nothing.
  const bool canRun =
      GraphicsDevice::GetCapabilities().compute && HasPass(shader, kernel) && std::ranges::min(groups) > 0;
  GpuProgram* program =
      canRun ? shader.GetVariant(shader.GetPasses()[kernel], shader.GetGlobalKeywordMask(), Shader::Geometry::Plain)
             : nullptr;
  if (program && BindImages(*program)) {
    passValues_.Clear();
    for (const auto& [id, texture, mip] : computeTextures_) {
      // Images that the kernel writes are bound by BindImages; the others are sampled.
      if (std::ranges::count(program->GetImages(), id, &GpuProgram::Image::id)) continue;
      passValues_.SetTexture(id, texture);
      // The given level becomes the first that the kernel sees: with 2, its level 0 reads level 2
      // of the texture.
      LimitLevels(*texture, mip, Texture::kMaxSize);
    }
    program->Bind({.piece = &passValues_}, Matrix4());
    glDispatchCompute(groups[0], groups[1], groups[2]);
    // Writes from a shader are not visible to later GL commands without a barrier.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    for (const ComputeTexture& given : computeTextures_) UnlimitLevels(*given.texture);
  }
  // Textures hold for one dispatch, even one that could not run, so the next kernel has to be
  // given its own.
  computeTextures_.clear();
}

}  // namespace tavrine
