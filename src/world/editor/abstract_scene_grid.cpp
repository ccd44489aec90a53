/*
 * Keeps an editable grid of cells and draws it as segment meshes. Both Resize overloads refit the
 * cell array and then call UpdateMesh, which rebuilds the segments from it. After that,
 * SetCellColor, FillGridColor and UpdateCellHeight patch vertices in place, finding them through
 * Locate. This works only while row, column and the segment size are those the meshes were built
 * with, so changing them directly calls for UpdateMesh. While segments_ holds no value nothing is
 * built yet, and the patching methods build first.
 */
#include "world/editor/abstract_scene_grid.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/shading/material.h"
#include "engine/gfx/shading/shader.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

constexpr std::string_view kRootName = "SceneGridRoot", kEditorOnly = "EditorOnly";
constexpr std::string_view kCellShader = "Tavrine/Editor/GridCell", kOutlineShader = "Tavrine/Editor/GridOutline";
const Color32 kCellGrey{128, 128, 128, 255};
constexpr float kRayHeight = 10000, kRayLength = 100000;

// Rounds up so that a partly filled segment counts: 65 columns at 64 a segment give (65 + 63) / 64
// = 2.
int CeilDivide(int count, int size) { return count <= 0 ? 0 : (count + size - 1) / size; }

uint8_t ToByte(float channel) { return static_cast<uint8_t>(std::nearbyint(Clamp01(channel) * 255)); }

Color32 ToColor32(const Color& color) { return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)}; }

}  // namespace

TAVRINE_DEFINE(AbstractSceneGrid, "Tavrine.AbstractSceneGrid") {
  type.Field("row", &Self::row).Field("column", &Self::column).Field("cellSize", &Self::cellSize);
  type.Field("baseHeight", &Self::baseHeight).Field("groundMask", &Self::groundMask).Field("editing", &Self::editing);
}

Ref<SceneObject> AbstractSceneGrid::GetGridRoot() const {
  return gridRoot_ ? gridRoot_->GetSceneObject() : Ref<SceneObject>();
}

void AbstractSceneGrid::Initialize() {
  // Sizes of 0 become 32 only in here, when there are no cells or their number does not match the
  // stored size. ResizeData then keeps the cells that fit and creates the rest.
  if (GetCells().empty() || GetCells().size() != static_cast<size_t>(row) * static_cast<size_t>(column)) {
    if (row == 0) row = 32;
    if (column == 0) column = 32;
    ResizeData(row, column);
  }
  EnsureRoot();
  if (!segments_) UpdateMesh();
  SetGridVisible(editing);
}

// Looks for a root already under this object before making one, so repeated calls do not pile up
// roots. Its local transform is reset each time because cell positions are relative to the grid
// object, while the segments hang below the root.
void AbstractSceneGrid::EnsureRoot() {
  if (!gridRoot_) {
    gridRoot_ = GetTransform()->Find(kRootName);
    if (gridRoot_ && gridRoot_->GetParent() != GetTransform()) gridRoot_ = nullptr;
  }
  if (!gridRoot_) {
    gridRoot_ = SceneObject::Create(kRootName)->GetTransform();
    gridRoot_->SetParent(GetTransform(), false);
  }
  gridRoot_->SetLocalPosition({});
  gridRoot_->SetLocalRotation({});
  gridRoot_->SetLocalScale(Vector3(1));
}

void AbstractSceneGrid::ResizeData(int newRow, int newColumn, int rowsBefore, int columnsBefore) {
  const std::vector<SceneCell>& old = GetCells();
  std::vector<SceneCell> cells;
  cells.reserve(static_cast<size_t>(newRow) * static_cast<size_t>(newColumn));
  for (int i = 0; i < newRow; ++i) {
    for (int j = 0; j < newColumn; ++j) {
      // When a 2 x 3 grid gets one row before, new cell (1, 2) comes from old (0, 2) at index 2 +
      // 0 * 3 = 2. New row 0 maps to old row -1, which IsInside rejects, so it gets fresh cells.
      const int oldRow = i - rowsBefore, oldColumn = j - columnsBefore;
      // Stored cells may be fewer than the stored size says.
      const size_t index = static_cast<size_t>(oldColumn) + static_cast<size_t>(oldRow) * static_cast<size_t>(column);
      const bool kept = IsInside(oldRow, oldColumn) && index < old.size();
      cells.push_back(kept ? old[index] : CreateCell());
    }
  }
  // The array and the size change only after the loop: `old` refers to the grid's own array, and
  // IsInside and the index need the old row and column.
  SetCells(std::move(cells));
  row = newRow;
  column = newColumn;
}

void AbstractSceneGrid::Resize(int newRow, int newColumn) {
  if (newRow < 0 || newColumn < 0) return Log::Error(Format("A grid cannot have {0} x {1} cells", newRow, newColumn));
  ResizeData(newRow, newColumn);
  UpdateMesh();
}

void AbstractSceneGrid::Resize(int offsetX, int offsetY, int offsetR, int offsetC) {
  const int newRow = row + offsetX + offsetR, newColumn = column + offsetY + offsetC;
  if (newRow < 0 || newColumn < 0) return Log::Error(Format("A grid cannot have {0} x {1} cells", newRow, newColumn));
  if (offsetX != 0 || offsetY != 0) {
    // Only the grid moves; what hangs below it stays where it is in the world.
    std::vector<Ref<Transform>> children;
    // The children are listed first, since detaching them changes the list being walked. The root
    // is left out so that it moves with the grid.
    for (Transform* child : GetTransform()->GetChildren()) {
      if (child != gridRoot_.Get()) children.emplace_back(child);
    }
    for (const Ref<Transform>& child : children) child->SetParent(nullptr, true);
    // With cellSize.x 0.5, two rows added before move the object by -1 along x. Old cell (0, 0) is
    // now (2, 0), at 2 * 0.5 - 1 = 0, where it was.
    GetTransform()->SetPosition(GetTransform()->GetPosition() +
                                Vector3(-cellSize.x * offsetX, 0, -cellSize.y * offsetY));
    for (const Ref<Transform>& child : children) child->SetParent(GetTransform(), true);
  }
  ResizeData(newRow, newColumn, offsetX, offsetY);
  UpdateMesh();
}

SceneCell AbstractSceneGrid::GetCell(int r, int c) const {
  const std::vector<SceneCell>& cells = GetCells();
  const size_t index = static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(column);
  return IsInside(r, c) && index < cells.size() ? cells[index] : nullptr;
}

namespace {

// Falls back to cell (0, 0) and then to a flat cell, so the corner methods can read heights even
// from an empty grid. The result may refer to a cell owned by the grid's array, so do not hold it
// across SetCells.
const AbstractSceneCell& CellOrFirst(const AbstractSceneGrid& grid, int r, int c) {
  static const AbstractSceneCell flat;
  if (const SceneCell cell = grid.GetCell(r, c)) return *cell;
  const SceneCell first = grid.GetCell(0, 0);
  return first ? *first : flat;
}

}  // namespace

// LT is the corner with the lowest x and z; RT lies one cell further along x, LB one along z, RB
// both. Cell (2, 3) of size 0.5 spans x 1 to 1.5 and z 1.5 to 2.
Vector3 AbstractSceneGrid::GetCellPositionLT(int r, int c) const {
  return {cellSize.x * r, CellOrFirst(*this, r, c).heightLT, cellSize.y * c};
}
Vector3 AbstractSceneGrid::GetCellPositionRT(int r, int c) const {
  return {cellSize.x * (r + 1), CellOrFirst(*this, r, c).heightRT, cellSize.y * c};
}
Vector3 AbstractSceneGrid::GetCellPositionLB(int r, int c) const {
  return {cellSize.x * r, CellOrFirst(*this, r, c).heightLB, cellSize.y * (c + 1)};
}
Vector3 AbstractSceneGrid::GetCellPositionRB(int r, int c) const {
  return {cellSize.x * (r + 1), CellOrFirst(*this, r, c).heightRB, cellSize.y * (c + 1)};
}

void AbstractSceneGrid::FitToGround() {
  if (GetCells().empty()) return;
  const Vector3 origin = GetTransform()->GetPosition();
  for (int r = 0; r < row; ++r) {
    for (int c = 0; c < column; ++c) {
      const SceneCell cell = GetCell(r, c);
      if (!cell) continue;
      // PickHeight answers in world height, so the grid's own height is taken off: ground at 7
      // under a grid at 5 is stored as 2. The same happens to baseHeight, which is therefore a
      // world height.
      const auto at = [&](int dr, int dc) {
        return PickHeight(origin.x + cellSize.x * static_cast<float>(r + dr),
                          origin.z + cellSize.y * static_cast<float>(c + dc)) -
               origin.y;
      };
      cell->heightLT = at(0, 0);
      cell->heightRT = at(1, 0);
      cell->heightLB = at(0, 1);
      cell->heightRB = at(1, 1);
    }
  }
  UpdateMesh();
}

// Compares all hits by height, so their order does not matter. The ray starts at 10000 and is
// 100000 long, so it reaches down to -90000.
float AbstractSceneGrid::PickHeight(float x, float z) const {
  const auto hits = Physics::RaycastAll({{x, kRayHeight, z}, -kUp}, kRayLength, groundMask);
  std::optional<float> highest;
  for (const RayHit& hit : hits) {
    if (!hit.collider || hit.collider->GetTransform()->GetParent() == GetTransform()) continue;
    highest = std::max(highest.value_or(hit.point.y), hit.point.y);
  }
  return highest.value_or(baseHeight);
}

int AbstractSceneGrid::SegmentColumns() const { return CeilDivide(column, SegmentY); }

// The last segment each way is cut at the grid's edge: with 100 rows, segment 1 starts at row 64
// and has min(128, 100) - 64 = 36.
AbstractSceneGrid::Span AbstractSceneGrid::GetSpan(int sx, int sy) const {
  const int firstRow = sx * SegmentX, firstColumn = sy * SegmentY;
  return {firstRow, std::min(firstRow + SegmentX, row) - firstRow, firstColumn,
          std::min(firstColumn + SegmentY, column) - firstColumn};
}

// Destroys meshes and materials only; UpdateMesh removes the scene objects that use them
// beforehand. Taking the list out first leaves segments_ marked as not built.
void AbstractSceneGrid::DestroySegments() {
  if (!segments_) return;
  const std::vector<Segment> old = *std::exchange(segments_, std::nullopt);
  for (const Segment& segment : old) {
    if (segment.cells) DestroyImmediate(segment.cells);
    if (segment.outline) DestroyImmediate(segment.outline);
    for (const Ref<Material>& material : segment.materials) {
      if (material) DestroyImmediate(material);
    }
  }
}

void AbstractSceneGrid::UpdateMesh() {
  EnsureRoot();
  while (gridRoot_->GetChildCount() > 0) DestroyImmediate(gridRoot_->GetChild(0)->GetSceneObject());
  DestroySegments();
  const int segmentRows = CeilDivide(row, SegmentX), segmentColumns = SegmentColumns();
  // The slots must exist before BuildSegment fills them by index. A grid of 100 x 65 cells gets 2
  // x 2.
  segments_.emplace(static_cast<size_t>(segmentRows) * static_cast<size_t>(segmentColumns));
  for (int sx = 0; sx < segmentRows; ++sx) {
    for (int sy = 0; sy < segmentColumns; ++sy) BuildSegment(sx, sy);
  }
}

void AbstractSceneGrid::BuildSegment(int sx, int sy) {
  const Span span = GetSpan(sx, sy);
  MeshData quads, lines;
  for (int r = span.firstRow; r < span.firstRow + span.rowCount; ++r) {
    for (int c = span.firstColumn; c < span.firstColumn + span.columnCount; ++c) {
      // Cells share no vertices, so each can have its own colour and heights. Locate and
      // UpdateCellHeight rely on this layout: four vertices per cell in the order LT, RT, RB, LB,
      // with columns running fastest.
      const auto first = static_cast<uint32_t>(quads.positions.size());
      for (const Vector3& corner :
           {GetCellPositionLT(r, c), GetCellPositionRT(r, c), GetCellPositionRB(r, c), GetCellPositionLB(r, c)}) {
        quads.positions.push_back(corner);
      }
      quads.indices.insert(quads.indices.end(), {first + 2, first + 1, first, first, first + 3, first + 2});
      lines.indices.insert(lines.indices.end(),
                           {first, first + 1, first + 1, first + 2, first + 2, first + 3, first + 3, first});
    }
  }
  // The colours need their full length now, because the colouring methods overwrite entries and
  // never grow the list.
  quads.colors.assign(quads.positions.size(), kCellGrey);
  // Must be copied before the quads are moved into their mesh. The equal vertex order lets one
  // index serve both meshes.
  lines.positions = quads.positions;
  lines.subMeshes = {{0, static_cast<int>(lines.indices.size()), MeshData::Topology::Lines}};

  Segment& segment = (*segments_)[static_cast<size_t>(sx * SegmentColumns() + sy)];
  const std::string suffix = Format("{0}-{1}", sx, sy);
  segment.cells = Mesh::Create(std::move(quads));
  segment.outline = Mesh::Create(std::move(lines));
  const Ref<SceneObject> cells = MakeSegmentObject("GridCell: " + suffix, kCellShader, segment.cells);
  cells->AddComponent<MeshCollider>()->SetMesh(segment.cells);
  const Ref<SceneObject> outline = MakeSegmentObject("GridOutline: " + suffix, kOutlineShader, segment.outline);
  for (const Ref<SceneObject>& object : {cells, outline}) {
    segment.materials.push_back(object->GetComponent<MeshRenderer>()->GetSharedMaterial());
  }
}

Ref<SceneObject> AbstractSceneGrid::MakeSegmentObject(std::string_view name, std::string_view shader, Ref<Mesh> mesh) {
  const Ref<SceneObject> object = SceneObject::Create(name);
  object->SetTag(kEditorOnly);
  object->GetTransform()->SetParent(gridRoot_, false);
  object->GetTransform()->SetLocalPosition({});
  mesh->SetName(name);
  object->AddComponent<MeshFilter>()->SetMesh(mesh);
  const Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
  if (const Ref<Shader> found = Shader::Find(shader)) {
    renderer->SetSharedMaterial(Material::Create(found));
  } else {
    Log::Error(Format("The grid has no shader \"{0}\"", shader));
  }
  return object;
}

// Needs built segments and a cell inside the grid. In a 100 x 100 grid, cell (70, 70) is in
// segment (1, 1), slot 1 * 2 + 1 = 3. That segment is only 36 columns wide, so the first vertex is
// 4 * (6 * 36 + 6) = 888.
std::pair<AbstractSceneGrid::Segment*, int> AbstractSceneGrid::Locate(int r, int c) {
  const int sx = r / SegmentX, sy = c / SegmentY;
  const Span span = GetSpan(sx, sy);
  Segment& segment = (*segments_)[static_cast<size_t>(sx * SegmentColumns() + sy)];
  return {&segment, 4 * ((r - span.firstRow) * span.columnCount + (c - span.firstColumn))};
}

void AbstractSceneGrid::FillGridColor(const Callback<Color(SceneCell)>& fill) {
  if (!segments_) UpdateMesh();
  for (int r = 0; r < row; ++r) {
    for (int c = 0; c < column; ++c) {
      const auto [segment, first] = Locate(r, c);
      std::vector<Color32>& colors = segment->cells->Edit().colors;
      // The callback gets a null cell where fewer cells are stored than the size says.
      std::fill_n(colors.begin() + first, 4, ToColor32(fill(GetCell(r, c))));
    }
  }
}

void AbstractSceneGrid::SetCellColor(int r, int c, Color32 color) {
  if (!IsInside(r, c)) return Log::Error(Format("No cell ({0}, {1}) in a grid of {2} x {3}", r, c, row, column));
  if (!segments_) UpdateMesh();
  const auto [segment, first] = Locate(r, c);
  std::fill_n(segment->cells->Edit().colors.begin() + first, 4, color);
}

// For use after a cell's heights were changed. Only its own vertices move; a neighbour meeting it
// at a corner keeps its own height there.
void AbstractSceneGrid::UpdateCellHeight(int r, int c) {
  const SceneCell cell = GetCell(r, c);
  if (!cell) return Log::Error(Format("No cell ({0}, {1}) in a grid of {2} x {3}", r, c, row, column));
  if (!segments_) UpdateMesh();
  const auto [segment, first] = Locate(r, c);
  const float heights[] = {cell->heightLT, cell->heightRT, cell->heightRB, cell->heightLB};
  for (const Ref<Mesh>& mesh : {segment->cells, segment->outline}) {
    std::vector<Vector3>& positions = mesh->Edit().positions;
    for (int corner = 0; corner < 4; ++corner) positions[static_cast<size_t>(first + corner)].y = heights[corner];
  }
}

void AbstractSceneGrid::SetGridVisible(bool visible) {
  if (gridRoot_) gridRoot_->GetSceneObject()->SetActive(visible);
}

}  // namespace tavrine
