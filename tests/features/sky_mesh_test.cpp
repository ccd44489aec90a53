#include "features/sky/qv_create_mesh.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre, testing::HasSubstr;

class SkyMeshTest : public EngineTest {};

struct Counts {
  int subdivisions, vertices, triangles;
};

TEST_F(SkyMeshTest, CountsFollowTheSubdivisions) {
  // Vertices and triangles of the octahedron, then the vertices with every seam corner repeated.
  const Counts kCases[] = {{0, 61, 8}, {1, 219, 32}, {2, 463, 128}, {3, 1047, 512}};
  for (const Counts& counts : kCases) {
    const Ref<Mesh> mesh = QVCreateMesh::Create("Sun", counts.subdivisions, UVMode::Sphere);
    EXPECT_EQ(mesh->GetName(), "SunSphere");
    EXPECT_EQ(mesh->GetVertexCount(), counts.vertices) << counts.subdivisions;
    EXPECT_EQ(mesh->GetData().indices.size(), 3u * counts.triangles) << counts.subdivisions;
  }
}

TEST_F(SkyMeshTest, SubdivisionsOutsideTheRangeAreClamped) {
  EXPECT_EQ(QVCreateMesh::Create("Sky", -3, UVMode::Dome)->GetVertexCount(), 61);
  EXPECT_THAT(TakeLog(LogLevel::Warning), ElementsAre(HasSubstr("increased to minimum, which is 0.")));
  EXPECT_EQ(QVCreateMesh::Create("Sky", 9, UVMode::Dome)->GetData().indices.size(), 24u * 64 * 64);
  EXPECT_THAT(TakeLog(LogLevel::Warning), ElementsAre(HasSubstr("decreased to maximum, which is 6.")));
}

TEST_F(SkyMeshTest, EveryModeGivesAClosedUnitSphereWithoutWrappedTriangles) {
  for (int mode = 0; mode <= 7; ++mode) {
    const auto uvMode = static_cast<UVMode>(mode);
    const Ref<Mesh> mesh = QVCreateMesh::Create("Sky", 2, uvMode);
    const MeshData& data = mesh->GetData();
    const std::string name = mesh->GetName();
    for (size_t i = 0; i < data.positions.size(); ++i) {
      ASSERT_NEAR(glm::length(data.positions[i]), 1, 1e-5f) << name;
      ASSERT_GT(glm::dot(Normalized(data.normals[i]), data.positions[i]), 0.999f) << name;
      ASSERT_TRUE(data.uv0[i].x >= 0 && data.uv0[i].x <= 1 && data.uv0[i].y >= 0 && data.uv0[i].y <= 1) << name;
    }
    for (size_t t = 0; t < data.indices.size(); t += 3) {
      const uint32_t corners[] = {data.indices[t], data.indices[t + 1], data.indices[t + 2]};
      const Vector3 a = data.positions[corners[0]], b = data.positions[corners[1]], c = data.positions[corners[2]];
      // All faces turn the same way: clockwise seen from outside, which is the front.
      ASSERT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0) << name << " triangle " << t / 3;
      // A triangle that crossed a seam would span most of the texture. The plain dome squeezes its lower half into
      // the rim, and the full fish eye its back half, so only the other half counts there.
      const bool squeezed = (uvMode == UVMode::Dome && std::min({a.y, b.y, c.y}) <= 0) ||
                            (uvMode == UVMode::FishEye360 && std::min({a.z, b.z, c.z}) < 0);
      for (int j = 0; j < 3 && !squeezed; ++j) {
        const Vector4 from = data.uv0[corners[j]], to = data.uv0[corners[(j + 1) % 3]];
        ASSERT_LT(glm::length(Vector2(from - to)), 0.5f) << name << " triangle " << t / 3;
      }
    }
  }
}

TEST_F(SkyMeshTest, SeamCornersTakeTheirOwnSideOfTheTexture) {
  const MeshData& data = QVCreateMesh::Create("Sun", 1, UVMode::Sphere)->GetData();
  const Vector3 onSeam = Normalized(Vector3(0, -0.5f, 0.5f));
  bool sawPlus = false, sawMinus = false;
  for (uint32_t index : data.indices) {
    if (!Approximately(data.positions[index], onSeam)) continue;
    const float x = data.normals[index].x, u = data.uv0[index].x;
    EXPECT_NE(x, 0);
    if (x > 0) {
      sawPlus = true;
      EXPECT_GT(u, 0.99f);
    } else {
      sawMinus = true;
      EXPECT_LT(u, 0.01f);
    }
  }
  EXPECT_TRUE(sawPlus && sawMinus);
}

TEST_F(SkyMeshTest, AnUnknownModeIsRefused) {
  try {
    QVCreateMesh::Create("Sky", 1, static_cast<UVMode>(8));
    FAIL();
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), "Invalid uv mode: 8");
  }
}

}  // namespace
}  // namespace tavrine
