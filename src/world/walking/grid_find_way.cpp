/*
 * Finds paths over a grid of typed cells and answers line and standing queries on it. A load
 * unpacks the types and sizes the search records; blocks set at run time lie in an overlay that
 * GetCellType merges in. A search fills `cells_` with costs and directions and remembers the end;
 * tracing the directions back from there gives the turning points, which straight-line tests then
 * thin out. So the order for a path is load, search, generate, read. The line queries need only a
 * loaded grid.
 */
#include "world/walking/grid_find_way.h"

#include "core/webgl_logs.h"
#include "engine/base/compression.h"
#include "engine/base/encoding.h"
#include "engine/math/math.h"

namespace tavrine {
namespace {

using Point = GridFindWay::Point;

/// In the order that a search tries them.
constexpr Point kDirections[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
constexpr int kRoadCost = 10, kStepCost = 15;
constexpr int kMostExpansions = 1'000'000, kMostDropsInARow = 10'000, kLongestWalk = 9'999;

// The side limit keeps the product in an int, as 32767 x 32767 is 1,073,676,289, and lets
// coordinates fit the int16_t pairs of the open list. Sides of 0 pass.
int CountCells(int width, int height) {
  if (std::min(width, height) < 0 || std::max(width, height) > GridFindWay::kLargestSide) {
    throw Error("a grid cannot have {0} x {1} cells", width, height);
  }
  return width * height;
}

/// A straight walk, sampled once a unit.
struct Line {
  Line(int x, int y, int endX, int endY)
      : x(x), y(y), dx(double(endX) - x), dy(double(endY) - y), length(std::sqrt(dx * dx + dy * dy)) {}

  // Divides by the length, so a line of length 0 must not be sampled; callers stop before `length`
  // or have already ruled out equal ends.
  Point Sample(double distance) const {
    return {RoundToInt(x + distance * dx / length), RoundToInt(y + distance * dy / length)};
  }

  double x, y, dx, dy, length;
};

bool IsWithin(Point a, Point b, int range) {
  const double dx = double(a.first) - b.first, dy = double(a.second) - b.second;
  return dx * dx + dy * dy <= double(range) * range;
}

}  // namespace

GridFindWay::GridFindWay(int width, int height, int valuedCount)
    : blockSize_(CountCells(width, height)), recordCount_(valuedCount) {
  cells_.reserve(blockSize_);
  dirtyCells_.reserve(2048);
}

void GridFindWay::LoadData(int width, int height, std::string_view mask, int valuedCount) {
  if (valuedCount <= 0) return WebGLLogs::LogError("valuedCount 错误，A星寻路初始化失败！");
  // Must be worked out before Unpack, which raises `blockSize_` to the new size.
  const bool outgrowsBuffers = CountCells(width, height) > blockSize_;
  blocks_ = Unpack(width, height, mask);
  width_ = width;
  height_ = height;
  hasDynamicBlocks_ = false;
  std::ranges::fill(dynamicBlocks_, Overlay::None);

  constexpr std::string_view kGrown =
      "[GridFindWay] LoadData，GridCell 内存严重问题!!! 请预先构建一个足够大的数，防止扩充，{0} {1}";
  if (outgrowsBuffers) WebGLLogs::LogError(Format(kGrown, width, height));
  if (recordCount_ < valuedCount)
    WebGLLogs::LogError(Format(kGrown, std::exchange(recordCount_, valuedCount), valuedCount));
  MakeRecords(valuedCount);
}

Bytes GridFindWay::Unpack(int width, int height, std::string_view mask) {
  constexpr size_t kPropertyBytes = 5;
  const auto packed = FromBase64(mask);
  if (!packed) throw DataError("the grid text is no Base64");
  if (packed->size() < kPropertyBytes) throw DataError("input .lzma is too short");

  const int cellCount = width * height;
  // Sized for the larger of grid and buffer, so a stream longer than the grid can still decode; it
  // is logged and cut. With a buffer of 100 and a grid of 80, a stream of 90 keeps its first 80.
  Bytes types(std::max(cellCount, blockSize_));
  const auto decoded = LzmaDecompress(*packed, types);
  if (!decoded) throw DataError("the grid is damaged, or has more than {0} cells", types.size());
  if (cellCount > std::exchange(blockSize_, static_cast<int>(types.size()))) {
    WebGLLogs::LogError(
        Format("[GridFindWay] LoadData，内存严重问题!!! 请预先构建一个足够大的数，防止扩充，{0} {1}", width, height));
  }
  if (std::cmp_not_equal(*decoded, cellCount)) {
    WebGLLogs::LogError(
        Format("[GridFindWay] LoadData，严重Bug!!!，格子数据有问题 {0} {1} {2}", blockSize_, width, height));
  }
  types.resize(cellCount);
  return types;
}

void GridFindWay::MakeRecords(int valuedCount) {
  cells_.assign(blocks_.size(), {});
  dirtyCells_.clear();
  end_.reset();
  // Searches are refused when the grid holds more non-void cells than `recordCount_`, say 60
  // against 50; the other queries still work.
  canSearch_ = std::ssize(blocks_) - std::ranges::count(blocks_, kVoid) <= recordCount_;
  if (!canSearch_)
    WebGLLogs::LogError(Format("valuedCount 错误，A星寻路初始化失败！{0} {1}", valuedCount, recordCount_));
}

uint8_t GridFindWay::GetCellType(int index) const {
  const Overlay overlay = hasDynamicBlocks_ ? dynamicBlocks_[index] : Overlay::None;
  // Void wins over the overlay, so setting a block cannot open a void cell.
  if (overlay == Overlay::None || blocks_[index] == kVoid) return blocks_[index];
  return overlay == Overlay::Hard ? kVoid : kSoftBlock;
}

bool GridFindWay::IsBlock(int x, int y, bool ignoreHighArea, bool ignoreBlock) const {
  if (!Contains(x, y)) return true;
  if (ignoreBlock) return false;
  const uint8_t type = GetCellType(GetIndex(x, y));
  // Soft blocks and passages count as blocked here, yet Expand lets a path through them: they can
  // be crossed but not chosen as a start or end, unless `ignoreBlock` is set.
  return type == kVoid || type == kSoftBlock || type == kWall || type == kPassage ||
         (type == kHighArea && !ignoreHighArea);
}

void GridFindWay::SetBlock(int x, int y, int kind) {
  // A load clears the flag, so only the first block after it has to check the overlay's size.
  if (!std::exchange(hasDynamicBlocks_, true) && dynamicBlocks_.size() < blocks_.size()) {
    if (!dynamicBlocks_.empty()) {
      WebGLLogs::LogError(
          Format("[GridFindWay] dynamicBlocks，请预先构建一个足够大的数，防止扩充，{0} {1}", width_, height_));
    }
    dynamicBlocks_.resize(blocks_.size());
  }
  if (Contains(x, y)) dynamicBlocks_[GetIndex(x, y)] = kind == 2 ? Overlay::Soft : Overlay::Hard;
}

void GridFindWay::RevertBlock(int x, int y) {
  if (hasDynamicBlocks_ && Contains(x, y)) dynamicBlocks_[GetIndex(x, y)] = Overlay::None;
}

bool GridFindWay::FindWay(int startX, int startY, int endX, int endY, bool ignoreHighArea, bool ignoreBlock) {
  // A request refused here returns before ResetAStar, so the previous result stays readable; go by
  // the return value.
  if (!canSearch_ || (startX == endX && startY == endY) || IsBlock(startX, startY, ignoreHighArea, ignoreBlock) ||
      IsBlock(endX, endY, ignoreHighArea, ignoreBlock)) {
    return false;
  }
  ResetAStar();
  const int start = GetIndex(startX, startY), end = GetIndex(endX, endY);
  // With `ignoreBlock` the test above lets a void start pass, so it is turned away here.
  if (blocks_[start] == kVoid) return false;

  openList_.emplace_back(startX, startY);
  int expansions = 0, drops = 0;
  for (size_t next = 0; next < openList_.size(); ++next) {
    // A copy, since Expand appends to the list and may move its storage.
    const auto [x, y] = openList_[next];
    // A cell is queued again when a cheaper way to it turns up before it closes; the copies left
    // over are dropped here.
    if (!ignoreBlock && cells_[GetIndex(x, y)].isClosed) {
      if (++drops == kMostDropsInARow) return false;
      continue;
    }
    drops = 0;
    if (expansions++ == kMostExpansions) return false;
    if (Expand({x, y}, start, end, ignoreHighArea, ignoreBlock)) {
      end_ = {endX, endY};
      return true;
    }
  }
  return false;
}

void GridFindWay::ResetAStar() {
  // Clears only the cells listed by Touch, so a search must write its records through Touch.
  for (const int index : dirtyCells_) cells_[index] = {};
  dirtyCells_.clear();
  openList_.clear();
  end_.reset();
}

GridFindWay::GridCell& GridFindWay::Touch(int index) {
  if (!std::exchange(cells_[index].isDirty, true)) dirtyCells_.push_back(index);
  return cells_[index];
}

bool GridFindWay::Expand(Point cell, int start, int end, bool ignoreHighArea, bool ignoreBlock) {
  GridCell& current = Touch(GetIndex(cell.first, cell.second));
  current.isClosed = true;
  const int costSoFar = current.cost;
#pragma GCC unroll 8
  for (int8_t direction = 0; direction < 8; ++direction) {
    const int x = cell.first + kDirections[direction].first, y = cell.second + kDirections[direction].second;
    if (!Contains(x, y)) continue;
    const int index = GetIndex(x, y);
    const GridCell& known = cells_[index];
    // With `ignoreBlock` a closed cell may still be improved, but not the start: its cost of 0
    // reads as unvisited, and a direction on it would take away the mark that ends the trace back.
    if (ignoreBlock ? index == start : known.isClosed) continue;
    const uint8_t type = GetCellType(index);
    // Charged by the cell entered, diagonal or straight alike: a road cell and then other ground
    // cost 10 + 15 = 25. If that last cell was known at 30 it is rewritten and queued again; at 25
    // it is left alone.
    const int cost = costSoFar + (type == kRoad ? kRoadCost : kStepCost);
    if (known.cost != 0 && known.cost <= cost) continue;
    if (type == kVoid || type == kWall || (type == kHighArea && !ignoreHighArea)) continue;

    GridCell& neighbour = Touch(index);
    neighbour.cost = cost;
    neighbour.direction = direction;
    if (index == end) return true;
    openList_.emplace_back(x, y);
  }
  return false;
}

std::optional<Point> GridFindWay::GetParent(Point cell) const {
  const int direction = cells_[GetIndex(cell.first, cell.second)].direction;
  if (direction < 0) return std::nullopt;
  // Direction 4 is (-1, 1), so a cell (5, 3) reached by it came from (6, 2).
  return Point(cell.first - kDirections[direction].first, cell.second - kDirections[direction].second);
}

void GridFindWay::GenerateInflexPoints(int range) {
  inflexPoints_.clear();
  if (!end_) return;
  Point last = *end_;
  // Moves back while the parent is within range: on a row that ends at (10, 0), range 3 makes
  // `last` (7, 0).
  for (int step = 0; range > 0 && step < kLongestWalk; ++step) {
    const auto parent = GetParent(last);
    if (!parent || !IsWithin(*parent, *end_, range)) break;
    last = *parent;
  }

  int previousDirection = -1;
  std::optional<Point> cell = last;
  for (int step = 0; cell && step < kLongestWalk; ++step, cell = GetParent(*cell)) {
    const int direction = cells_[GetIndex(cell->first, cell->second)].direction;
    // Keeps a cell when the step into it differs from the one kept track of. The path (0, 0), (1,
    // 0), (2, 0), (3, 1) gives (3, 1), (2, 0), (0, 0). The start has direction -1, so it closes
    // the list, but if the trim has already reached the start, nothing is added.
    if (std::exchange(previousDirection, direction) != direction) inflexPoints_.push_back(*cell);
  }
  SmoothPath();
}

void GridFindWay::SmoothPath() {
  // After a removal the next test starts beyond the removed point, so two neighbours never both go.
  for (size_t i = 0; i + 2 < inflexPoints_.size(); ++i) {
    const auto [x, y] = inflexPoints_[i];
    const auto [endX, endY] = inflexPoints_[i + 2];
    // Tested without the ignore flags, whatever the search used, so a shortcut crosses only
    // sampled cells where one may stand.
    if (IsWayLine(x, y, endX, endY, false, false)) inflexPoints_.erase(inflexPoints_.begin() + i + 1);
  }
}

Point GridFindWay::GetPathPoint(int index) const {
  if (index < 0 || index >= GetPathLenth()) throw Error("the path has no point {0}", index);
  return inflexPoints_.rbegin()[index];
}

bool GridFindWay::IsWayLine(int x, int y, int endX, int endY, bool ignoreHighArea, bool ignoreBlock) const {
  // The samples stop short of the end, so it is tested by itself. From (0, 0) to (3, 4) the length
  // is 5 and the samples are (1, 1), (1, 2), (2, 2) and (2, 3).
  if (IsBlock(endX, endY, ignoreHighArea, ignoreBlock)) return false;
  const Line line(x, y, endX, endY);
  for (double distance = 1; distance < line.length; ++distance) {
    const auto [atX, atY] = line.Sample(distance);
    if (IsBlock(atX, atY, ignoreHighArea, ignoreBlock)) return false;
  }
  return true;
}

Point GridFindWay::GetLineEndXY(int x, int y, int endX, int endY, bool ignoreHighArea, bool ignoreBlock) const {
  const Line line(x, y, endX, endY);
  Point reached(x, y);
  for (double distance = 1; distance < line.length; ++distance) {
    const Point at = line.Sample(distance);
    if (IsBlock(at.first, at.second, ignoreHighArea, ignoreBlock)) break;
    reached = at;
  }
  return reached;
}

Point GridFindWay::GetLineEndXY2(int x, int y, int endX, int endY, bool ignoreHighArea, bool ignoreBlock) const {
  const Line back(endX, endY, x, y);
  // Begins at 0, so the end itself is the first candidate. If nothing is free, the start is
  // returned untested.
  for (double distance = 0; distance < back.length; ++distance) {
    const Point at = back.Sample(distance);
    if (!IsBlock(at.first, at.second, ignoreHighArea, ignoreBlock)) return at;
  }
  return {x, y};
}

std::tuple<int, int, int> GridFindWay::GetTargetXY(int x, int y, int endX, int endY, int range) const {
  if (IsWithin({x, y}, {endX, endY}, range)) return {x, y, 0};
  const Line back(endX, endY, x, y);
  std::tuple target(endX, endY, range);
  // From (0, 0) to (10, 0) with range 3 this tries (9, 0) and (8, 0) and answers (8, 0) with 1
  // left. If (9, 0) is blocked, the end itself is the target with all 3 left.
  for (int distance = 1; distance < range; ++distance) {
    const Point at = back.Sample(distance);
    if (!IsFree(at)) break;
    target = {at.first, at.second, range - distance};
  }
  return target;
}

Point GridFindWay::FindNearestValidPoint(int x, int y, int range) const {
  constexpr Point kRays[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 1}};
  // A ray moves at most one cell a step along each axis, so none meets the grid before it has crossed the gap between
  // the start and the grid; farther than this, every ray has left it again.
  const auto gap = [](double at, int size) { return at < 0 ? -at : std::max(0.0, at - (size - 1)); };
  const double reach = std::min<double>(range, std::max(std::fabs(x), std::fabs(y)) + kLargestSide);
  // With a width of 10, x = 13 has a gap of 4, the first step at which a ray can reach column 9.
  // Inside the grid the gap is 0, so a free start is its own answer.
  for (double distance = std::max(gap(x, width_), gap(y, height_)); distance <= reach; ++distance) {
    // Distance counts steps, diagonal ones too, and among equals the earlier ray wins: around (5,
    // 5), a free (6, 5) comes before (5, 6).
    for (const auto& [dx, dy] : kRays) {
      const Point at(Saturate(x + dx * distance), Saturate(y + dy * distance));
      if (IsFree(at)) return at;
    }
  }
  // Nothing was free within reach, so the answer may itself be blocked.
  return {x, y};
}

}  // namespace tavrine
