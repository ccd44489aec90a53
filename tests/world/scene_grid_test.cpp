/*
 * Tests an editable grid of cells through a minimal subclass whose cells carry the order in which
 * they were made, so that a kept cell can be told from a new one. Cells are stored row by row,
 * with rows running along x and columns along z, half a unit apiece. They are drawn in segments of
 * at most 64 by 64 cells, each with one mesh of quads and one of outlines below the grid root. The
 * tests initialize the grid, change it, and read cells and meshes back.
 */
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/shading/shader.h"
#include "engine/physics/collider.h"
#include "engine/scene/declaration.h"
#include "support/engine/engine_test.h"
#include "world/editor/abstract_scene_grid.h"

namespace tavrine {

class NumberedCell : public AbstractSceneCell {
 public:
  int number = 0;
};

/// The least that a scene tool adds: the cells' type and their storage.
class NumberedGrid : public AbstractSceneGrid {
  TAVRINE_OBJECT(NumberedGrid, AbstractSceneGrid)
 public:
  const std::vector<SceneCell>& GetCells() const override { return cells; }
  void SetCells(std::vector<SceneCell> value) override { cells = std::move(value); }
  SceneCell CreateCell() override {
    const auto cell = std::make_shared<NumberedCell>();
    // Counting up before storing gives the first cell 1, which leaves 0 free for Number to report
    // a missing cell.
    cell->number = ++made;
    return cell;
  }

  std::vector<SceneCell> cells;
  int made = 0;
};

TAVRINE_DEFINE(NumberedGrid, "Test.NumberedGrid") {}

namespace {

class SceneGridTest : public EngineTest {
 protected:
  SceneGridTest() {
    // The texts pass through Format, so a brace meant for the shader is doubled and only {0} is
    // replaced. The vector holds the shaders for as long as the fixture lives.
    for (const std::string_view name : {"Tavrine/Editor/GridCell", "Tavrine/Editor/GridOutline"}) {
      shaders.push_back(Shader::FromText(Format(R"(@shader "{0}"
@pass "Draw"
@vertex
void main() {{ gl_Position = ObjectToClip(in_Position); }}
@fragment
void main() {{ fragColor = vec4(1.0); }})",
                                                name)));
    }
    grid = SceneObject::Create("Grid")->AddComponent<NumberedGrid>();
  }

  static int Number(const SceneCell& cell) { return cell ? static_cast<const NumberedCell&>(*cell).number : 0; }
  // Gives null when the root has no child of that name, which lets a test assert that a segment
  // does not exist.
  Ref<Mesh> SegmentMesh(std::string_view name) const {
    const Ref<Transform> part = grid->GetGridRoot()->GetTransform()->Find(name);
    return part ? part->GetSceneObject()->GetComponent<MeshFilter>()->GetMesh() : nullptr;
  }

  std::vector<Ref<Shader>> shaders;
  Ref<NumberedGrid> grid;
};

TEST_F(SceneGridTest, ANewGridMakesItsCellsAndOneSegmentOfQuadsAndOutlines) {
  grid->Initialize();
  EXPECT_EQ(grid->Row(), 32);
  EXPECT_EQ(grid->cells.size(), 32u * 32u);
  const Ref<Transform> root = grid->GetGridRoot()->GetTransform();
  ASSERT_EQ(root->GetParent(), grid->GetTransform());
  ASSERT_EQ(root->GetChildCount(), 2);
  EXPECT_EQ(root->GetChild(0)->GetSceneObject()->GetTag(), "EditorOnly");
  EXPECT_TRUE(root->GetChild(0)->GetSceneObject()->GetComponent<MeshCollider>());
  EXPECT_FALSE(root->GetChild(1)->GetSceneObject()->GetComponent<MeshCollider>());

  const MeshData& quads = SegmentMesh("GridCell: 0-0")->GetData();
  const MeshData& lines = SegmentMesh("GridOutline: 0-0")->GetData();
  ASSERT_EQ(quads.positions.size(), 32u * 32u * 4);
  // Cell (1, 1) has index 1 * 32 + 1 = 33 and four vertices, in the order left top, right top,
  // right bottom, left bottom. At half a unit per cell its far corner lies at 2 * 0.5 = 1 on both
  // axes.
  EXPECT_EQ(quads.positions[4 * 33 + 2], Vector3(1, 0, 1)) << "cell (1, 1) ends at its right bottom corner";
  EXPECT_EQ(std::vector(quads.indices.begin(), quads.indices.begin() + 6), std::vector<uint32_t>({2, 1, 0, 0, 3, 2}));
  EXPECT_EQ(quads.colors[77], Color32(128, 128, 128, 255));
  // Four edges with two ends each make eight indices a cell, since lines share no index the way a
  // strip would.
  EXPECT_EQ(lines.indices.size(), 32u * 32u * 8);
  EXPECT_EQ(SegmentMesh("GridOutline: 0-0")->GetSubMesh(0).topology, MeshData::Topology::Lines);

  // A second Initialize keeps what there is.
  const Ref<Mesh> kept = SegmentMesh("GridCell: 0-0");
  grid->Initialize();
  EXPECT_EQ(SegmentMesh("GridCell: 0-0"), kept);
  EXPECT_EQ(grid->GetCell(-1, 0), nullptr);
  EXPECT_EQ(grid->GetCell(32, 0), nullptr);
  // Index 1 * 32 + 2 = 34, and numbers start at 1. The second Initialize has made no new cell in
  // its place.
  EXPECT_EQ(Number(grid->GetCell(1, 2)), 35);
}

TEST_F(SceneGridTest, SegmentsSplitAt64AndResizingKeepsCellsInTheirPlace) {
  grid->Initialize();
  // 65 rows need two segments, of 64 rows and of 1, while 64 columns just fit into one. Two
  // segments with two meshes each give the four children.
  grid->Resize(65, 64);
  EXPECT_EQ(Number(grid->GetCell(31, 31)), 32 * 32) << "kept";
  EXPECT_EQ(grid->GetGridRoot()->GetTransform()->GetChildCount(), 4);
  EXPECT_EQ(SegmentMesh("GridCell: 1-0")->GetVertexCount(), 64 * 4) << "one row";
  EXPECT_FALSE(SegmentMesh("GridCell: 0-1"));

  // A child of the grid that is not part of it: it must stay where it is in the world when the
  // grid's own origin moves.
  const Ref<SceneObject> marker = SceneObject::Create("Marker");
  marker->GetTransform()->SetParent(grid->GetTransform());
  marker->GetTransform()->SetPosition({7, 0, 7});
  grid->Resize(4, 4);
  const int corner = Number(grid->GetCell(0, 0)), next = Number(grid->GetCell(0, 1));
  // The first argument adds rows before row 0. Old cell (0, 0) becomes (2, 0), and the origin
  // moves by 2 * 0.5 back along x, so that kept cells stay in place in the world.
  grid->Resize(2, 0, 0, 0);
  EXPECT_EQ(grid->Row(), 6);
  EXPECT_EQ(Number(grid->GetCell(2, 0)), corner);
  EXPECT_EQ(grid->GetTransform()->GetPosition(), Vector3(-1, 0, 0));
  EXPECT_EQ(marker->GetTransform()->GetPosition(), Vector3(7, 0, 7));
  // Negative counts take away: the two added rows go, and with them the first column, so the
  // origin returns to x = 0 and advances half a unit along z.
  grid->Resize(-2, -1, 0, 0);
  EXPECT_EQ(Number(grid->GetCell(0, 0)), next) << "rows and a column taken away";
  EXPECT_EQ(grid->Column(), 3);
  EXPECT_EQ(grid->GetTransform()->GetPosition(), Vector3(0, 0, 0.5f));

  TakeErrors();
  // Nine is more than the grid has along either axis, so the call is refused whole, with one
  // error.
  grid->Resize(0, 0, -9, 0);
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(TakeErrors().size(), 1u);
}

TEST_F(SceneGridTest, StoredCellsFewerThanTheSizeAreKeptAndTheRestMade) {
  grid->row = grid->column = 2;
  // A braced list is evaluated from left to right, so the stored cells are numbered 1, 2 and 3 in
  // order.
  grid->cells = {grid->CreateCell(), grid->CreateCell(), grid->CreateCell()};
  grid->Initialize();
  ASSERT_EQ(grid->cells.size(), 4u);
  EXPECT_EQ(Number(grid->GetCell(1, 0)), 3) << "kept";
  EXPECT_EQ(Number(grid->GetCell(1, 1)), 4) << "made";
}

TEST_F(SceneGridTest, CornersFitTheHighestGroundAndColoursAndHeightsReachTheMeshes) {
  const Ref<SceneObject> ground = SceneObject::Create("Ground");
  ground->SetLayer(8);
  ground->AddComponent<BoxCollider>()->SetSize({1, 2, 40});
  ground->GetTransform()->SetPosition({0.5f, 0, 0});
  grid->GetTransform()->SetPosition({0, 0.25f, 0});
  // A height in the world, used where no ground is found. Cells store heights relative to the
  // grid, which stands at 0.25: the box top at 1 becomes 0.75, and -3 becomes -3.25.
  grid->baseHeight = -3;
  grid->Initialize();
  grid->FitToGround();
  // The box covers x from 0 to 1: rows 0 and 1, and the left corners of row 2.
  const SceneCell inside = grid->GetCell(1, 4), edge = grid->GetCell(2, 4);
  EXPECT_EQ(inside->heightRB, 0.75f);
  EXPECT_EQ(edge->heightLT, 0.75f);
  EXPECT_EQ(edge->heightRT, -3.25f);
  EXPECT_EQ(SegmentMesh("GridCell: 0-0")->GetData().positions[4 * (2 * 32 + 4) + 1].y, -3.25f);

  // Components are clamped to 0..1 and then rounded to bytes: 0.5 gives 128, 2 gives 255 and -1
  // gives 0.
  grid->FillGridColor(
      [](const SceneCell& cell) { return cell->heightLT > 0 ? Color(0.5f, 2, -1, 1) : Color(0, 0, 1, 1); });
  const auto colorOf = [&](int r, int c) { return SegmentMesh("GridCell: 0-0")->GetData().colors[4 * (r * 32 + c)]; };
  EXPECT_EQ(colorOf(1, 4), Color32(128, 255, 0, 255));
  EXPECT_EQ(colorOf(9, 9), Color32(0, 0, 255, 255));

  grid->Resize(70, 70);
  // Segment 1-1 starts at row 64 and column 64 and is 6 columns wide. Cell (66, 65) is therefore
  // its cell 2 * 6 + 1 = 13, whose vertices start at 52.
  grid->SetCellColor(66, 65, {1, 2, 3, 4});
  const MeshData& corner = SegmentMesh("GridCell: 1-1")->GetData();
  EXPECT_EQ(corner.colors[4 * (2 * 6 + 1) + 3], Color32(1, 2, 3, 4));
  grid->GetCell(66, 65)->heightRB = 9;
  // Writing the cell's height alone leaves the meshes as they are; this call carries it into both
  // the quads and the outlines.
  grid->UpdateCellHeight(66, 65);
  EXPECT_EQ(corner.positions[4 * (2 * 6 + 1) + 2].y, 9);
  EXPECT_EQ(SegmentMesh("GridOutline: 1-1")->GetData().positions[4 * (2 * 6 + 1) + 2].y, 9);

  // Outside the grid nothing changes.
  TakeErrors();
  // A copy, because corner refers to the live mesh data and would change along with it.
  const std::vector<Color32> before = corner.colors;
  grid->SetCellColor(70, 0, {9, 9, 9, 9});
  grid->SetCellColor(0, -1, {9, 9, 9, 9});
  grid->UpdateCellHeight(-1, 5);
  EXPECT_EQ(SegmentMesh("GridCell: 1-1")->GetData().colors, before);
  EXPECT_EQ(TakeErrors().size(), 3u);
}

}  // namespace
}  // namespace tavrine
