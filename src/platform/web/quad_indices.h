// Indexed quads as indexed triangles, for WebGL, which draws no quads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Each whole quad (a, b, c, d) becomes the triangles (a, b, c) and (a, c, d);
// a trailing partial quad is dropped, as OpenGL drops it. 16-bit indices, so
// false (and nothing written) when an index does not fit.
inline bool QuadsToTriangles(const uint32_t* quads, size_t count, std::vector<uint16_t>& triangles) {
  triangles.clear();
  const size_t whole = count - count % 4;
  for (size_t i = 0; i < whole; ++i) {
    if (quads[i] > UINT16_MAX) return false;
  }
  triangles.reserve(whole / 4 * 6);
  for (size_t q = 0; q < whole; q += 4) {
    const uint16_t a = static_cast<uint16_t>(quads[q]);
    const uint16_t b = static_cast<uint16_t>(quads[q + 1]);
    const uint16_t c = static_cast<uint16_t>(quads[q + 2]);
    const uint16_t d = static_cast<uint16_t>(quads[q + 3]);
    triangles.insert(triangles.end(), {a, b, c, a, c, d});
  }
  return true;
}
