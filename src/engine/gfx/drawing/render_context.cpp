#include "engine/gfx/drawing/render_context.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/drawing/painter.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/gfx/shading/engine_properties.h"

namespace tavrine {
namespace {

using Item = CullingResults::Item;

constexpr size_t kMaxLightsPerObject = 8;
/// Where a run's matrices and values may start, in matrices and in copies, so that every device accepts the offset.
constexpr size_t kMatrixAlignment = 4, kValuesAlignment = 16;

size_t AlignUp(size_t size, size_t step) { return (size + step - 1) / step * step; }

/// The length to which a list of matrices is made up, in steps so that the device seldom makes its storage again.
size_t StepMatrices(size_t count) { return std::bit_ceil(std::max<size_t>(count, GpuProgram::kInstancesPerRun)); }

/// Visits the enabled behaviours on the camera's object that are a T. A visit may add and destroy components.
template <class T, class Visit>
void ForEachOnCamera(const Camera& camera, Visit visit) {
  const Ref<SceneObject> object = camera.GetSceneObject();
  for (size_t i = 0; object && i < object->GetComponentList().size(); ++i) {
    auto* behaviour = Cast<Behaviour>(object->GetComponentList()[i]);
    T* match = behaviour && behaviour->IsActiveAndEnabled() ? Cast<T>(behaviour) : nullptr;
    if (match) Guarded([&] { visit(*match); });
  }
}

template <class T>
void Prefetch(const T* object) {
  constexpr size_t kCacheLine = 64;
  for (size_t offset = 0; object && offset < sizeof(T); offset += kCacheLine) {
    __builtin_prefetch(reinterpret_cast<const char*>(object) + offset);
  }
}

void SetHarmonics(PropertyBlock& block, const SphericalHarmonics& harmonics) {
  const auto packed = harmonics.Pack();
  for (size_t i = 0; i < packed.size(); ++i) block.SetVector(SphericalHarmonics::GetPropertyIds()[i], packed[i]);
}

float GetSceneReflectionIntensity() {
  const RenderSettings& settings = RenderSettings::Current();
  return settings.reflection ? settings.reflectionIntensity : 0;
}

void PublishEnvironment() {
  const EngineProperties& ids = EngineProperties::Get();
  const RenderSettings& settings = RenderSettings::Current();
  PropertyBlock& globals = ShaderGlobals::GetValues();
  const float time = Time::GetTime();
  globals.SetVector(ids.time, {time, Time::GetDeltaTime(), std::sin(time), std::cos(time)});
  globals.SetFloat(ids.timeSinceLoad, Time::GetTimeSinceLevelLoad());
  globals.SetColor(ids.fogColor, settings.fogColor);
  globals.SetVector(ids.fogParams, {settings.fogStart, settings.fogEnd, settings.fogDensity,
                                    settings.fog ? static_cast<int>(settings.fogMode) : 0});
  globals.SetTexture(ids.reflectionCube, settings.reflection);
  globals.SetVector(ids.objectParams, {0, 0, 1, GetSceneReflectionIntensity()});
  SetHarmonics(globals, settings.GetAmbientProbe());
}

bool Reaches(const VisibleLight& visible, const Item& item) {
  const Light* light = visible.light.Get();
  if (!light || !light->cullingMask.Contains(item.layer)) return false;
  const Vector3 gap =
      glm::max(glm::abs(Vector3(visible.localToWorld[3]) - item.bounds.center) - item.bounds.extents, 0.f);
  return visible.kind == Light::Kind::Directional || SqrLength(gap) <= visible.range * visible.range;
}

/// Returns how many lights there are.
int FindLights(std::array<float, kMaxLightsPerObject>& indices, const CullingResults& results, const Item& item) {
  size_t count = 0;
  const auto lights = results.GetVisibleLights();
  for (size_t i = 0; i < lights.size() && count < indices.size(); ++i) {
    const int index = results.GetLightIndexMap()[i];
    if (index >= 0 && Reaches(lights[i], item)) indices[count++] = index;
  }
  return static_cast<int>(count);
}

const Lightmap* FindLightmap(const Renderer& renderer) {
  const std::vector<Lightmap>& lightmaps = RenderSettings::Current().lightmaps;
  const int index = renderer.lightmapIndex;
  return index >= 0 && index < std::ssize(lightmaps) && lightmaps[index].color ? &lightmaps[index] : nullptr;
}

bool IsMirror(const Matrix4& matrix) { return glm::determinant(glm::mat3(matrix)) < 0; }

std::span<const PropertyId> GetInstanced(const Item& item) {
  return ShaderOf(*item.piece.material).GetSource().instanced;
}

/// Whether two items may be copies of one instanced draw, as far as they themselves go: their own values may differ in
/// those that the shader takes for each copy.
bool AreCopies(const Item& first, const Item& other, bool isShadow) {
  const Renderer* renderer = other.renderer;
  return renderer && other.piece.mesh == first.piece.mesh && other.piece.subMesh == first.piece.subMesh &&
         other.piece.material == first.piece.material && !other.piece.values && !renderer->IsDying() &&
         (!isShadow || renderer->shadowMode == first.renderer->shadowMode) &&
         IsMirror(other.matrix) == IsMirror(first.matrix) && !const_cast<Renderer*>(renderer)->GetBoneBuffer() &&
         renderer->GetPropertyBlock().HasSameValues(first.renderer->GetPropertyBlock(), GetInstanced(first));
}

bool IsSamePiece(const Item& one, const Item& other) {
  return one.piece.mesh == other.piece.mesh && one.piece.subMesh == other.piece.subMesh &&
         one.piece.material == other.piece.material;
}

/// Equal for renderers whose own values may make them copies of one draw, and seldom equal otherwise.
uint64_t HashValues(const Item& item, std::span<const PropertyId> instanced) {
  if (!item.renderer) return 0;
  const PropertyBlock& block = item.renderer->GetPropertyBlock();
  uint64_t hash = 14695981039346656037u;
  const auto mix = [&](uint64_t value) { hash = (hash ^ value) * 1099511628211u; };
  for (const PropertyBlock::TextureEntry& entry : block.GetTextureEntries()) {
    mix(entry.id.GetIndex());
    mix(reinterpret_cast<uintptr_t>(entry.texture.Get()));
  }
  for (const PropertyBlock::NumberEntry& entry : block.GetNumberEntries()) {
    if (std::ranges::count(instanced, entry.id)) continue;
    mix(entry.id.GetIndex());
    for (const float number : block.GetNumbers(entry.id)) mix(std::bit_cast<uint32_t>(number));
  }
  return hash;
}

/// Each copy's values of the shader's @instanced names, as a draw of it alone would find them.
void AddInstanceValues(const Item& item, std::span<const PropertyId> instanced, std::vector<Vector4>& values) {
  const ShaderSource& source = ShaderOf(*item.piece.material).GetSource();
  const ValueSources sources{.block = &item.renderer->GetPropertyBlock(),
                             .material = &item.piece.material->GetValues()};
  for (const PropertyId id : instanced) {
    const auto numbers = sources.FindNumbers(id, source.FindProperty(id));
    Vector4& value = values.emplace_back(0);
    std::copy_n(numbers.begin(), std::min<size_t>(numbers.size(), 4), &value.x);
  }
}

}  // namespace

void RenderContext::BeginCamera(Camera& camera) {
  cameras_.emplace_back(&camera);
  Painter::Get().SetCamera(&camera, cameras_.size());
  Guarded([&] { Graphics::onBeginCamera(&camera); });
  ForEachOnCamera<CameraListener>(camera, [](CameraListener& listener) { listener.OnBeforeRender(); });
  SetupCamera(camera);
}

void RenderContext::SetupCamera(Camera& camera) {
  Painter& painter = Painter::Get();
  painter.SetCamera(&camera, cameras_.size());
  painter.SetTarget(TargetId::CameraTarget());
  painter.SetViewProjection(camera.GetViewMatrix(), camera.GetProjectionMatrix());

  const EngineProperties& ids = EngineProperties::Get();
  PropertyBlock& globals = ShaderGlobals::GetValues();
  const Vector2 size = glm::max(camera.GetPixelRect().GetSize(), 1.f);
  globals.SetVector(ids.cameraPosition, globals.GetMatrix(ids.inverseView)[3]);
  globals.SetVector(ids.screenParams, {size, 1.f / size});
  globals.SetVector(ids.projectionParams, {camera.nearClip, camera.farClip, camera.orthographic, camera.GetAspect()});
  PublishEnvironment();
}

void RenderContext::EndCamera(const TargetId& image) {
  if (cameras_.empty()) return;
  if (const Ref<Camera> camera = cameras_.back()) {
    ForEachOnCamera<CameraListener>(*camera, [](CameraListener& listener) { listener.OnAfterRender(); });
    if (camera) RunImageEffects(*camera, image);
    if (camera) Guarded([&] { Graphics::onEndCamera(camera); });
  }
  LeaveCamera();
}

void RenderContext::RunImageEffects(Camera& camera, const TargetId& image) {
  Painter& painter = Painter::Get();
  Ref<RenderTexture> target, source, destination;
  ForEachOnCamera<ImageEffect>(camera, [&](ImageEffect& effect) {
    if (!source) {
      target = Cast<RenderTexture>(painter.Resolve(image));
      if (!target || target->IsDepth()) return;
      // On the camera target the image is the camera's rectangle: the rest belongs to other cameras.
      const Rect pixels = image.kind == TargetId::Kind::CameraTarget
                              ? camera.GetPixelRect()
                              : Rect(0, 0, target->GetWidth(), target->GetHeight());
      const gl::Box region{RoundToInt(pixels.x), RoundToInt(pixels.y), RoundToInt(pixels.width),
                           RoundToInt(pixels.height)};
      if (region.width < 1 || region.height < 1) return;
      const TargetDescription description{region.width, region.height, target->GetFormat()};
      source = RenderTexture::GetTemporary(description);
      destination = RenderTexture::GetTemporary(description);
      gl::CopyColor(gl::GetFramebuffer({target->GetDeviceTexture()}), region,
                    gl::GetFramebuffer({source->GetDeviceTexture()}), {0, 0, region.width, region.height});
    }
    const uint32_t writes = destination->writeCount;
    effect.OnImage(source, destination);
    if (destination->writeCount != writes) std::swap(source, destination);
  });
  if (source) {
    const bool isCameraTarget = image.kind == TargetId::Kind::CameraTarget;
    painter.Blit(source, isCameraTarget ? TargetId::CameraTarget() : TargetId(target), nullptr, 0, 0);
  }
  RenderTexture::ReleaseTemporary(source);
  RenderTexture::ReleaseTemporary(destination);
}

void RenderContext::LeaveCamera() {
  Painter& painter = Painter::Get();
  painter.ReleaseTemporaries(cameras_.size());
  cameras_.pop_back();
  painter.SetCamera(nullptr, cameras_.size());
  if (const Ref<Camera> outer = GetCamera()) SetupCamera(*outer);
}

Ref<Camera> RenderContext::GetCamera() const { return cameras_.empty() ? nullptr : cameras_.back(); }

void RenderContext::Execute(const CommandBuffer& commands) { Graphics::Execute(commands); }

CullingResults& RenderContext::Cull(const CullingParameters& parameters) {
  if (resultsInUse_ == results_.size()) results_.emplace_back();
  CullingResults& results = results_[resultsInUse_++];
  results.Cull(parameters);
  return results;
}

RenderContext::ObjectValues RenderContext::DescribeObject(const CullingResults& results, const Item& item,
                                                          PerObjectData wanted) const {
  ObjectValues described;
  const Renderer* renderer = item.renderer;
  if (HasAny(wanted, PerObjectData::LightIndices))
    described.lightCount = FindLights(described.lightIndices, results, item);
  if (HasAny(wanted, PerObjectData::Lightmaps) && renderer) {
    described.lightmap = FindLightmap(*renderer);
    if (described.lightmap) described.lightmapScaleOffset = renderer->lightmapScaleOffset;
  }
  if (HasAny(wanted, PerObjectData::LightProbe) && RenderSettings::Current().lightProbes && !described.lightmap &&
      (!renderer || renderer->useLightProbes)) {
    described.harmonics = LightProbes::Sample(item.bounds.center);
  }
  const bool reflects = HasAny(wanted, PerObjectData::ReflectionProbe) && (!renderer || renderer->useReflectionProbes);
  described.probe = reflects ? ReflectionProbe::FindAt(item.bounds.center) : nullptr;
  described.receivesShadows = !renderer || renderer->receiveShadows;
  return described;
}

const PropertyBlock* RenderContext::PublishObject(const ObjectValues& described, PerObjectData wanted) {
  if (wanted == PerObjectData::None) return nullptr;
  const EngineProperties& ids = EngineProperties::Get();
  PropertyBlock& block = objectValues_;
  block.Clear();
  if (described.lightCount > 0) block.SetNumbers(ids.lightIndices, described.lightIndices);
  if (const Lightmap* lightmap = described.lightmap) {
    block.SetTexture(ids.lightmap, lightmap->color);
    block.SetTexture(ids.shadowMask, lightmap->shadowMask ? lightmap->shadowMask : Texture2D::GetWhite());
    block.SetVector(ids.lightmapScaleOffset, described.lightmapScaleOffset);
  }
  if (described.harmonics) SetHarmonics(block, *described.harmonics);
  if (described.probe) block.SetTexture(ids.reflectionCube, described.probe->customBakedTexture);

  // Most objects have nothing of their own. Their block keeps its version, which spares programs a search.
  PropertyBlock& values = block.IsEmpty() ? plainObjectValues_ : block;
  const Vector4 params(described.lightCount, described.lightmap != nullptr, described.receivesShadows,
                       described.probe ? described.probe->intensity : GetSceneReflectionIntensity());
  if (values.GetVector(ids.objectParams) != params || !values.Has(ids.objectParams)) {
    values.SetVector(ids.objectParams, params);
  }
  return &values;
}

void RenderContext::DrawItem(const CullingResults& results, const Item& item, const DrawSettings& settings,
                             bool isTwoSided, const Run* run) {
  Renderer* renderer = item.renderer;
  Shader& ownShader = ShaderOf(*item.piece.material);
  const auto isWanted = [&](const ShaderSource::Pass& pass) { return std::ranges::count(settings.tags, pass.tag) > 0; };
  const auto passes = ownShader.GetPasses();
  if (std::ranges::none_of(passes, isWanted) || (renderer && renderer->IsDying())) return;

  const Material* replacement = settings.overrideMaterial.Get();
  Shader* replacementShader = replacement ? &ShaderOf(*replacement) : settings.overrideShader.Get();
  const ValueSources values{
      .block = renderer ? &renderer->GetPropertyBlock() : nullptr,
      .piece = item.piece.values,
      .object = PublishObject(DescribeObject(results, item, settings.perObjectData), settings.perObjectData),
      .bones = renderer ? renderer->GetBoneBuffer() : nullptr};
  DrawCall call{*item.piece.mesh,
                item.piece.subMesh,
                item.matrix,
                replacement ? *replacement : *item.piece.material,
                replacementShader ? *replacementShader : ownShader,
                values,
                settings.state,
                isTwoSided};
  if (run) {
    call.instanceMatrices = run->matrices;
    call.instanceCount = static_cast<int>(run->count);
    call.firstMatrix = run->firstMatrix;
    call.instanceValues = run->values;
    call.firstValues = run->firstValues;
  }
  if (replacementShader) return Painter::Get().Draw(call, settings.overridePass);
  for (const ShaderSource::Pass& pass : passes) {
    if (isWanted(pass)) Painter::Get().Draw(call, pass);
  }
}

size_t RenderContext::FindRunEnd(const CullingResults& results, std::span<const Item* const> items, size_t first,
                                 const DrawSettings& settings, bool isShadow) {
  const Item& head = *items[first];
  const bool mayHaveCopies = settings.enableInstancing && !settings.overrideMaterial && !settings.overrideShader &&
                             head.piece.material->enableInstancing && AreCopies(head, head, isShadow);
  if (!mayHaveCopies) return first;
  size_t end = first + 1;
  while (end < items.size() && AreCopies(head, *items[end], isShadow)) ++end;
  if (end == first + 1 || settings.perObjectData == PerObjectData::None) return end;
  // Copies share the values of the engine's own too: a light, a probe or a lightmap of their own ends the run.
  const ObjectValues shared = DescribeObject(results, head, settings.perObjectData);
  for (size_t next = first + 1; next < end; ++next) {
    if (DescribeObject(results, *items[next], settings.perObjectData) != shared) return next;
  }
  return end;
}

void RenderContext::KeepRoomForCopies() {
  const size_t items = sorted_.capacity();
  keyed_.reserve(items);
  runs_.reserve(items);
  // At the most each item is a run of its own, its matrix at the next start that devices accept. A copy takes as many
  // values as a shader may have at the most, which leaves room for the starts of the runs too unless the list is
  // mostly short runs of a shader with nearly as many; and the last run's block reaches as far as a whole run would.
  constexpr size_t kBlockValues = ConstantBuffer::kGuaranteedSize / sizeof(Vector4);
  instanceMatrices_.reserve(StepMatrices(items * kMatrixAlignment));
  instanceValues_.reserve(std::bit_ceil(items * ShaderSource::kMaxInstanced + kBlockValues));
}

void RenderContext::GroupCopies(std::span<const Item*> items, const DrawSettings& settings) {
  if (!settings.enableInstancing || HasAny(settings.sorting, SortFlags::BackToFront)) return;
  for (size_t first = 0, end = 0; first < items.size(); first = end) {
    for (end = first + 1; end < items.size() && IsSamePiece(*items[first], *items[end]);) ++end;
    const std::span<const PropertyId> instanced = GetInstanced(*items[first]);
    if (end - first < 3 || instanced.empty() || !items[first]->piece.material->enableInstancing) continue;
    // Sorted with their places as the last key, which keeps the order of equals without a stable sort's memory.
    keyed_.clear();
    for (size_t i = first; i < end; ++i) keyed_.push_back({HashValues(*items[i], instanced), i, items[i]});
    std::ranges::sort(keyed_, {}, [](const Keyed& keyed) { return std::pair(keyed.hash, keyed.place); });
    std::ranges::transform(keyed_, items.begin() + first, &Keyed::item);
  }
}

void RenderContext::DrawInOrder(const CullingResults& results, std::span<const Item* const> items,
                                const DrawSettings& settings, bool isShadow) {
  // The runs are found first, so that all of their matrices and values reach the device at once.
  runs_.clear();
  instanceMatrices_.clear();
  instanceValues_.clear();
  size_t valuesPadding = 0;
  for (size_t first = 0; first < items.size();) {
    // One that could have copies is drawn instanced even alone, so that its program does not change with the count.
    const size_t end = FindRunEnd(results, items, first, settings, isShadow);
    if (end == first) {
      ++first;
      continue;
    }
    const std::span<const PropertyId> instanced = GetInstanced(*items[first]);
    // A run's values start at a copy of theirs that lies at an offset every device accepts. A run without values
    // leaves the list as it is: the earlier runs' values are still to be drawn.
    size_t firstValues = 0;
    if (!instanced.empty()) {
      firstValues = AlignUp((instanceValues_.size() + instanced.size() - 1) / instanced.size(), kValuesAlignment);
      instanceValues_.resize(firstValues * instanced.size());
    }
    instanceMatrices_.resize(AlignUp(instanceMatrices_.size(), kMatrixAlignment));
    runs_.push_back({first, end - first, static_cast<int>(instanceMatrices_.size()), nullptr,
                     static_cast<int>(firstValues), nullptr});
    for (; first < end; ++first) {
      instanceMatrices_.push_back(items[first]->matrix);
      if (!instanced.empty()) AddInstanceValues(*items[first], instanced, instanceValues_);
    }
    // The last run's block reaches as far as a whole run would.
    valuesPadding = std::max(valuesPadding, GpuProgram::GetCopiesPerRun(instanced.size()) * instanced.size());
  }
  if (!runs_.empty()) {
    const size_t turn = nextInstanceBuffer_++ % instanceBuffers_.size();
    Ref<ConstantBuffer>& buffer = instanceBuffers_[turn];
    if (!buffer) buffer = New<ConstantBuffer>();
    // Each buffer keeps as much room as its list does.
    buffer->Reserve(sizeof(Matrix4) * instanceMatrices_.capacity());
    instanceMatrices_.resize(StepMatrices(instanceMatrices_.size()));
    buffer->SetData<Matrix4>(instanceMatrices_);
    Ref<ConstantBuffer>& values = instanceValueBuffers_[turn];
    if (!instanceValues_.empty()) {
      if (!values) values = New<ConstantBuffer>();
      values->Reserve(sizeof(Vector4) * instanceValues_.capacity());
      instanceValues_.resize(std::bit_ceil(instanceValues_.size() + valuesPadding));
      values->SetData<Vector4>(instanceValues_);
    }
    for (Run& run : runs_) {
      run.matrices = buffer.Get();
      run.values = values.Get();
    }
  }

  auto run = runs_.begin();
  for (size_t i = 0; i < items.size();) {
    // Sorted, the items lie all over memory; the next ones are fetched while the driver works on this one.
    if (i + 2 < items.size()) {
      Prefetch(items[i + 2]);
      Prefetch(items[i + 1]->renderer);
    }
    const Item& item = *items[i];
    const bool isTwoSided = isShadow && item.renderer->shadowMode == Renderer::ShadowMode::TwoSided;
    const bool startsRun = run != runs_.end() && run->first == i;
    DrawItem(results, item, settings, isTwoSided, startsRun ? &*run : nullptr);
    i += startsRun ? run++->count : 1;
  }
}

void RenderContext::DrawRenderers(const CullingResults& results, const DrawSettings& settings,
                                  const DrawFilter& filter) {
  results.Select(filter, settings.sorting, sorted_);
  KeepRoomForCopies();
  GroupCopies(sorted_, settings);
  DrawInOrder(results, sorted_, settings, false);
}

void RenderContext::DrawShadows(const CullingResults& results, int lightIndex, const Vector4& cullingSphere,
                                uint32_t renderingLayerMask, std::span<const Vector4> nearer) {
  static const PassTag kTag = "ShadowCaster";
  const DrawSettings settings{.tags = {&kTag, 1}, .enableInstancing = true};
  const int drawsBefore = gl::counters.drawCalls;
  results.SelectShadowCasters(lightIndex, cullingSphere, renderingLayerMask, nearer, sorted_);
  KeepRoomForCopies();
  GroupCopies(sorted_, settings);
  // Depth alone does not depend on the order. Cascades drawn one after another mostly end with the same program,
  // unless every other one is drawn the other way round.
  if (!sorted_.empty() && sorted_.back()->piece.material == lastCaster_.first &&
      sorted_.back()->piece.mesh == lastCaster_.second) {
    std::ranges::reverse(sorted_);
  }
  if (!sorted_.empty()) lastCaster_ = {sorted_.back()->piece.material, sorted_.back()->piece.mesh};
  DrawInOrder(results, sorted_, settings, true);
  gl::counters.shadowCasters += gl::counters.drawCalls - drawsBefore;
}

void RenderContext::DrawSkybox(const Camera& camera) {
  const Material* sky = RenderSettings::Current().skybox.Get();
  if (!sky) return;
  const EngineProperties& ids = EngineProperties::Get();
  const PropertyBlock& globals = ShaderGlobals::GetValues();
  const Matrix4 projection = camera.orthographic ? PerspectiveMatrix(camera.fieldOfView, camera.GetAspect(), 1, 2)
                                                 : globals.GetMatrix(ids.projection);
  // With clip z just short of w, the whole cube lands at the far plane whatever its size.
  constexpr float kAlmostFar = 0.999999f;
  Matrix4 rows = glm::transpose(projection * globals.GetMatrix(ids.view));
  rows[2] = rows[3] * kAlmostFar;
  objectValues_.Clear();
  objectValues_.SetMatrix(ids.viewProjection, glm::transpose(rows));

  const Matrix4 matrix = Compose(globals.GetMatrix(ids.inverseView)[3], {}, Vector3(camera.farClip));
  Painter::Get().Draw({*Mesh::GetCube(),
                       0,
                       matrix,
                       *sky,
                       ShaderOf(*sky),
                       {.piece = &objectValues_},
                       {Comparison::LessEqual, false},
                       true},
                      CommandBuffer::kAllPasses);
}

void RenderContext::DrawPlainly(Camera& camera, Ref<Shader> replacement) {
  static const PassTag kTags[] = {"Forward", "SRPDefaultUnlit"};
  constexpr auto kEverything = PerObjectData::LightProbe | PerObjectData::ReflectionProbe | PerObjectData::Lightmaps;
  BeginCamera(camera);
  const ClearFlags cleared = camera.clearMode == Camera::ClearMode::Nothing ? ClearFlags::None
                             : camera.clearMode == Camera::ClearMode::Depth ? ClearFlags::Depth
                                                                            : ClearFlags::All;
  Painter::Get().Clear(cleared, camera.backgroundColor, 1);

  const CullingResults& results = Cull(CullingParameters(camera));
  DrawSettings settings{.tags = kTags, .perObjectData = kEverything, .overrideShader = replacement};
  DrawRenderers(results, settings, {kOpaqueQueues});
  if (camera.clearMode == Camera::ClearMode::Skybox && !replacement) DrawSkybox(camera);
  settings.sorting = SortFlags::CommonTransparent;
  DrawRenderers(results, settings, {kTransparentQueues});
  EndCamera();
}

}  // namespace tavrine
