#include "engine/gfx/device/graphics_device.h"
#include "support/gpu_test.h"

namespace tavrine {
namespace {

constexpr Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);

using SceneDrawing = GpuTest;

TEST_F(SceneDrawing, DepthDecidesAmongOpaquesAndTransparentsBlendFromFarToNear) {
  AddCamera(kBlue);
  AddMesh(Mesh::GetQuad(), MakeMaterial(kWhite.WithAlpha(0.5f)), {0.5f, 0.5f, -2}, Vector3(0.5f));
  AddMesh(Mesh::GetQuad(), MakeMaterial(kBlack.WithAlpha(0.5f)), {0.5f, 0.5f, -1}, Vector3(0.5f));
  AddMesh(Mesh::GetQuad(), MakeMaterial(kGreen), {0.5f, 0.5f, 0});
  AddMesh(Mesh::GetCube(), MakeMaterial(kRed), {0, 0, 1});
  RunFrames();
  EXPECT_THAT(Pixel(2, 2), IsColor(kBlue));
  EXPECT_THAT(Pixel(20, 20), IsColor(kRed));
  EXPECT_THAT(Pixel(35, 35), IsColor(kGreen));
  EXPECT_THAT(Pixel(50, 50), IsColor({0.5f, 0.75f, 0.5f}));
  EXPECT_EQ(GraphicsDevice::GetCounters().drawCalls, 4);
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

}  // namespace
}  // namespace tavrine
