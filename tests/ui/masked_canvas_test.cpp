/*
 * Checks by pixel that a canvas drawn by a UI camera lands over the main camera's scene and that
 * its mask still clips there, at full and at half UI camera resolution.
 */
#include "engine/gfx/resources/mesh.h"
#include "render/pipeline/kel_render_pipeline_asset.h"
#include "support/client/canvas_test.h"
#include "support/client/pipeline_test.h"
#include "ui/toolkit/masks/mask.h"

namespace tavrine {
namespace {

const Color kRed(1, 0, 0), kGreen(0, 1, 0);

/// The main camera sees -1 to 1 each way and the scene's depths from z = -10 on.
class MaskedCanvas : public PipelineTest {
 protected:
  MaskedCanvas() {
    camera->nearClip = 0;
    camera->farClip = 20;
  }
  Color32 Left() { return Pixel(16, 32); }
  Color32 Right() { return Pixel(48, 32); }

  Ref<Camera> camera = AddCamera();
};

TEST_F(MaskedCanvas, TheUICameraDrawsMaskedCanvasesOverTheScene) {
  AddMesh(Mesh::GetQuad(), MakeUnlit(kRed), {0, 0, -9}, {2, 2, 1});
  const Ref<Canvas> canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
  canvas->GetSceneObject()->SetLayer(Layers::NameToLayer("UI"));
  canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(AddUICamera());
  const Ref<Image> window = AddAt<Image>(canvas, {0, 0, 32, 64});
  window->GetSceneObject()->AddComponent<Mask>();
  // The image is 64 wide but its mask only 32, so Left at x 16 must be green while Right at x 48
  // must show the red quad, which fills the view behind.
  AddAt<Image>(window, {0, 0, 64, 64})->SetColor(kGreen);
  for (const RtDimensionSize size : {RtDimensionSize::Full, RtDimensionSize::Percent50}) {
    asset->quality.uiCameraResolution = size;
    Render();
    EXPECT_THAT(Left(), IsColor(kGreen));
    EXPECT_THAT(Right(), IsColor(kRed));
  }
}

}  // namespace
}  // namespace tavrine
