// The two bitmap fonts: the big scroller's 10 x 6 grid (122) and the
// captions' strip of 44 cells (104).
#include <cctype>
#include <cmath>
#include <cstring>

#include "paint/pictures.h"

const char* const kScrollerCharsetRows[6] = {
    "ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ1234", "567890-+?:", ",./%!'\"^[]", "_________ ",
};
const char kCaptionCharset[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!-.:?/'";

namespace {

constexpr int kScrollerCellW = 32;          // texels
constexpr float kScrollerCellH = 200.0f / 6;  // texels; rows start at fractional heights
constexpr float kScrollerOutline = 1.5f;    // dark rim around every letter, texels
constexpr float kScrollerMargin = 1.9f;     // clear texels at each cell edge, with the rim's soft fringe

// Warm top to cool bottom, across the height of one cell (v 0..1).
Rgba ScrollerFill(float v) {
  const Rgba stops[] = {
      {1.00f, 1.00f, 0.80f, 1}, {1.00f, 0.86f, 0.25f, 1}, {1.00f, 0.50f, 0.10f, 1},
      {0.92f, 0.16f, 0.36f, 1}, {0.55f, 0.18f, 0.85f, 1}, {0.30f, 0.45f, 1.00f, 1},
  };
  constexpr int kLast = 5;
  float at = std::clamp(v, 0.0f, 1.0f) * kLast;
  int i = std::min(static_cast<int>(at), kLast - 1);
  return Mix(stops[i], stops[i + 1], at - i);
}

// Lights the letters from the top left: the slope of the blurred shape tells
// which way an edge faces; edges facing the light brighten, the others darken.
float BevelLight(const Mask& soft, int x, int y) {
  float dx = CoverOrZero(soft, x + 1, y) - CoverOrZero(soft, x - 1, y);
  float dy = CoverOrZero(soft, x, y + 1) - CoverOrZero(soft, x, y - 1);
  return std::clamp(1.0f + 1.2f * (dx + dy), 0.45f, 1.6f);
}

Rgba Lit(Rgba c, float light) {
  if (light >= 1.0f) return Mix(c, {1, 1, 1, c.a}, std::min(1.0f, (light - 1.0f)));
  return Scaled(c, light);
}

}  // namespace

Canvas PaintScrollerFont(PaintKit& kit) {
  Canvas canvas = MakeCanvas(320, 200);
  Mask shapes = MakeMask(320, 200);
  float inset = kScrollerMargin + kScrollerOutline;
  for (int row = 0; row < 6; ++row) {
    float cellTop = row * kScrollerCellH;
    for (int column = 0; column < 10; ++column) {
      char c = kScrollerCharsetRows[row][column];
      float left = column * kScrollerCellW + inset, right = (column + 1) * kScrollerCellW - inset;
      float top = cellTop + inset, bottom = cellTop + kScrollerCellH - inset;
      if (c == '_') {
        // A flat bar on the baseline; the font's own sits below it.
        DrawRoundedRect(shapes, left + 1, bottom - 5, right - 1, bottom, 1.5f, 0);
        continue;
      }
      // The scroller stretches each cell 1.6 times taller than wide, so the
      // letters are drawn wide and squat here to come out sturdy on screen.
      // Signs keep a lighter weight: emboldened, the two ticks of '"' run together.
      bool letterOrDigit = std::isalnum(static_cast<unsigned char>(c)) != 0;
      PlaceGlyph(shapes, letterOrDigit ? kit.heavy : kit.bold, c, left, top, right, bottom, 1.45f);
    }
  }
  Mask rim = DilateMask(shapes, kScrollerOutline);
  Mask soft = BlurMask(shapes, 1);
  PaintMask(canvas, rim, 0, 0, [](int, int) { return Rgba{0.06f, 0.02f, 0.12f, 1}; });
  PaintMask(canvas, shapes, 0, 0, [&](int x, int y) {
    float v = std::fmod(y + 0.5f, kScrollerCellH) / kScrollerCellH;
    return Lit(ScrollerFill(v), BevelLight(soft, x, y));
  });
  return canvas;
}

Canvas PaintCaptionFont(PaintKit& kit) {
  constexpr int kCellW = 31;
  constexpr int kCells = 44;
  Canvas canvas = MakeCanvas(kCellW * kCells, 34);
  Mask shapes = MakeMask(canvas.width, canvas.height);
  for (int i = 1; i < kCells; ++i) {  // cell 0 is the blank space
    // Only 30 of the 31 texels are drawn; the last column stays clear so no
    // neighbour bleeds in through linear filtering.
    float left = kCellW * i + 3.0f, right = kCellW * i + 27.0f;
    PlaceGlyph(shapes, kit.plain, kCaptionCharset[i], left, 4.0f, right, 30.0f, 0.9f);
  }
  Mask rim = DilateMask(shapes, 1.5f);
  PaintMask(canvas, rim, 0, 0, [](int, int) { return Rgba{0.02f, 0.04f, 0.10f, 0.85f}; });
  PaintMask(canvas, shapes, 0, 0, [](int, int y) {
    float v = (y - 4.0f) / 26.0f;
    return Mix(Rgba{1.0f, 1.0f, 1.0f, 1}, Rgba{0.62f, 0.86f, 1.0f, 1}, std::clamp(v, 0.0f, 1.0f));
  });
  return canvas;
}
