#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/transform.h"

namespace tavrine {

class Material;
class Mesh;

/// One cell of an editable grid: its four corner heights, relative to the grid object's height.
class AbstractSceneCell {
 public:
  virtual ~AbstractSceneCell() = default;

  float HeightLT() const { return heightLT; }
  void HeightLT(float value) { heightLT = value; }
  float HeightRT() const { return heightRT; }
  void HeightRT(float value) { heightRT = value; }
  float HeightLB() const { return heightLB; }
  void HeightLB(float value) { heightLB = value; }
  float HeightRB() const { return heightRB; }
  void HeightRB(float value) { heightRB = value; }

  float heightLT = 0, heightRT = 0, heightLB = 0, heightRB = 0;
};

using SceneCell = std::shared_ptr<AbstractSceneCell>;

/// The base of an editable grid of cells over the ground, for scene tools. Rows run along the grid's x axis and columns
/// along z; cell (r, c) is entry c + r * column. It draws itself as coloured quads, which carry colliders for picking,
/// and line outlines, in segment meshes of 64 x 64 cells under a child "SceneGridRoot". A concrete grid gives the cell
/// type and keeps the array. Cell operations outside the grid log an error and change nothing.
class AbstractSceneGrid : public Behaviour {
  TAVRINE_OBJECT(AbstractSceneGrid, Behaviour)
 public:
  static inline int SegmentX = 64, SegmentY = 64;

  /// Offered to editing tools; the grid does not enforce them.
  virtual int MaxRow() const { return 1280; }
  virtual int MaxColumn() const { return 1280; }
  virtual const std::vector<SceneCell>& GetCells() const = 0;
  virtual void SetCells(std::vector<SceneCell> cells) = 0;
  virtual SceneCell CreateCell() = 0;

  const Vector2& GetCellSize() const { return cellSize; }
  void SetCellSize(const Vector2& size) { cellSize = size; }
  int Row() const { return row; }
  int Column() const { return column; }
  Ref<SceneObject> GetGridRoot() const;

  /// Makes the cells (32 x 32 for a grid of no size), the root and the meshes, and shows them when `editing`.
  void Initialize();
  /// Keeps the cells that still fit, and rebuilds the meshes.
  void Resize(int newRow, int newColumn);
  /// Adds rows before and after, and columns before and after; negative counts remove. Old cells keep their place in
  /// the world, so the grid object moves by what is added before.
  void Resize(int offsetX, int offsetY, int offsetR, int offsetC);
  /// Each corner's height from the highest ground below it, or `baseHeight`; then rebuilds the meshes.
  void FitToGround();
  /// None outside the grid.
  SceneCell GetCell(int r, int c) const;
  // Relative to the grid. Outside the grid, cell (0, 0)'s heights stand in.
  Vector3 GetCellPositionLT(int r, int c) const;
  Vector3 GetCellPositionRT(int r, int c) const;
  Vector3 GetCellPositionLB(int r, int c) const;
  Vector3 GetCellPositionRB(int r, int c) const;

  void FillGridColor(const Callback<Color(SceneCell)>& fill);
  void SetCellColor(int r, int c, Color32 color);
  /// Pushes one cell's heights into its quad and outline meshes.
  void UpdateCellHeight(int r, int c);
  /// Replaces every segment object, mesh and material.
  void UpdateMesh();
  void SetGridVisible(bool visible);

  int row = 0, column = 0;
  Vector2 cellSize{0.5f, 0.5f};
  float baseHeight = 0;
  LayerMask groundMask = 256;
  bool editing = true;

 protected:
  void OnDestroy() override { DestroySegments(); }

 private:
  /// What one segment draws with.
  struct Segment {
    Ref<Mesh> cells, outline;
    std::vector<Ref<Material>> materials;
  };
  struct Span {
    int firstRow, rowCount, firstColumn, columnCount;
  };

  /// Old cell (r, c) becomes new cell (r + rowsBefore, c + columnsBefore) where that fits; `CreateCell` fills the rest.
  void ResizeData(int newRow, int newColumn, int rowsBefore = 0, int columnsBefore = 0);
  void EnsureRoot();
  void DestroySegments();
  int SegmentColumns() const;
  Span GetSpan(int sx, int sy) const;
  void BuildSegment(int sx, int sy);
  Ref<SceneObject> MakeSegmentObject(std::string_view name, std::string_view shader, Ref<Mesh> mesh);
  bool IsInside(int r, int c) const { return r >= 0 && c >= 0 && r < row && c < column; }
  /// The segment that holds the cell, and the index of the cell's first vertex in it.
  std::pair<Segment*, int> Locate(int r, int c);
  float PickHeight(float x, float z) const;

  Ref<Transform> gridRoot_;
  std::optional<std::vector<Segment>> segments_;
};

}  // namespace tavrine
