/*
 * Adds an OpenGL screen to the engine test, with helpers for the least scene that shows something:
 * a camera, a material and a mesh. Render runs a frame before it reads the screen, while Pixel and
 * SaveScreenshot read what is already there. The error count and the screen size are global, so
 * the constructor notes them and the destructor compares the one and restores the other.
 */
#include "support/engine/gpu_test.h"

#include "engine/app/window.h"
#include "engine/base/application.h"
#include "engine/gfx/device/graphics_device.h"

namespace tavrine {
namespace {

// The largest difference of the three channels decides: with a tolerance of 3, (103, 50, 0) is
// near (100, 50, 0) and (104, 50, 0) is not.
MATCHER_P2(IsNear, expected, tolerance, "is near " + testing::PrintToString(expected)) {
  return std::max({std::abs(arg.r - expected.r), std::abs(arg.g - expected.g), std::abs(arg.b - expected.b)}) <=
         tolerance;
}

}  // namespace

// Both values are read before the screen opens, so errors from opening it count against this test.
GpuTest::GpuTest() : errorsBefore_(GraphicsDevice::GetErrorCount()), screenBefore_(Screen::width, Screen::height) {
  SetScreenSize(64, 64);
}

GpuTest::~GpuTest() {
  // Runs before the base destructor shuts the frame loop down, so errors during that shutdown are
  // not in this comparison.
  EXPECT_EQ(GraphicsDevice::GetErrorCount(), errorsBefore_) << "OpenGL reported errors";
  Screen::width = screenBefore_.x;
  Screen::height = screenBefore_.y;
}

void GpuTest::SetScreenSize(int width, int height) {
  // Only the variable's presence matters: even "0" or an empty value gives a window.
  Window::Open({width, height, !std::getenv("TAVRINE_TEST_WINDOW"), true});
}

Bitmap GpuTest::Render() {
  RunFrames();
  return Graphics::TakeScreenshot();
}

Color32 GpuTest::Pixel(int x, int y) { return Color32(Graphics::GetBackBuffer()->ReadPixel(x, y)); }

void GpuTest::SaveScreenshot(const Path& path) { WriteFile(path, Graphics::TakeScreenshot().EncodePng()); }

Ref<Camera> GpuTest::AddCamera(const Color& background) {
  const auto object = SceneObject::Create("Camera");
  object->SetTag("MainCamera");
  object->GetTransform()->SetPosition({0, 0, -10});
  const auto camera = object->AddComponent<Camera>();
  camera->orthographic = true;
  // Half the height of the view, so 64 pixels show 2 units, 32 to each. A point at (0.5, 0) lands
  // at pixel x = 32 + 16 = 48.
  camera->orthographicSize = 1;
  camera->clearMode = Camera::ClearMode::Color;
  camera->backgroundColor = background;
  return camera;
}

Ref<Material> GpuTest::MakeMaterial(const Color& color) {
  const auto material = Material::Create(Shader::Find("Engine/Unlit"));
  material->SetColor("_Color", color);
  // An opaque colour keeps the shader's own settings. Below an alpha of 1 the colour is mixed with
  // what is behind it, a quarter and three quarters at 0.25, and depth is not written, so the
  // surface does not hide what is drawn after it.
  if (color.a >= 1) return material;
  material->SetInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
  material->SetInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
  material->SetInt("_ZWrite", 0);
  material->SetRenderQueue(RenderQueue::kTransparent);
  return material;
}

Ref<MeshRenderer> GpuTest::AddMesh(Ref<Mesh> mesh, Ref<Material> material, const Vector3& position,
                                   const Vector3& scale) {
  const auto object = SceneObject::Create("Mesh");
  object->GetTransform()->SetLocalPose(position, {}, scale);
  object->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
  const auto renderer = object->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(std::move(material));
  return renderer;
}

// Converts to whole steps first, and 0.5 falls between two of them at 127.5, so an exact
// comparison could fail by rounding alone.
testing::Matcher<Color32> IsColor(const Color& expected, int tolerance) { return IsNear(Color32(expected), tolerance); }

// GoogleTest finds this through the argument's namespace, so it must stay in that of Color32.
void PrintTo(const Color32& color, std::ostream* out) {
  *out << Format("({0}, {1}, {2}, {3})", int{color.r}, int{color.g}, int{color.b}, int{color.a});
}

}  // namespace tavrine
