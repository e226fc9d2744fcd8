// The program's icon as the window shows it: the picture of
// data/yulemere.svg rendered at 64 x 64 pixels by tools/make-window-icon.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace hosts {

inline constexpr int kWindowIconWidth = 64;
inline constexpr int kWindowIconHeight = 64;
inline constexpr size_t kWindowIconBytes = size_t(kWindowIconWidth) * kWindowIconHeight * 4;

// Rows from top to bottom, each pixel as red, green, blue and alpha bytes
// (alpha not premultiplied).
extern const std::array<uint8_t, kWindowIconBytes> kWindowIconRgba;

}  // namespace hosts
