// The greetings line as coloured texture strips for the waving flag.
#include "text/text_strips.h"

#include <algorithm>
#include <cstring>

#include "effects/flag.h"
#include "effects/images.h"
#include "platform/platform.h"

// The adjacent literals join into one string, with runs of blanks between its parts;
// RenderTextStrips measures it with strlen.
const char greetingsText[] =
    "QRB42M SENDS GREETINGS"
    "                    "
    "Our warmest hellos fly out to these crews"
    "                    "
    "Velvet_Ohm Kraterwerk Blue-Lamp Nullpoint Parsec.Nine Quietfield Moth_Orbit Saffron "
    "Tundra Gridowls Pixelfrost Neon_Hermit Copperdsp Lumen Hexabay Sable_Rift Vortigrain "
    "Marble Oblique Fennel Dustbyte Hollow_Kite Zinc.Mead Coralvec Ember#7 Plumbob "
    "Glass_Hydra Orchid Tin_Owl Rustphase"
    "             ";

GreetingStrips greetingStrips;
TextFont* greetingFont = nullptr;

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

}  // namespace

// Rounds up to whole strips. For example, 1500 gives (1500 + 1023) / 1024 = 2 strips, which is
// 2048. An extent of 1024 stays 1024, and zero or a negative extent gives an empty raster.
int StripRasterWidth(int extent) {
  if (extent <= 0) return 0;
  return (extent + kStripWidth - 1) / kStripWidth * kStripWidth;
}

TextLineRaster DrawTextLine(const TextFont* font, const char* text, int count, uint32_t color, int height) {
  TextLineRaster line;
  int extent = 0;
  int cellHeight = 0;
  MeasureText(font, text, count, extent, cellHeight);
  line.width = StripRasterWidth(extent);
  // A non-positive height leaves a raster with no rows.
  line.height = height > 0 ? height : 0;
  // The raster starts opaque; the rasteriser clears the alpha of every pixel it touches.
  line.pixels.assign(static_cast<size_t>(line.width) * static_cast<size_t>(line.height), kOpaque);
  DrawText(font, line.pixels.data(), line.width, line.height, 0, line.height / 2, text, count, color);
  // All or nothing: a touched pixel becomes opaque in the colour, an untouched one transparent.
  for (uint32_t& pixel : line.pixels) pixel = (pixel & kOpaque) == 0 ? (pixel | color | kOpaque) : 0;
  return line;
}

void CopyStrip(const TextLineRaster& line, int x0, std::vector<uint32_t>& strip) {
  // The strip is zero-filled first, so columns past the line's width stay transparent.
  strip.assign(static_cast<size_t>(kStripWidth) * static_cast<size_t>(line.height), 0);
  // For example, width 2048 and x0 1024 copy 1024 columns; an x0 at or past the width leaves the
  // strip blank.
  const int columns = line.width - x0 < kStripWidth ? line.width - x0 : kStripWidth;
  if (x0 < 0 || columns <= 0) return;
  for (int row = 0; row < line.height; ++row) {
    // Reading source row height - 1 - row puts the raster's bottom row at strip row 0.
    const uint32_t* from = line.pixels.data() + static_cast<size_t>(line.height - 1 - row) * line.width + x0;
    std::memcpy(strip.data() + static_cast<size_t>(row) * kStripWidth, from, columns * sizeof(uint32_t));
  }
}

InkRows FindInkRows(const TextLineRaster& line) {
  // Starting with first at height and last at -1 makes an inkless line report last < first, unlike
  // the struct's default, which means unknown.
  InkRows rows{.first = line.height, .last = -1};
  for (int row = 0; row < line.height; ++row) {
    const uint32_t* pixels = line.pixels.data() + static_cast<size_t>(row) * line.width;
    if (std::none_of(pixels, pixels + line.width, [](uint32_t pixel) { return pixel != 0; })) continue;
    // For example, with height 768, raster row 400 is texture row 367.
    const int textureRow = line.height - 1 - row;
    rows.first = std::min(rows.first, textureRow);
    rows.last = std::max(rows.last, textureRow);
  }
  return rows;
}

std::vector<uint8_t> FindInkColumns(const TextLineRaster& line, int x0) {
  std::vector<uint8_t> columns(kStripWidth, 0);
  for (int row = 0; row < line.height; ++row) {
    const uint32_t* pixels = line.pixels.data() + static_cast<size_t>(row) * line.width;
    for (int column = 0; column < kStripWidth; ++column) {
      const int x = x0 + column;
      // Any non-zero texel counts as ink, since DrawTextLine leaves every untouched pixel at
      // exactly 0.
      if (x >= 0 && x < line.width && pixels[x] != 0) columns[column] = 1;
    }
  }
  return columns;
}

namespace {

// Renders one colour into list; where ink lies goes to inkRows and inkColumns.
bool RenderTextStrips(uint32_t color, std::vector<GLuint>& list, InkRows& inkRows,
                      std::vector<std::vector<uint8_t>>& inkColumns) {
  // Without a font, list, inkRows and inkColumns keep their old contents.
  if (greetingFont == nullptr) return false;
  const int count = static_cast<int>(std::strlen(greetingsText));
  const TextLineRaster line = DrawTextLine(greetingFont, greetingsText, count, color, greetingCanvasHeight);
  list.clear();
  // Each colour writes the same value, since every list is drawn at greetingCanvasHeight.
  greetingStrips.stripHeight = line.height;
  inkRows = FindInkRows(line);
  inkColumns.clear();
  std::vector<uint32_t> strip;  // one buffer reused for every strip of the colour
  // Strips are appended left to right, so entry i covers columns 1024 i onward. A zero-width line
  // yields no strips and still returns true.
  for (int x0 = 0; x0 < line.width; x0 += kStripWidth) {
    CopyStrip(line, x0, strip);
    list.push_back(UploadTexture(kStripWidth, line.height, strip.data()));
    inkColumns.push_back(FindInkColumns(line, x0));
  }
  return true;
}

}  // namespace

bool RenderTextStrips(uint32_t color, std::vector<GLuint>& list) {
  // Callers of this overload get the textures only; the ink data is dropped.
  InkRows unusedRows;
  std::vector<std::vector<uint8_t>> unusedColumns;
  return RenderTextStrips(color, list, unusedRows, unusedColumns);
}

bool CreateGreetingStrips() {
  DeleteTextFont(greetingFont);
  greetingFont = CreateTextFont(12, 12, "TERMINAL");
  bool rendered = false;
  // All four lists share the one font, so when it is not created, every call fails and every list
  // stays as it was.
  for (int list = 0; list < kGreetingListCount; ++list)
    rendered = RenderTextStrips(kGreetingColors[list], greetingStrips.lists[list], greetingStrips.inkRows[list],
                                greetingStrips.inkColumns[list]);
  return rendered;
}
