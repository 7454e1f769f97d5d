// The two full-screen backdrops: a neon night over a grid floor for the main
// part (133) and a northern-lights lake for the hidden part (138). Both keep
// the places where text runs dark and quiet.
#include <algorithm>
#include <cmath>

#include "paint/pictures.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

float SmoothStep(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A patch of image pixels that must stay calm: a rounded box (a superellipse
// of the given power) whose darkening fades out across its rim.
struct QuietZone {
  float left, top, right, bottom;  // pixels, image rows counted from the top
  float power;                     // 2 an ellipse, larger values squarer
  float dim;                       // brightness kept in the middle, 0..1
};

// Where the show writes over the main and hidden backdrops: the scroller's
// band, the captions, the logo's box.
constexpr QuietZone kScrollerBand{-200, 664, 1224, 736, 16, 0.22f};
constexpr QuietZone kCaptionArea{600, 232, 1040, 378, 4, 0.45f};
constexpr QuietZone kLogoBox{50, 50, 496, 271, 4, 0.5f};

float ZoneBrightness(const QuietZone& zone, float x, float y) {
  float rx = (zone.right - zone.left) / 2, ry = (zone.bottom - zone.top) / 2;
  float dx = std::fabs(x - (zone.left + rx)) / rx, dy = std::fabs(y - (zone.top + ry)) / ry;
  float reach = std::pow(std::pow(dx, zone.power) + std::pow(dy, zone.power), 1.0f / zone.power);
  float depth = 1.0f - SmoothStep(0.85f, 1.15f, reach);
  return 1.0f - (1.0f - zone.dim) * depth;
}

float QuietBrightness(float x, float y) {
  return ZoneBrightness(kScrollerBand, x, y) * ZoneBrightness(kCaptionArea, x, y) *
         ZoneBrightness(kLogoBox, x, y);
}

Rgba Gradient(const Rgba* stops, const float* at, int count, float v) {
  if (v <= at[0]) return stops[0];
  for (int i = 1; i < count; ++i) {
    if (v <= at[i]) return Mix(stops[i - 1], stops[i], (v - at[i - 1]) / (at[i] - at[i - 1]));
  }
  return stops[count - 1];
}

Rgba Add(Rgba c, Rgba light, float amount) {
  return {c.r + light.r * amount, c.g + light.g * amount, c.b + light.b * amount, c.a};
}

// Stars as small soft dots; the brightest get a faint cross.
void ScatterStars(Canvas& canvas, Dice& dice, int count, float lowestRow, Rgba tint) {
  for (int i = 0; i < count; ++i) {
    float x = NextUnit(dice) * kWidth, y = NextUnit(dice) * lowestRow;
    float power = NextUnit(dice);
    float bright = 0.25f + 0.75f * power * power * power;
    float fade = SmoothStep(lowestRow, lowestRow * 0.55f, y);  // fewer stars near the horizon
    float radius = 0.6f + 1.0f * power * power;
    int reach = power > 0.93f ? 6 : 2;
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
        if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
        float ex = px + 0.5f - x, ey = py + 0.5f - y;
        float dot = std::exp(-(ex * ex + ey * ey) / (radius * radius));
        float cross = 0.0f;
        if (reach > 2) {
          float along = std::max(std::exp(-ex * ex * 4), std::exp(-ey * ey * 4));
          cross = along * std::exp(-std::sqrt(ex * ex + ey * ey) / 2.2f) * 0.7f;
        }
        float amount = std::min(1.0f, dot + cross) * bright * fade;
        Rgba& p = PixelAt(canvas, px, py);
        p = Add(p, tint, amount * QuietBrightness(px + 0.5f, py + 0.5f));
      }
    }
  }
}

// How much of one pixel a grid line covers: lines sit at whole world units,
// thickness is in world units and pixelSpan is the world distance one pixel spans.
float GridLine(float coordinate, float pixelSpan, float thickness) {
  float distance = std::fabs(coordinate - std::round(coordinate));
  float half = thickness / 2 + pixelSpan / 2;
  return std::clamp((half - distance) / pixelSpan, 0.0f, 1.0f) * std::min(1.0f, thickness / pixelSpan + 0.15f);
}

}  // namespace

Canvas PaintMainBackdrop(PaintKit&) {
  constexpr float kHorizon = 470;  // image row
  constexpr float kSunX = 512, kSunY = 470, kSunRadius = 150;
  Canvas canvas = MakeCanvas(kWidth, kHeight, {0, 0, 0, 1});
  const Rgba skyStops[] = {{0.01f, 0.01f, 0.06f, 1}, {0.05f, 0.02f, 0.16f, 1}, {0.22f, 0.04f, 0.30f, 1},
                           {0.62f, 0.14f, 0.42f, 1}, {0.95f, 0.42f, 0.38f, 1}};
  const float skyAt[] = {0.0f, 0.35f, 0.70f, 0.92f, 1.0f};
  for (int y = 0; y < kHorizon; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Rgba c = Gradient(skyStops, skyAt, 5, (y + 0.5f) / kHorizon);
      // The sun: warm top, hot bottom, sliced by widening gaps toward the horizon.
      float dx = x + 0.5f - kSunX, dy = y + 0.5f - kSunY;
      float r = std::sqrt(dx * dx + dy * dy);
      float glow = std::exp(-std::max(0.0f, r - kSunRadius) / 70.0f) * 0.35f;
      c = Add(c, {1.0f, 0.35f, 0.45f, 0}, glow);
      float v = (y + 0.5f - (kSunY - kSunRadius)) / kSunRadius;  // 0 at the top of the sun
      float disc = std::clamp(kSunRadius - r + 0.5f, 0.0f, 1.0f);
      if (disc > 0 && v > 0) {
        float sliceGap = v > 0.45f ? (v - 0.45f) * 22.0f : 0.0f;  // pixels
        float phase = std::fmod(kSunY - y - 0.5f, 18.0f);
        float cut = std::clamp(std::min(phase - 0.0f, sliceGap - phase) + 0.5f, 0.0f, 1.0f);
        disc *= 1.0f - cut * (sliceGap > 0 ? 1.0f : 0.0f);
        Rgba sun = Mix(Rgba{1.0f, 0.93f, 0.45f, 1}, Rgba{1.0f, 0.22f, 0.52f, 1}, std::clamp(v, 0.0f, 1.0f));
        c = Mix(c, sun, disc);
      }
      PixelAt(canvas, x, y) = c;
    }
  }
  Dice dice{0x2018u};
  ScatterStars(canvas, dice, 700, kHorizon - 40, {0.85f, 0.9f, 1.0f, 0});

  // Mountains along the horizon, lower in the middle to leave the sun free.
  for (int x = 0; x < kWidth; ++x) {
    float fx = static_cast<float>(x);
    float side = std::fabs(fx + 0.5f - kSunX) / kSunX;  // 0 in the middle, 1 at the edges
    float ridge = 20 + 70 * SmoothStep(0.12f, 0.9f, side) *
                           (0.6f + 0.25f * std::sin(fx * 0.031f) + 0.15f * std::sin(fx * 0.083f + 1.3f)) +
                  6 * std::sin(fx * 0.21f) * side;
    float top = kHorizon - ridge;
    for (int y = static_cast<int>(top) - 1; y < kHorizon; ++y) {
      if (y < 0) continue;
      float cover = std::clamp(y + 1.0f - top, 0.0f, 1.0f);
      float rim = std::exp(-(y + 0.5f - top) / 3.0f) * 0.6f;
      Rgba hill = Add(Rgba{0.07f, 0.01f, 0.12f, 1}, {0.9f, 0.3f, 0.8f, 0}, rim);
      Rgba& p = PixelAt(canvas, x, y);
      p = Mix(p, hill, cover);
    }
  }

  // The floor: a neon grid in perspective, seen from a camera above it.
  constexpr float kDepthScale = 160;  // rows below the horizon for depth 1
  constexpr float kSideScale = 90;
  for (int y = static_cast<int>(kHorizon); y < kHeight; ++y) {
    float below = y + 0.5f - kHorizon;
    float depth = kDepthScale / below;
    float depthSpan = kDepthScale / (below * below);  // world depth one pixel row covers
    float haze = std::exp(-below / 60.0f);
    for (int x = 0; x < kWidth; ++x) {
      float side = (x + 0.5f - kSunX) * depth / kSideScale;
      float sideSpan = depth / kSideScale;
      float line = std::max(GridLine(depth * 1.2f, depthSpan * 1.2f, 0.06f), GridLine(side, sideSpan, 0.05f));
      Rgba c = Mix(Rgba{0.03f, 0.0f, 0.07f, 1}, Rgba{0.40f, 0.08f, 0.32f, 1}, haze);
      Rgba neon = Mix(Rgba{0.95f, 0.25f, 0.85f, 1}, Rgba{0.3f, 0.8f, 1.0f, 1}, std::min(1.0f, below / 300.0f));
      c = Mix(c, neon, line * (0.55f + 0.45f * (1 - haze)));
      PixelAt(canvas, x, y) = c;
    }
  }

  // Calm the zones under the text, then frame the scroller's band.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Rgba& p = PixelAt(canvas, x, y);
      p = Scaled(p, QuietBrightness(x + 0.5f, y + 0.5f));
    }
  }
  for (int x = 0; x < kWidth; ++x) {
    for (int y = 660; y < 740; ++y) {
      float edge = std::max(std::exp(-std::pow((y + 0.5f - 664) / 1.2f, 2.0f)),
                            std::exp(-std::pow((y + 0.5f - 736) / 1.2f, 2.0f)));
      Rgba& p = PixelAt(canvas, x, y);
      p = Add(p, {0.35f, 0.85f, 1.0f, 0}, edge * 0.8f);
    }
  }
  for (Rgba& p : canvas.px) p = {std::min(p.r, 1.0f), std::min(p.g, 1.0f), std::min(p.b, 1.0f), 1};
  return canvas;
}

Canvas PaintHiddenBackdrop(PaintKit&) {
  constexpr float kShore = 560;  // image row of the far shore
  Canvas canvas = MakeCanvas(kWidth, kHeight, {0, 0, 0, 1});
  const Rgba skyStops[] = {{0.0f, 0.02f, 0.03f, 1}, {0.01f, 0.06f, 0.08f, 1}, {0.02f, 0.12f, 0.16f, 1},
                           {0.05f, 0.22f, 0.25f, 1}};
  const float skyAt[] = {0.0f, 0.4f, 0.8f, 1.0f};
  // Northern lights: a wavy curtain whose rays rise from a bright lower hem.
  // The hem stays above the logo's box on the left and comes down toward
  // the right, where nothing is written until the captions further below.
  auto curtainHem = [](float x) {
    return 58 + 150 * SmoothStep(360, 760, x) + 14 * std::sin(x * 0.013f + 0.6f) + 6 * std::sin(x * 0.051f);
  };
  auto rays = [](float x) {
    return 0.55f + 0.25f * std::sin(x * 0.13f) * std::sin(x * 0.021f + 1.0f) + 0.2f * std::sin(x * 0.47f + 0.3f);
  };
  constexpr float kMoonX = 905, kMoonY = 70, kMoonRadius = 26;
  for (int y = 0; y < kShore; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      Rgba c = Gradient(skyStops, skyAt, 4, fy / kShore);
      float hem = curtainHem(fx);
      float above = hem - fy;
      float light = above >= 0 ? std::exp(-above / 80.0f) : std::exp(-above * above / 90.0f);
      light *= rays(fx + above * 0.15f) * (0.75f + 0.25f * std::sin(fx * 0.004f + 1.7f));
      Rgba aurora = Mix(Rgba{0.25f, 1.0f, 0.55f, 0}, Rgba{0.75f, 0.25f, 0.9f, 0},
                        std::clamp(above / 150.0f, 0.0f, 1.0f));
      c = Add(c, aurora, light * 0.9f);
      // A pale moon behind the curtain, with a soft halo.
      float moon = std::hypot(fx - kMoonX, fy - kMoonY);
      c = Add(c, {0.55f, 0.75f, 0.8f, 0}, 0.35f * std::exp(-std::max(0.0f, moon - kMoonRadius) / 30.0f));
      float disc = std::clamp(kMoonRadius - moon + 0.5f, 0.0f, 1.0f);
      float crater = 1.0f - 0.16f * std::exp(-(std::pow(fx - kMoonX + 8, 2.0f) + std::pow(fy - kMoonY + 6, 2.0f)) / 60) -
                     0.12f * std::exp(-(std::pow(fx - kMoonX - 7, 2.0f) + std::pow(fy - kMoonY - 5, 2.0f)) / 90) -
                     0.10f * std::exp(-(std::pow(fx - kMoonX + 2, 2.0f) + std::pow(fy - kMoonY - 13, 2.0f)) / 30);
      c = Mix(c, Rgba{0.92f * crater, 0.97f * crater, 0.95f * crater, 1}, disc);
      PixelAt(canvas, x, y) = c;
    }
  }
  Dice dice{0x42u};
  ScatterStars(canvas, dice, 500, kShore - 60, {0.8f, 1.0f, 0.95f, 0});

  // Pines on the far shore, a row of narrow triangles of varied height.
  Mask pines = MakeMask(kWidth, kHeight);
  for (int x = 0; x < kWidth; x += 6) {
    Dice tree{static_cast<uint32_t>(x * 2654435761u + 7)};
    float h = 14 + 38 * NextUnit(tree) * NextUnit(tree) + 10 * NextUnit(tree);
    float w = 5 + 5 * NextUnit(tree);
    float cx = x + 3 * NextUnit(tree);
    FillPolygon(pines, {{cx - w, kShore + 1}, {cx, kShore - h}, {cx + w, kShore + 1}});
  }
  for (int y = 0; y <= static_cast<int>(kShore); ++y)
    for (int x = 0; x < kWidth; ++x)
      PixelAt(canvas, x, y) = Mix(PixelAt(canvas, x, y), {0.0f, 0.02f, 0.03f, 1}, CoverAt(pines, x, y));

  // The lake mirrors the sky and the shore, darker and broken by ripples.
  for (int y = static_cast<int>(kShore) + 1; y < kHeight; ++y) {
    float below = y + 0.5f - kShore;
    for (int x = 0; x < kWidth; ++x) {
      float wobble = 3.0f * std::sin(below * 0.9f + x * 0.02f) * std::min(1.0f, below / 40.0f);
      int mx = std::clamp(static_cast<int>(x + wobble), 0, kWidth - 1);
      int my = std::clamp(static_cast<int>(kShore - below * 1.6f), 0, static_cast<int>(kShore));
      float ripple = 0.75f + 0.25f * std::sin(below * 1.7f + std::sin(x * 0.05f) * 2.0f);
      Rgba c = Scaled(PixelAt(canvas, mx, my), 0.45f * ripple * std::exp(-below / 260.0f));
      PixelAt(canvas, x, y) = Add(c, {0.0f, 0.03f, 0.05f, 0}, 1.0f);
    }
  }

  // The flags wave across the middle: keep it quiet and dark behind them.
  const QuietZone flagBand{-300, 280, 1324, 620, 3, 0.55f};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Rgba& p = PixelAt(canvas, x, y);
      p = Scaled(p, QuietBrightness(x + 0.5f, y + 0.5f) * ZoneBrightness(flagBand, x + 0.5f, y + 0.5f));
    }
  }
  for (int x = 0; x < kWidth; ++x) {
    for (int y = 660; y < 740; ++y) {
      float edge = std::max(std::exp(-std::pow((y + 0.5f - 664) / 1.2f, 2.0f)),
                            std::exp(-std::pow((y + 0.5f - 736) / 1.2f, 2.0f)));
      Rgba& p = PixelAt(canvas, x, y);
      p = Add(p, {0.35f, 1.0f, 0.6f, 0}, edge * 0.7f);
    }
  }
  for (Rgba& p : canvas.px) p = {std::min(p.r, 1.0f), std::min(p.g, 1.0f), std::min(p.b, 1.0f), 1};
  return canvas;
}
