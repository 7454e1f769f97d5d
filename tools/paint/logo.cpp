// The group logo (135) and its brighter twin for the hidden part (136):
// "ZENTROVAKS" in tall chrome letters with a dark rim and a drop shadow.
#include <algorithm>
#include <cmath>

#include "paint/pictures.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 90;
constexpr float kRim = 2.4f;  // dark outline, pixels (1.2 once the logo is drawn at half size)

struct ChromeStyle {
  Rgba sky;        // top of the letters
  Rgba highlight;  // just above the chrome's horizon line
  Rgba ground;     // just below it
  Rgba floor;      // bottom of the letters
  Rgba rim;        // outline
  float shadow;    // drop shadow's opacity
};

// The letters' shape, placed in the picture with room for the rim and shadow.
Mask LogoShape(PaintKit& kit) {
  LineInk line = RenderLine(kit.condensed, "ZENTROVAKS", 14.0f);
  InkBox ink = FindInk(line.mask);
  Mask shape = MakeMask(kWidth, kHeight);
  const float left = 6, right = kWidth - 8, top = 9, bottom = kHeight - 12;
  float scaleX = (right - left) / (ink.x1 - ink.x0);
  float scaleY = (bottom - top) / (ink.y1 - ink.y0);
  DrawMaskScaled(shape, line.mask, left - ink.x0 * scaleX, top - ink.y0 * scaleY, scaleX, scaleY);
  return shape;
}

Rgba ChromeAt(const ChromeStyle& style, float v) {
  constexpr float kHorizon = 0.52f;
  if (v < kHorizon) return Mix(style.sky, style.highlight, std::pow(v / kHorizon, 1.6f));
  return Mix(style.ground, style.floor, std::clamp((v - kHorizon) / (1 - kHorizon), 0.0f, 1.0f));
}

Canvas PaintChromeLogo(PaintKit& kit, const ChromeStyle& style) {
  Mask shape = LogoShape(kit);
  InkBox ink = FindInk(shape);
  Mask rim = DilateMask(shape, kRim);
  Mask shadow = BlurMask(DilateMask(shape, kRim), 2);
  Mask soft = BlurMask(shape, 1);
  Canvas canvas = MakeCanvas(kWidth, kHeight);
  PaintMask(canvas, shadow, 3, 4, [&](int, int) { return Rgba{0, 0, 0, style.shadow}; });
  PaintMask(canvas, rim, 0, 0, [&](int, int) { return style.rim; });
  PaintMask(canvas, shape, 0, 0, [&](int x, int y) {
    float v = (y + 0.5f - ink.y0) / (ink.y1 - ink.y0);
    Rgba c = ChromeAt(style, v);
    // Edges facing up and left catch the light, those facing down darken.
    float dx = CoverOrZero(soft, x + 1, y) - CoverOrZero(soft, x - 1, y);
    float dy = CoverOrZero(soft, x, y + 1) - CoverOrZero(soft, x, y - 1);
    float light = 0.9f * (dx * 0.5f + dy);
    if (light > 0) return Mix(c, {1, 1, 1, 1}, std::min(1.0f, light));
    return Scaled(c, std::max(0.4f, 1.0f + light));
  });
  return canvas;
}

}  // namespace

Canvas PaintLogo(PaintKit& kit) {
  const ChromeStyle steel{
      .sky = {0.35f, 0.55f, 0.95f, 1},
      .highlight = {0.92f, 0.96f, 1.0f, 1},
      .ground = {0.18f, 0.10f, 0.35f, 1},
      .floor = {0.95f, 0.45f, 0.75f, 1},
      .rim = {0.03f, 0.02f, 0.08f, 1},
      .shadow = 0.6f,
  };
  return PaintChromeLogo(kit, steel);
}

Canvas PaintBrightLogo(PaintKit& kit) {
  const ChromeStyle gold{
      .sky = {1.0f, 0.97f, 0.80f, 1},
      .highlight = {1.0f, 1.0f, 1.0f, 1},
      .ground = {0.95f, 0.70f, 0.25f, 1},
      .floor = {1.0f, 0.98f, 0.65f, 1},
      .rim = {0.30f, 0.14f, 0.02f, 1},
      .shadow = 0.5f,
  };
  return PaintChromeLogo(kit, gold);
}
