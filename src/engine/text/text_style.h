#pragma once

namespace tavrine {

/// Bold and italic are bits. Both are derived from the font's one face.
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

/// Row by row from the top left.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

/// How much of the spare width lies to the left: 0, 0.5 or 1.
inline float GetLeftShare(TextAnchor anchor) { return static_cast<int>(anchor) % 3 * 0.5f; }
/// How much of the spare height lies above.
inline float GetTopShare(TextAnchor anchor) { return static_cast<int>(anchor) / 3 * 0.5f; }

inline bool HasStyle(FontStyle style, FontStyle bit) { return static_cast<int>(style) & static_cast<int>(bit); }
inline FontStyle WithStyle(FontStyle style, FontStyle bit) {
  return static_cast<FontStyle>(static_cast<int>(style) | static_cast<int>(bit));
}

}  // namespace tavrine
