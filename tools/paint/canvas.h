// Float RGBA canvases and coverage masks: the paint tool draws in these and
// only rounds to bytes when a picture is written out.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Straight (not premultiplied) colour, every channel 0..1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

struct Canvas {
  int width = 0;   // pixels
  int height = 0;  // pixels
  std::vector<Rgba> px;  // row-major, top row first
};

// Per-pixel coverage 0..1, the shape of letters, arrows and frames.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<float> cover;  // row-major, top row first
};

Canvas MakeCanvas(int width, int height, Rgba fill = {});
Mask MakeMask(int width, int height);

Rgba& PixelAt(Canvas& canvas, int x, int y);
float& CoverAt(Mask& mask, int x, int y);
// Coverage outside the mask reads as 0.
float CoverOrZero(const Mask& mask, int x, int y);

Rgba Mix(Rgba a, Rgba b, float t);            // a at t = 0, b at t = 1
Rgba Scaled(Rgba c, float factor);             // colour channels only
// Composites src over the pixel at (x, y); out-of-range pixels are ignored.
void BlendOver(Canvas& canvas, int x, int y, Rgba src);

// Paints colourAt(x, y) over the canvas wherever the mask covers it, the
// mask's coverage multiplying the colour's alpha. The mask is placed at (left, top).
void PaintMask(Canvas& canvas, const Mask& mask, int left, int top,
               const std::function<Rgba(int x, int y)>& colourAt);

// Grows the mask by radius pixels (a round pen), keeping soft edges soft.
Mask DilateMask(const Mask& mask, float radius);
// Box blur of the given radius in pixels, applied across and then down.
Mask BlurMask(const Mask& mask, int radius);

// Draws src into dst, scaled by (scaleX, scaleY) and with src's (0, 0)
// corner at (left, top) of dst, supersampled; coverage adds up to 1 at most.
void DrawMaskScaled(Mask& dst, const Mask& src, float left, float top, float scaleX,
                    float scaleY);

// Filled convex or concave polygon (even-odd), supersampled into the mask.
struct Point {
  float x = 0, y = 0;
};
void FillPolygon(Mask& mask, const std::vector<Point>& corners);
// Rounded rectangle outline or fill: thickness 0 fills it.
void DrawRoundedRect(Mask& mask, float left, float top, float right, float bottom,
                     float radius, float thickness);

// The picture as bare bytes: R, G, B, A per pixel, top row first.
std::vector<uint8_t> ToRgbaBytes(const Canvas& canvas);

// Deterministic pseudo-random numbers for stars and grain: the same seed
// gives the same pictures on every run.
struct Dice {
  uint32_t state = 1;
};
uint32_t NextRandom(Dice& dice);
float NextUnit(Dice& dice);  // 0 <= value < 1
