// Float canvases, coverage masks and the few shape primitives the pictures use.
#include "paint/canvas.h"

#include <algorithm>
#include <cmath>

Canvas MakeCanvas(int width, int height, Rgba fill) {
  Canvas canvas{width, height, {}};
  // Pixels are stored row by row, so (x, y) lives at index y * width + x; the size is computed in
  // size_t so a large width times height does not overflow int.
  canvas.px.assign(static_cast<size_t>(width) * height, fill);
  return canvas;
}

Mask MakeMask(int width, int height) {
  Mask mask{width, height, {}};
  mask.cover.assign(static_cast<size_t>(width) * height, 0.0f);
  return mask;
}

// There is no range check here: callers must keep 0 <= x < width and 0 <= y < height, and use
// CoverOrZero or BlendOver where a position may fall outside.
Rgba& PixelAt(Canvas& canvas, int x, int y) {
  return canvas.px[static_cast<size_t>(y) * canvas.width + x];
}

float& CoverAt(Mask& mask, int x, int y) {
  return mask.cover[static_cast<size_t>(y) * mask.width + x];
}

float CoverOrZero(const Mask& mask, int x, int y) {
  // Reads outside the mask count as empty, which lets the blur, dilate and bilinear kernels run
  // past the edges without special cases.
  if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) return 0.0f;
  return mask.cover[static_cast<size_t>(y) * mask.width + x];
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba Scaled(Rgba c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

static float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Source-over compositing on straight (non-premultiplied) colour; writes outside the canvas are
// dropped. Example: src alpha 0.5 over an opaque pixel gives outA = 0.5 + 1 * 0.5 = 1 and each
// channel becomes half source, half destination.
void BlendOver(Canvas& canvas, int x, int y, Rgba src) {
  if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
  Rgba& dst = PixelAt(canvas, x, y);
  float sa = Clamp01(src.a);
  float outA = sa + dst.a * (1.0f - sa);
  // Both sides fully transparent: the result is cleared to zero rather than dividing by outA = 0.
  if (outA <= 0.0f) {
    dst = {};
    return;
  }
  auto channel = [&](float s, float d) { return (Clamp01(s) * sa + d * dst.a * (1.0f - sa)) / outA; };
  dst = {channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b), outA};
}

// Mask pixel (x, y) lands on canvas pixel (x + left, y + top); colourAt is asked in canvas
// coordinates, and the mask's coverage scales that colour's alpha.
void PaintMask(Canvas& canvas, const Mask& mask, int left, int top,
               const std::function<Rgba(int x, int y)>& colourAt) {
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      float c = mask.cover[static_cast<size_t>(y) * mask.width + x];
      if (c <= 0.0f) continue;
      int cx = x + left, cy = y + top;
      Rgba colour = colourAt(cx, cy);
      colour.a *= c;
      BlendOver(canvas, cx, cy, colour);
    }
  }
}

// Each output pixel takes the strongest neighbour's coverage times a pen weight of radius + 0.5 -
// distance, clamped to 0..1. Example: radius 2 gives reach 3; a neighbour at distance 1 keeps full
// weight, at 2 half weight, at 3 none.
Mask DilateMask(const Mask& mask, float radius) {
  Mask out = MakeMask(mask.width, mask.height);
  int reach = static_cast<int>(std::ceil(radius + 0.5f));
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      float best = 0.0f;
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          float c = CoverOrZero(mask, x + dx, y + dy);
          // Since pen is at most 1, a neighbour no stronger than the current best cannot raise it,
          // so the square root is skipped.
          if (c <= best) continue;
          float pen = Clamp01(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)));
          best = std::max(best, c * pen);
        }
      }
      CoverAt(out, x, y) = best;
    }
  }
  return out;
}

// A separable box blur: a horizontal pass into across, then a vertical pass, costing 2r + 1 reads
// per pixel per pass. The divisor stays 2r + 1 at the borders, so coverage fades toward the mask's
// edges.
Mask BlurMask(const Mask& mask, int radius) {
  Mask across = MakeMask(mask.width, mask.height);
  float span = static_cast<float>(2 * radius + 1);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      float sum = 0.0f;
      for (int d = -radius; d <= radius; ++d) sum += CoverOrZero(mask, x + d, y);
      CoverAt(across, x, y) = sum / span;
    }
  }
  Mask out = MakeMask(mask.width, mask.height);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      float sum = 0.0f;
      for (int d = -radius; d <= radius; ++d) sum += CoverOrZero(across, x, y + d);
      CoverAt(out, x, y) = sum / span;
    }
  }
  return out;
}

// Bilinear read of the source at a continuous position (pixel centres at +0.5).
static float SampleBilinear(const Mask& src, float x, float y) {
  // Shifting by half a pixel makes a position on a pixel centre read that pixel alone: x = 3.5
  // gives x0 = 3 and tx = 0.
  float fx = x - 0.5f, fy = y - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  float top = CoverOrZero(src, x0, y0) * (1 - tx) + CoverOrZero(src, x0 + 1, y0) * tx;
  float bottom = CoverOrZero(src, x0, y0 + 1) * (1 - tx) + CoverOrZero(src, x0 + 1, y0 + 1) * tx;
  return top * (1 - ty) + bottom * ty;
}

// Adds src, scaled and placed with its top-left at (left, top), into dst, clipped to dst's bounds;
// each pixel averages kSub x kSub bilinear samples. Scale 0.1 gives kSub 10, scale 0.5 is raised
// to 4, scale 0.05 is capped at 12.
void DrawMaskScaled(Mask& dst, const Mask& src, float left, float top, float scaleX,
                    float scaleY) {
  // Enough samples per pixel along each axis to see every source pixel.
  int kSub = std::clamp(static_cast<int>(std::ceil(1.0f / std::min(scaleX, scaleY))), 4, 12);
  int x0 = std::max(0, static_cast<int>(std::floor(left)));
  int y0 = std::max(0, static_cast<int>(std::floor(top)));
  int x1 = std::min(dst.width, static_cast<int>(std::ceil(left + src.width * scaleX)));
  int y1 = std::min(dst.height, static_cast<int>(std::ceil(top + src.height * scaleY)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float sum = 0.0f;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          float px = x + (sx + 0.5f) / kSub, py = y + (sy + 0.5f) / kSub;
          sum += SampleBilinear(src, (px - left) / scaleX, (py - top) / scaleY);
        }
      }
      float& c = CoverAt(dst, x, y);
      // Coverage adds onto what is already there and saturates at 1, so repeated draws stack.
      c = std::min(1.0f, c + sum / (kSub * kSub));
    }
  }
}

// Even-odd rule with a ray toward +x; j starts at the last corner so the closing edge is tested.
// The half-open test on y counts a vertex once and skips horizontal edges, so the division never
// sees b.y == a.y.
static bool InsidePolygon(const std::vector<Point>& corners, float x, float y) {
  bool inside = false;
  for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
    const Point& a = corners[i];
    const Point& b = corners[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// Fewer than three corners draw nothing. Each pixel in the clipped bounding box counts hits on an
// 8 x 8 grid: 32 hits give 0.5 coverage, added onto existing coverage and capped at 1.
void FillPolygon(Mask& mask, const std::vector<Point>& corners) {
  if (corners.size() < 3) return;
  constexpr int kSub = 8;
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Point& p : corners) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(mask.width, static_cast<int>(std::ceil(maxX)));
  int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(mask.height, static_cast<int>(std::ceil(maxY)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx)
          hits += InsidePolygon(corners, x + (sx + 0.5f) / kSub, y + (sy + 0.5f) / kSub);
      if (hits == 0) continue;
      float& c = CoverAt(mask, x, y);
      c = std::min(1.0f, c + hits / static_cast<float>(kSub * kSub));
    }
  }
}

// Signed distance to a rounded rectangle: negative inside.
static float RoundedRectDistance(float x, float y, float left, float top, float right,
                                 float bottom, float radius) {
  // Shrinks the half-extents by the radius and measures distance to that inner box, then subtracts
  // the radius to round the corners.
  float cx = (left + right) / 2, cy = (top + bottom) / 2;
  float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

void DrawRoundedRect(Mask& mask, float left, float top, float right, float bottom,
                     float radius, float thickness) {
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      float d = RoundedRectDistance(x + 0.5f, y + 0.5f, left, top, right, bottom, radius);
      // With thickness, the stroke lies inside the outline: for thickness 2, d = -1 gives full
      // cover, d = 0 gives 0.5, d = 0.5 gives 0. Without it, the shape is filled with a half-pixel
      // soft edge.
      float cover = thickness > 0.0f ? Clamp01(thickness / 2 + 0.5f - std::fabs(d + thickness / 2))
                                     : Clamp01(0.5f - d);
      float& c = CoverAt(mask, x, y);
      // Max rather than sum, so overlapping strokes and fills never exceed 1.
      c = std::max(c, cover);
    }
  }
}

std::vector<uint8_t> ToRgbaBytes(const Canvas& canvas) {
  std::vector<uint8_t> bytes;
  bytes.reserve(canvas.px.size() * 4);
  // Values outside 0..1, such as over-bright colours, saturate before rounding to the nearest
  // byte.
  auto toByte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
  for (const Rgba& p : canvas.px) {
    uint8_t a = toByte(p.a);
    // A fully transparent texel carries no colour: black keeps the edges of
    // linearly filtered glyphs from picking up stray tints.
    if (a == 0) {
      bytes.insert(bytes.end(), {0, 0, 0, 0});
      continue;
    }
    bytes.insert(bytes.end(), {toByte(p.r), toByte(p.g), toByte(p.b), a});
  }
  return bytes;
}

uint32_t NextRandom(Dice& dice) {
  // xorshift32: small, fast and the same everywhere.
  uint32_t x = dice.state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  dice.state = x;
  return x;
}

// The top 24 bits over 2^24 fill [0, 1) evenly; each result is exact in a float, and 1 is never
// reached.
float NextUnit(Dice& dice) { return (NextRandom(dice) >> 8) / 16777216.0f; }
