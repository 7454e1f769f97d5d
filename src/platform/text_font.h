// What a TextFont holds, shared by the backends that make fonts and the code
// that measures, draws and stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TextFont {
  int cellWidth = 0;   // pixels
  int cellHeight = 0;  // pixels
  // 256 glyphs of cellWidth x cellHeight bytes, top row first; 1 where the glyph draws.
  std::vector<uint8_t> masks;
};

// A glyph atlas keeps fonts rendered ahead of time, for backends that cannot
// render the embedded font themselves. Each font is filed under the cell
// height and width it was asked for.
struct AtlasFont {
  int askedHeight = 0;
  int askedWidth = 0;
  const TextFont* font = nullptr;
};

std::vector<uint8_t> WriteGlyphAtlas(const std::vector<AtlasFont>& fonts);
// The font filed under (height, width), or null when the atlas lacks it or is malformed.
TextFont* ReadGlyphAtlasFont(const uint8_t* atlas, size_t size, int height, int width);
