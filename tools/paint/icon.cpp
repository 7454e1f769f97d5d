// The desktop icon: a rounded night-sky tile with the striped sun of the main
// backdrop sinking behind a neon horizon.
#include <algorithm>
#include <cmath>

#include "paint/pictures.h"

Canvas PaintIcon(PaintKit&) {
  constexpr int kSize = 128;
  constexpr float kHorizon = 84, kSunX = 64, kSunY = 84, kSunRadius = 40;
  Canvas canvas = MakeCanvas(kSize, kSize);
  Mask tile = MakeMask(kSize, kSize);
  DrawRoundedRect(tile, 4, 4, kSize - 4, kSize - 4, 22, 0);
  PaintMask(canvas, tile, 0, 0, [&](int x, int y) {
    const float v = (y + 0.5f) / kSize;
    Rgba c = Mix(Rgba{0.04f, 0.02f, 0.14f, 1}, Rgba{0.60f, 0.12f, 0.42f, 1}, std::pow(v, 1.8f));
    const float dx = x + 0.5f - kSunX, dy = y + 0.5f - kSunY;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float up = (kSunY - (y + 0.5f)) / kSunRadius;  // 1 at the top of the sun, 0 at the horizon
    if (y < kHorizon && r < kSunRadius + 0.5f) {
      const bool slit = up < 0.5f && std::fmod(kSunY - y - 0.5f, 8.0f) < (0.5f - up) * 9.0f;
      const Rgba sun = Mix(Rgba{1.0f, 0.22f, 0.52f, 1}, Rgba{1.0f, 0.93f, 0.45f, 1}, std::clamp(up, 0.0f, 1.0f));
      if (!slit) c = Mix(c, sun, std::clamp(kSunRadius + 0.5f - r, 0.0f, 1.0f));
    }
    if (y >= kHorizon) {
      // The grid floor: lines fanning out from the sun and rows closing in on the horizon.
      c = {0.05f, 0.01f, 0.10f, 1};
      const float depth = (y + 0.5f - kHorizon) / (kSize - kHorizon);
      const float across = (x + 0.5f - kSunX) / std::max(depth, 0.05f);
      const float nearLine = std::fabs(std::remainder(across, 22.0f)) * depth;
      const float nearRow = std::fabs(std::remainder(std::sqrt(depth) * 6.0f, 1.0f));
      const float glow = std::max(std::clamp(1.2f - nearLine, 0.0f, 1.0f), std::clamp(1.0f - nearRow * 12.0f, 0.0f, 1.0f));
      c = Mix(c, Rgba{0.35f, 0.85f, 1.0f, 1}, glow * 0.9f);
    }
    return c;
  });
  return canvas;
}
