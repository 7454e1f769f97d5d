// Letter shapes from an outline font (FreeType), rendered large as coverage
// masks; the pictures scale them down to their cells with DrawMaskScaled.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string_view>

#include "paint/canvas.h"

struct Lettering {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int emPixels = 0;         // size the outlines are rendered at
  float emboldenPixels = 0;  // extra stroke weight added to every outline
};

// False when FreeType or the font file cannot be opened.
bool OpenLettering(Lettering& lettering, const char* fontPath, int emPixels, float emboldenPixels);
void CloseLettering(Lettering& lettering);

// One glyph's ink as rendered; (left, top) place the mask relative to the pen
// on the baseline, top counting rows above the baseline.
struct GlyphInk {
  Mask mask;
  int left = 0;
  int top = 0;
  float advance = 0;  // pixels
};
bool RenderGlyph(Lettering& lettering, char32_t code, GlyphInk& ink);

// Height of the capital letters above the baseline, in pixels at emPixels.
int CapHeight(Lettering& lettering);

// A line of text laid out with the font's advances plus tracking pixels
// between letters; baseline is the mask row the letters stand on.
struct LineInk {
  Mask mask;
  int baseline = 0;
};
LineInk RenderLine(Lettering& lettering, std::string_view text, float trackingPixels);

// Smallest rectangle holding every covered pixel; empty (x1 <= x0) for a blank mask.
struct InkBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
};
InkBox FindInk(const Mask& mask);
