/*
 * Builds shaders, materials and a render pipeline from short snippets, so a test can state just
 * the part it checks. The two-argument MaterialOf wraps an expression in a pass and hands it to
 * the other overload, which adds the vertex stage. A script given to Install goes from the asset
 * into the pipeline and runs once per camera, between BeginCamera and EndCamera.
 */
#pragma once

#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/drawing/render_context.h"
#include "engine/gfx/drawing/settings.h"
#include "support/engine/gpu_test.h"

namespace tavrine {

inline constexpr Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);

/// A shader whose passes share a plain vertex stage that gives `uv` and `world`.
inline Ref<Material> MaterialOf(std::string_view passes) {
  return Material::Create(Shader::FromText(R"(@shader "Test/Shader"
      @common
      varying vec2 uv;
      varying vec3 world;
      @vertex
      void main() { uv = in_Uv0.xy; world = ObjectToWorld(in_Position); gl_Position = ObjectToClip(in_Position); }
      )" + std::string(passes)));
}

/// One pass that draws the value of `expression`.
inline Ref<Material> MaterialOf(std::string_view declarations, std::string_view expression) {
  // Doubled braces survive Format as single ones; `expression` must be something vec4() accepts.
  return MaterialOf(
      Format("@pass\n@fragment\n{0}\nvoid main() {{ fragColor = vec4({1}); }}", declarations, expression));
}

/// A pipeline that is whatever function a test gives it.
class ScriptedPipelineAsset : public RenderPipelineAsset {
 public:
  using Script = Callback<void(RenderContext&, Camera&)>;

  static Ref<ScriptedPipelineAsset> Install(Script script) {
    const auto asset = New<ScriptedPipelineAsset>();
    asset->script = std::move(script);
    Graphics::SetPipelineAsset(asset);
    return asset;
  }

  // The pipeline holds its own script, so a later change to the asset's reaches only pipelines
  // created after it.
  std::unique_ptr<RenderPipeline> CreatePipeline() override { return std::make_unique<Pipeline>(script); }

  Script script;

 private:
  struct Pipeline : RenderPipeline {
    explicit Pipeline(Script from) : script(std::move(from)) {}

    void Render(RenderContext& context, std::span<const Ref<Camera>> cameras) override {
      for (const Ref<Camera>& camera : cameras) {
        context.BeginCamera(*camera);
        script(context, *camera);
        context.EndCamera();
      }
    }

    Script script;
  };
};

}  // namespace tavrine
