// Read-only view of an embedded RAW picture for the resource tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

struct RawView {
  const uint8_t* bytes = nullptr;  // RGBA, top row first; null when missing
  int width = 0;
  int height = 0;
};

inline RawView ViewRaw(int id, int width, int height) {
  ResourceBytes found = FindResource(ResourceType::Raw, id);
  if (!found.data || found.size != static_cast<size_t>(width) * height * 4) return {};
  return {found.data, width, height};
}

inline const uint8_t* TexelAt(const RawView& view, int x, int y) {
  return view.bytes + (static_cast<size_t>(y) * view.width + x) * 4;
}

inline int AlphaAt(const RawView& view, int x, int y) { return TexelAt(view, x, y)[3]; }

// Perceived brightness of a texel's colour, 0..255.
inline double LumaAt(const RawView& view, int x, int y) {
  const uint8_t* t = TexelAt(view, x, y);
  return 0.299 * t[0] + 0.587 * t[1] + 0.114 * t[2];
}

// Largest alpha inside the rectangle [x0, x1) x [y0, y1).
inline int MaxAlphaIn(const RawView& view, int x0, int y0, int x1, int y1) {
  int best = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (AlphaAt(view, x, y) > best) best = AlphaAt(view, x, y);
  return best;
}

// Mean brightness over the rectangle [x0, x1) x [y0, y1).
inline double MeanLumaIn(const RawView& view, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += LumaAt(view, x, y);
  return sum / (static_cast<double>(x1 - x0) * (y1 - y0));
}
