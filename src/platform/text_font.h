// What a TextFont holds, shared by the backends that make fonts and the code
// that measures, draws and stores them. Every backend renders the 256 glyphs of
// a font once into cell masks, and one blitter draws them (text_raster.cpp).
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

// Unicode of each code page 437 byte; 0x00 and 0x20 are blank.
extern const uint16_t kCp437ToUnicode[256];

// The mask of one byte's glyph.
inline size_t GlyphMaskOffset(const TextFont& font, int byte) {
  return static_cast<size_t>(byte) * static_cast<size_t>(font.cellWidth) * static_cast<size_t>(font.cellHeight);
}
inline uint8_t* GlyphMask(TextFont& font, int byte) { return &font.masks[GlyphMaskOffset(font, byte)]; }
inline const uint8_t* GlyphMask(const TextFont& font, int byte) { return &font.masks[GlyphMaskOffset(font, byte)]; }

// A hollow box one pixel inside the cell, for characters the font lacks.
void DrawMissingGlyph(const TextFont& font, uint8_t* mask);

// How many times a strike of strikeSize pixels is repeated to come closest to
// wanted pixels: whole pixels keep the glyphs crisp (a 6 x 12 strike asked for
// 12 x 12 is doubled across). At least once.
inline int WholePixelScale(int wanted, int strikeSize) {
  const int scale = (wanted + strikeSize / 2) / strikeSize;
  return scale < 1 ? 1 : scale;
}

// Marks the strike pixel (x, y) of a glyph drawn scaleX x scaleY times larger;
// what falls outside the cell is dropped.
void MarkScaledPixel(const TextFont& font, uint8_t* mask, int x, int y, int scaleX, int scaleY);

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
