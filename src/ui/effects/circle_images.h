#pragma once

#include "ui/toolkit/drawables/image.h"

namespace tavrine {

/// The wedges of a disc or pie slice that stands in for a rectangle: one quad a wedge, after an empty first one.
/// `fillPercent` is the share of the full turn; `mapUv` gives the first texture coordinate of a point.
void PopulateCircle(VertexHelper& mesh, const RectTransform& rectangle, int segmentCount, int fillPercent,
                    Color32 color, const Callback<Vector2(const Vector2&)>& mapUv);

/// An image drawn as a disc of the rectangle's width, centred on its pivot, filled from the left counter-clockwise.
class CircleImage : public Image {
  TAVRINE_OBJECT(CircleImage, Image)
 public:
  int GetSegmentCount() const { return segmentCount; }
  void SetSegmentCount(int count);

 protected:
  void OnPopulateMesh(VertexHelper& mesh) override;

 private:
  int segmentCount = 36, fillPercent = 100;
};

/// The same for a raw image, whose whole texture spans the rectangle.
class CircleRawImage : public RawImage {
  TAVRINE_OBJECT(CircleRawImage, RawImage)
 public:
  int GetSegmentCount() const { return segmentCount; }
  void SetSegmentCount(int count);

 protected:
  void OnPopulateMesh(VertexHelper& mesh) override;

 private:
  int segmentCount = 36, fillPercent = 100;
};

}  // namespace tavrine
