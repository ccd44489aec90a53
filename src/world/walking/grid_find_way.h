#pragma once

#include <tuple>
#include <vector>

#include "engine/base/bytes.h"

namespace tavrine {

/// The walk grid of a scene: where one can stand, and how to get there. Cells are columns x and rows y from 0.
///
/// The buffers are made once, for the largest grid expected; a load that needs more grows them and logs an error.
class GridFindWay {
 public:
  using Point = std::pair<int, int>;
  static constexpr int kLargestSide = 32767;

  /// `valuedCount` is the number of cells that are not of type 0. Throws Error for a size out of range.
  GridFindWay(int width, int height, int valuedCount);

  /// `mask` is Base64 of an LZMA stream with one type byte a cell. Throws Error for damaged text or a size out of
  /// range, and keeps the grid that it had.
  void LoadData(int width, int height, std::string_view mask, int valuedCount);
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

  /// Breadth first: it stops as soon as it touches the end. The result stays until the next search or load.
  bool FindWay(int startX, int startY, int endX, int endY, bool ignoreHighArea, bool ignoreBlock);
  /// Reduces the last search to its turning points. A `range` above 0 ends the path that near to its end.
  void GenerateInflexPoints(int range);
  int GetPathLenth() const { return static_cast<int>(inflexPoints_.size()); }
  /// Counted from the start. Throws Error for an index out of range.
  Point GetPathPoint(int index) const;

  bool IsBlock(int x, int y, bool ignoreHighArea, bool ignoreBlock) const;
  /// Whether a straight walk arrives. The start itself is not tested.
  bool IsWayLine(int x, int y, int endX, int endY, bool ignoreHighArea, bool ignoreBlock) const;
  /// How far a straight walk gets, short of the end.
  Point GetLineEndXY(int x, int y, int endX, int endY, bool ignoreHighArea, bool ignoreBlock) const;
  /// The free cell nearest to the end on the line back to the start.
  Point GetLineEndXY2(int x, int y, int endX, int endY, bool ignoreHighArea, bool ignoreBlock) const;
  /// Where to stand to have the end within `range`, and how much of the range is left there.
  std::tuple<int, int, int> GetTargetXY(int x, int y, int endX, int endY, int range) const;
  Point FindNearestValidPoint(int x, int y, int range) const;

  /// Until the next load. Kind 2 is soft: paths pass through it, but nobody stands on it.
  void SetBlock(int x, int y, int kind);
  void RevertBlock(int x, int y);

  bool IsWaterWay(int x, int y) const { return Contains(x, y) && GetLoadedType(x, y) == kWaterWay; }
  bool IsWaterRipple(int x, int y) const { return Contains(x, y) && GetLoadedType(x, y) == kWaterRipple; }
  bool IsInSafeArea(int x, int y) const { return !Contains(x, y) || GetLoadedType(x, y) == kSafeArea; }
  bool IsHighArea(int x, int y) const { return !Contains(x, y) || GetLoadedType(x, y) == kHighArea; }

 private:
  enum CellType : uint8_t {
    kVoid = 0,
    kSafeArea = 2,
    kSoftBlock = 3,
    kWaterWay = 4,
    kRoad = 5,
    kWaterRipple = 6,
    kWall = 7,
    kPassage = 9,
    kHighArea = 10
  };
  enum class Overlay : uint8_t { None, Hard, Soft };
  /// What a search knows of a cell. Its parent lies one step against `direction`.
  struct GridCell {
    int32_t cost = 0;
    int8_t direction = -1;
    bool isClosed = false, isDirty = false;
  };

  bool Contains(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  int GetIndex(int x, int y) const { return x + y * width_; }
  uint8_t GetLoadedType(int x, int y) const { return blocks_[GetIndex(x, y)]; }
  /// As a search sees it, with the overlay.
  uint8_t GetCellType(int index) const;
  bool IsFree(Point cell) const { return !IsBlock(cell.first, cell.second, false, false); }
  Bytes Unpack(int width, int height, std::string_view mask);
  void MakeRecords(int valuedCount);
  void ResetAStar();
  GridCell& Touch(int index);
  /// True when it touches the end.
  bool Expand(Point cell, int start, int end, bool ignoreHighArea, bool ignoreBlock);
  std::optional<Point> GetParent(Point cell) const;
  void SmoothPath();

  int width_ = 0, height_ = 0;
  /// How many cells, and how many that are not void, the buffers were made for.
  int blockSize_, recordCount_;
  bool canSearch_ = false, hasDynamicBlocks_ = false;
  Bytes blocks_;
  std::vector<Overlay> dynamicBlocks_;
  std::vector<GridCell> cells_;
  std::vector<int> dirtyCells_;
  std::vector<std::pair<int16_t, int16_t>> openList_;
  /// Of the last search, if it succeeded.
  std::optional<Point> end_;
  /// From the end back to the start.
  std::vector<Point> inflexPoints_;
};

}  // namespace tavrine
