/*
 * Binds what makes up a rendered scene for Lua: cameras, renderers, lights, reflection probes,
 * post-processing volumes and the render and quality settings. Four helpers run from the lambda
 * and fill `Engine` straight away. Two more binders, for MeshRenderer and SkinWeights, stand
 * outside the unnamed namespace because deferred_classes.cpp registers them to run on demand. Most
 * members are plain fields bound by pointer, so a script's write lands in the component without
 * passing through a setter.
 */
#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/line_renderer.h"
#include "engine/gfx/components/lod_group.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/components/post_volume.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/components/sprite_renderer.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/lua/bindings/deferred_classes.h"
#include "engine/lua/lua_state.h"

namespace tavrine {
namespace {

// Turns the engine's fill-this-list call into a returned value, the form a script can use. The
// vector starts empty on each call, so nothing carries over from an earlier one.
std::vector<Ref<Camera>> GetCameras() {
  std::vector<Ref<Camera>> cameras;
  Camera::GetAll(cameras);
  return cameras;
}

void BindCamera(LuaModule& engine) {
  // Both enumerations are registered on the Camera handle, so they belong to the class and not to
  // `Engine`.
  auto camera = engine.Class<Camera>("Camera");
  camera.Enum<Camera::ClearMode>("ClearMode");
  camera.Enum<Camera::DepthTextureMode>("DepthTextureMode");
  // `main` and `GetAll` are looked up again on each use, so a script that stores the result keeps
  // what it got at that moment. `aspect` and `pixelRect` have getters only; a script influences
  // the view through writable members such as `rect` and `targetTexture`.
  camera.ReadOnly("main", Fast(&Camera::GetMain))
      .Function("GetAll", &GetCameras)
      .Variable("clearMode", &Camera::clearMode)
      .Variable("backgroundColor", &Camera::backgroundColor)
      .Variable("cullingMask", &Camera::cullingMask)
      .Variable("depth", &Camera::depth)
      .Variable("orthographic", &Camera::orthographic)
      .Variable("fieldOfView", &Camera::fieldOfView)
      .Variable("orthographicSize", &Camera::orthographicSize)
      .Variable("nearClip", &Camera::nearClip)
      .Variable("farClip", &Camera::farClip)
      .Variable("rect", &Camera::rect)
      .Variable("targetTexture", &Camera::targetTexture)
      .Variable("depthTextureMode", &Camera::depthTextureMode)
      .Variable("allowHdr", &Camera::allowHdr)
      .ReadOnly("aspect", &Camera::GetAspect)
      .ReadOnly("pixelRect", &Camera::GetPixelRect)
      .Function("WorldToScreenPoint", Fast(&Camera::WorldToScreenPoint))
      .Function("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
      .Function("WorldToViewportPoint", Fast(&Camera::WorldToViewportPoint))
      .Function("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
      .Function("ScreenPointToRay", &Camera::ScreenPointToRay)
      .Function("ViewportPointToRay", &Camera::ViewportPointToRay)
      .Function("CopyFrom", &Camera::CopyFrom)
      .Function("Render", &Camera::Render);
}

void BindRenderers(LuaModule& engine) {
  auto renderer = engine.Class<Renderer>("Renderer");
  renderer.Enum<Renderer::ShadowMode>("ShadowMode");
  // `material` and `sharedMaterial` differ only when read, since each has its own getter. Both are
  // written through SetSharedMaterial, so `r.material = m` and `r.sharedMaterial = m` do the same
  // thing. The plural pair follows the same pattern with SetSharedMaterials.
  renderer.Variable("sharedMaterial", &Renderer::GetSharedMaterial, &Renderer::SetSharedMaterial)
      .Variable("sharedMaterials", &Renderer::GetSharedMaterials, &Renderer::SetSharedMaterials)
      .Variable("material", &Renderer::GetMaterial, &Renderer::SetSharedMaterial)
      .Variable("materials", &Renderer::GetMaterials, &Renderer::SetSharedMaterials)
      .Function("GetPropertyBlock", &Renderer::GetPropertyBlock)
      .Function("SetPropertyBlock", &Renderer::SetPropertyBlock)
      .ReadOnly("bounds", &Renderer::GetBounds)
      .ReadOnly("isVisible", &Renderer::IsVisible)
      .Variable("forceRenderingOff", &Renderer::forceRenderingOff)
      .Variable("renderingLayerMask", &Renderer::renderingLayerMask)
      .Variable("sortingLayer", &Renderer::sortingLayer)
      .Variable("sortingOrder", &Renderer::sortingOrder)
      .Variable("shadowMode", &Renderer::shadowMode)
      .Variable("receiveShadows", &Renderer::receiveShadows)
      .Variable("lightmapIndex", &Renderer::lightmapIndex);
  // A filter's mesh goes through accessors, whereas the skinned renderer below exposes its mesh as
  // a plain field.
  engine.Class<MeshFilter>("MeshFilter").Variable("mesh", &MeshFilter::GetMesh, &MeshFilter::SetMesh);
  engine.Class<SkinnedRenderer>("SkinnedRenderer")
      .Variable("mesh", &SkinnedRenderer::mesh)
      .Variable("bones", &SkinnedRenderer::bones)
      .Variable("rootBone", &SkinnedRenderer::rootBone)
      .Variable("localBounds", &SkinnedRenderer::localBounds)
      .Variable("quality", &SkinnedRenderer::quality)
      .Function("BakeMesh", &SkinnedRenderer::BakeMesh);
  engine.Class<SpriteRenderer>("SpriteRenderer")
      .Variable("sprite", &SpriteRenderer::sprite)
      .Variable("color", &SpriteRenderer::color)
      .Variable("flipX", &SpriteRenderer::flipX)
      .Variable("flipY", &SpriteRenderer::flipY);
  // `positions` is the only member bound for the line's points: there is no separate count or
  // per-point function for scripts to keep in step with it.
  engine.Class<LineRenderer>("LineRenderer")
      .Variable("positions", &LineRenderer::positions)
      .Variable("useWorldSpace", &LineRenderer::useWorldSpace)
      .Variable("loop", &LineRenderer::loop)
      .Variable("startWidth", &LineRenderer::startWidth)
      .Variable("endWidth", &LineRenderer::endWidth)
      .Variable("startColor", &LineRenderer::startColor)
      .Variable("endColor", &LineRenderer::endColor);
  engine.Class<LodGroup>("LodGroup").Variable("size", &LodGroup::size);
}

void BindLights(LuaModule& engine) {
  // Kind and Shadows are registered on the Light class, while the lowercase `kind` and `shadows`
  // below are the properties that hold their values. The names differ only in case, and Lua is
  // case-sensitive.
  auto light = engine.Class<Light>("Light");
  light.Enum<Light::Kind>("Kind");
  light.Enum<Light::Shadows>("Shadows");
  light.Variable("kind", &Light::kind)
      .Variable("color", &Light::color)
      .Variable("intensity", &Light::intensity)
      .Variable("range", &Light::range)
      .Variable("spotAngle", &Light::spotAngle)
      .Variable("shadows", &Light::shadows)
      .Variable("shadowStrength", &Light::shadowStrength)
      .Variable("cullingMask", &Light::cullingMask);
  auto probe = engine.Class<ReflectionProbe>("ReflectionProbe");
  // Two different things share the word Event here: this line registers the enumeration type of
  // that name, while the call below uses the binder's Event method to expose `changed` for scripts
  // to listen to.
  probe.Enum<ReflectionProbe::Event>("Event");
  probe.Event("changed", &ReflectionProbe::changed)
      .Variable("customBakedTexture", &ReflectionProbe::customBakedTexture)
      .Variable("intensity", &ReflectionProbe::intensity);
  // No members are bound, so a script can pass a profile around and assign it to a volume's
  // `profile`, but this binding gives it no way to look inside.
  engine.Class<PostProfile>("PostProfile");
  engine.Class<PostVolume>("PostVolume")
      .Variable("profile", &PostVolume::profile)
      .Variable("weight", &PostVolume::weight)
      .Variable("priority", &PostVolume::priority);
  engine.Class<Projector>("Projector")
      .Variable("material", &Projector::material)
      .Variable("orthographicSize", &Projector::orthographicSize);
}

void BindSettings(LuaModule& engine) {
  // The settings are members of an object, so a script goes through `current` first, as in
  // `RenderSettings.current.fog = true`. The lambda calls Current on every read, and Unowned wraps
  // the result because the object belongs to the engine and not to the script.
  auto environment = engine.Class<RenderSettings>("RenderSettings");
  environment.Enum<RenderSettings::FogMode>("FogMode");
  environment.ReadOnly("current", [] { return Unowned(RenderSettings::Current()); })
      .Variable("sun", &RenderSettings::sun)
      .Variable("skybox", &RenderSettings::skybox)
      .Variable("ambientSky", &RenderSettings::ambientSky)
      .Variable("ambientGround", &RenderSettings::ambientGround)
      .Variable("reflectionIntensity", &RenderSettings::reflectionIntensity)
      .Variable("fog", &RenderSettings::fog)
      .Variable("fogMode", &RenderSettings::fogMode)
      .Variable("fogColor", &RenderSettings::fogColor)
      .Variable("fogStart", &RenderSettings::fogStart)
      .Variable("fogEnd", &RenderSettings::fogEnd)
      .Variable("fogDensity", &RenderSettings::fogDensity);

  // This is a module, so its values are read and written without an object, unlike RenderSettings
  // above. The names for `skinWeights` values come from the SkinWeights enumeration, which is
  // bound only once a script requires it.
  engine.Module("QualitySettings")
      .Variable("skinWeights", &QualitySettings::skinWeights)
      .Variable("vSyncCount", &QualitySettings::vSyncCount)
      .Variable("lodBias", &QualitySettings::lodBias)
      .Variable("maximumLodLevel", &QualitySettings::maximumLodLevel)
      .Variable("droppedMipLevels", &QualitySettings::droppedMipLevels);
  // Adds to the `Graphics` module that gfx_asset_bindings.cpp also fills with `Blit` and
  // `TakeScreenshot`. The lambdas query the device at each read, so `drawCalls` gives the
  // counter's value at that moment and nothing is cached when the binding runs.
  engine.Module("Graphics")
      .ReadOnly("deviceName", [] { return GraphicsDevice::GetCapabilities().name; })
      .ReadOnly("maxTextureSize", [] { return GraphicsDevice::GetCapabilities().maxTextureSize; })
      .ReadOnly("drawCalls", [] { return GraphicsDevice::GetCounters().drawCalls; });
}

// MeshRenderer and SkinWeights are left out on purpose: deferred_classes.cpp preloads them, and
// calling their binders here as well would bind them up front.
const EngineBinding binding([](LuaModule& lua) {
  LuaModule engine = lua.Module("Engine");
  BindCamera(engine);
  BindRenderers(engine);
  BindLights(engine);
  BindSettings(engine);
});

}  // namespace

// Needs external linkage, because deferred_classes.cpp takes its address through the declaration
// in deferred_classes.h. It runs when a script requires `Engine.MeshRenderer` or first meets such
// an object.
void BindMeshRenderer(LuaModule& engine) { engine.Class<MeshRenderer>("MeshRenderer"); }

// An enumeration value is not an engine object, so meeting one does not trigger this binder; a
// script has to require `Engine.SkinWeights` before using the names.
void BindSkinWeights(LuaModule& engine) { engine.Enum<SkinWeights>("SkinWeights"); }

}  // namespace tavrine
