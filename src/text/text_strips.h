// The greetings line rendered into four lists of 1024 x 768 textures, one per colour,
// which the waving flag binds strip by strip.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

struct TextFont;

constexpr int kStripWidth = 1024;  // pixels of the line per texture
constexpr int kGreetingListCount = 4;
// Texture colour of each list: the lowest byte becomes the texel's red.
constexpr uint32_t kGreetingColors[kGreetingListCount] = {0xFFFFFFFFu, 0xFF00378Cu, 0xFF86C0F0u,
                                                          0xFF3E77C4u};

// The line of greetings, 399 characters, drawn as one line.
extern const char greetingsText[];

// Texture rows (row 0 the bottom) that hold any opaque texel; last < first when none do.
struct InkRows {
  int first = 0;
  int last = 1 << 30;  // unknown: every row may hold ink
};

struct GreetingStrips {
  // Entry i of each list is pixel columns 1024 i .. 1024 i + 1023 of the line in that list's colour.
  std::vector<GLuint> lists[kGreetingListCount];
  int stripHeight = 768;  // texture rows of every strip
  // Where each list's strips have ink; the flag need not send quads that show only clear texels.
  InkRows inkRows[kGreetingListCount];
  // Per list and strip, 1 for each of the strip's texel columns that holds ink; a strip without
  // an entry may have ink in any column.
  std::vector<std::vector<uint8_t>> inkColumns[kGreetingListCount];
};

extern GreetingStrips greetingStrips;
extern TextFont* greetingFont;

// One line of text drawn into a raster as wide as its extent raised to whole strips,
// converted so that touched pixels are opaque in the colour and the rest transparent.
struct TextLineRaster {
  int width = 0;   // pixels, a multiple of kStripWidth
  int height = 0;  // pixels
  std::vector<uint32_t> pixels;  // top row first; byte order R, G, B, A in memory
};

// The extent raised to the next multiple of kStripWidth (an exact multiple stays).
int StripRasterWidth(int extent);
// Draws count bytes with the top of the cell at row height / 2.
TextLineRaster DrawTextLine(const TextFont* font, const char* text, int count, uint32_t color, int height);
// Copies columns x0 .. x0 + 1023 of the line into strip (resized to 1024 x height), bottom row
// first, so that texture row 0 is the bottom of the line's raster.
void CopyStrip(const TextLineRaster& line, int x0, std::vector<uint32_t>& strip);

// The rows of the line's strips that hold ink, counted as texture rows from the bottom.
InkRows FindInkRows(const TextLineRaster& line);
// For columns x0 .. x0 + 1023 of the line, 1 where the column holds ink (0 beyond the line).
std::vector<uint8_t> FindInkColumns(const TextLineRaster& line, int x0);
// Renders greetingsText with greetingFont in color and refills list; false when nothing could be drawn.
bool RenderTextStrips(uint32_t color, std::vector<GLuint>& list);
// (Re)creates greetingFont and renders the four lists; the result of the last list.
bool CreateGreetingStrips();
