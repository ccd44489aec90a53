#pragma once

#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/drawing/graphics.h"
#include "support/engine/engine_test.h"

namespace tavrine {

/// An engine that draws, without a display, on a screen of 64 by 64 pixels. Any OpenGL error fails the test. With
/// TAVRINE_TEST_WINDOW in the environment, the screen is a window.
class GpuTest : public EngineTest {
 protected:
  GpuTest();
  ~GpuTest() override;

  static void SetScreenSize(int width, int height);
  /// Runs one frame and returns the screen.
  Bitmap Render();
  /// Of the screen as it is, from the bottom left.
  static Color32 Pixel(int x, int y);
  static void SaveScreenshot(const Path& path);

  /// The main camera, at z = -10. It is orthographic and sees -1 to 1 on a square screen.
  static Ref<Camera> AddCamera(const Color& background = kBlack);
  /// Unlit, and transparent when the colour is.
  static Ref<Material> MakeMaterial(const Color& color);
  static Ref<MeshRenderer> AddMesh(Ref<Mesh> mesh, Ref<Material> material, const Vector3& position = {},
                                   const Vector3& scale = Vector3(1));

 private:
  int errorsBefore_;
  Vector2Int screenBefore_;
};

/// Compares red, green and blue; the tolerance is in steps of 1/255.
testing::Matcher<Color32> IsColor(const Color& expected, int tolerance = 3);
void PrintTo(const Color32& color, std::ostream* out);

}  // namespace tavrine
