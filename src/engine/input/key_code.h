#pragma once

#include "engine/base/enum.h"

namespace tavrine {

/// A key that types an ASCII character has the code of that character, in lower case.
// clang-format off
enum class KeyCode {
  None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
  Digit0 = '0', Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127, KeypadEnter, UpArrow, DownArrow, LeftArrow, RightArrow, Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

template <>
inline constexpr int kEnumLimit<KeyCode> = static_cast<int>(KeyCode::F12);

}  // namespace tavrine
