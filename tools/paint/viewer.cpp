// The NFO viewer's pictures: the hints panel (128), the divider (129) and the
// two scroll arrows, idle and lit (121, 130 down; 131, 132 up).
#include <algorithm>
#include <cmath>
#include <string_view>

#include "paint/pictures.h"

namespace {

// Writes one line of text with its left end at x and its capitals between
// capTop and capTop + capHeight.
void WriteLine(Mask& dst, Lettering& lettering, std::string_view text, float x, float capTop,
               float capHeight) {
  LineInk line = RenderLine(lettering, text, 6.0f);
  float scale = capHeight / CapHeight(lettering);
  DrawMaskScaled(dst, line.mask, x, capTop - (line.baseline - CapHeight(lettering)) * scale, scale, scale);
}

float LineWidth(Lettering& lettering, std::string_view text, float capHeight) {
  LineInk line = RenderLine(lettering, text, 6.0f);
  InkBox ink = FindInk(line.mask);
  return (ink.x1 - ink.x0) * capHeight / CapHeight(lettering);
}

void DrawTriangle(Mask& mask, bool pointsDown, float left, float top, float size) {
  float mid = left + size / 2;
  if (pointsDown)
    FillPolygon(mask, {{left, top}, {left + size, top}, {mid, top + size * 0.75f}});
  else
    FillPolygon(mask, {{mid, top}, {left + size, top + size * 0.75f}, {left, top + size * 0.75f}});
}

struct HintLine {
  std::string_view keys;
  std::string_view action;
};

}  // namespace

Canvas PaintViewerPanel(PaintKit& kit) {
  constexpr int kWidth = 350, kHeight = 270;
  Canvas canvas = MakeCanvas(kWidth, kHeight);
  // The panel: a dark glass plate, fading toward its foot, and a lit frame.
  Mask plate = MakeMask(kWidth, kHeight);
  DrawRoundedRect(plate, 4, 4, kWidth - 4, kHeight - 4, 14, 0);
  PaintMask(canvas, plate, 0, 0, [](int, int y) {
    float v = y / static_cast<float>(kHeight);
    return Mix(Rgba{0.05f, 0.08f, 0.20f, 0.82f}, Rgba{0.02f, 0.02f, 0.08f, 0.62f}, v);
  });
  Mask glow = MakeMask(kWidth, kHeight);
  DrawRoundedRect(glow, 4, 4, kWidth - 4, kHeight - 4, 14, 5);
  PaintMask(canvas, BlurMask(glow, 2), 0, 0, [](int, int) { return Rgba{0.2f, 0.7f, 1.0f, 0.45f}; });
  Mask frame = MakeMask(kWidth, kHeight);
  DrawRoundedRect(frame, 6, 6, kWidth - 6, kHeight - 6, 12, 2);
  PaintMask(canvas, frame, 0, 0, [](int, int y) {
    return Mix(Rgba{0.75f, 0.95f, 1.0f, 1}, Rgba{0.25f, 0.45f, 0.95f, 1}, y / static_cast<float>(kHeight));
  });

  // Title and a rule under it.
  Mask title = MakeMask(kWidth, kHeight);
  const std::string_view kTitle = "QRB42M  NFO";
  float titleW = LineWidth(kit.bold, kTitle, 20);
  WriteLine(title, kit.bold, kTitle, (kWidth - titleW) / 2, 24, 20);
  PaintMask(canvas, DilateMask(title, 1.5f), 0, 0, [](int, int) { return Rgba{0, 0, 0.05f, 0.9f}; });
  PaintMask(canvas, title, 0, 0, [](int, int y) {
    return Mix(Rgba{1.0f, 0.95f, 0.55f, 1}, Rgba{1.0f, 0.45f, 0.3f, 1}, std::clamp((y - 24) / 20.0f, 0.0f, 1.0f));
  });
  Mask rule = MakeMask(kWidth, kHeight);
  DrawRoundedRect(rule, 30, 58, kWidth - 30, 60, 1, 0);
  PaintMask(canvas, rule, 0, 0, [](int x, int) {
    float fade = 1.0f - std::fabs(x - kWidth / 2.0f) / (kWidth / 2.0f - 30);
    return Rgba{0.4f, 0.8f, 1.0f, std::clamp(fade * 1.5f, 0.0f, 1.0f)};
  });

  // The hints, keys on the left in gold, what they do on the right in white.
  const HintLine hints[] = {
      {"UP / DOWN", "SCROLL"}, {"F3", "BACK"}, {"F1", "FULL SCREEN"}, {"M", "MUSIC"}, {"ESC", "QUIT"},
  };
  Mask keys = MakeMask(kWidth, kHeight);
  Mask actions = MakeMask(kWidth, kHeight);
  Mask marks = MakeMask(kWidth, kHeight);
  float y = 80;
  for (const HintLine& hint : hints) {
    float keysW = LineWidth(kit.plain, hint.keys, 13);
    WriteLine(keys, kit.plain, hint.keys, 170 - 14 - keysW, y, 13);
    WriteLine(marks, kit.plain, ":", 170 - 3, y, 13);
    WriteLine(actions, kit.plain, hint.action, 170 + 12, y, 13);
    y += 34;
  }
  // Little arrows beside the scroll hint, matching the divider's indicators.
  DrawTriangle(marks, false, 24, 79, 10);
  DrawTriangle(marks, true, 24, 87, 10);
  PaintMask(canvas, keys, 0, 0, [](int, int) { return Rgba{1.0f, 0.82f, 0.35f, 1}; });
  PaintMask(canvas, marks, 0, 0, [](int, int) { return Rgba{0.45f, 0.8f, 1.0f, 1}; });
  PaintMask(canvas, actions, 0, 0, [](int, int) { return Rgba{0.95f, 0.97f, 1.0f, 1}; });
  return canvas;
}

Canvas PaintDivider(PaintKit&) {
  constexpr int kHeight = 768;
  Canvas canvas = MakeCanvas(1, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // Rises from nothing at both ends to full strength in the middle.
    float s = std::sin(3.14159265f * (y + 0.5f) / kHeight);
    float core = std::pow(s, 6.0f);  // whiter near the middle
    Rgba c = Mix(Rgba{0.25f, 0.55f, 1.0f, 1}, Rgba{0.9f, 0.98f, 1.0f, 1}, core);
    c.a = s * s * 0.95f;
    PixelAt(canvas, 0, y) = c;
  }
  return canvas;
}

namespace {

Canvas PaintArrow(bool pointsDown, bool lit) {
  Mask shape = MakeMask(9, 9);
  if (pointsDown)
    FillPolygon(shape, {{0.5f, 1.5f}, {8.5f, 1.5f}, {4.5f, 7.5f}});
  else
    FillPolygon(shape, {{4.5f, 1.5f}, {8.5f, 7.5f}, {0.5f, 7.5f}});
  Canvas canvas = MakeCanvas(9, 9);
  if (lit) {
    // A halo so the lit arrow reads as glowing against the divider.
    PaintMask(canvas, BlurMask(DilateMask(shape, 1.0f), 1), 0, 0,
              [](int, int) { return Rgba{1.0f, 0.85f, 0.3f, 0.55f}; });
    PaintMask(canvas, shape, 0, 0, [](int, int) { return Rgba{1.0f, 1.0f, 0.85f, 1}; });
  } else {
    PaintMask(canvas, shape, 0, 0, [](int, int) { return Rgba{0.35f, 0.45f, 0.62f, 0.7f}; });
  }
  return canvas;
}

}  // namespace

Canvas PaintArrowDownIdle(PaintKit&) { return PaintArrow(true, false); }
Canvas PaintArrowDownLit(PaintKit&) { return PaintArrow(true, true); }
Canvas PaintArrowUpIdle(PaintKit&) { return PaintArrow(false, false); }
Canvas PaintArrowUpLit(PaintKit&) { return PaintArrow(false, true); }
