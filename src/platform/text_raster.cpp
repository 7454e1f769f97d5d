// Crisp bitmap text from code page 437 bytes: the cell masks of a TextFont
// measured and blitted into 32-bit rasters. Where the masks come from is the
// backend's business (FreeType over the embedded font, or a glyph atlas).
#include <cstdint>

#include "platform/platform.h"
#include "platform/text_font.h"

void DeleteTextFont(TextFont* font) { delete font; }

void MeasureText(const TextFont* font, const char* /*bytes*/, int count, int& width, int& height) {
  if (font == nullptr) {
    width = height = 0;
    return;
  }
  // A monospaced cell per byte; an empty line still has the height of a line.
  const long long extent = count > 0 ? static_cast<long long>(count) * font->cellWidth : 0;
  width = extent > INT32_MAX ? INT32_MAX : static_cast<int>(extent);
  height = font->cellHeight;
}

void DrawText(const TextFont* font, uint32_t* pixels, int width, int height, int x, int y,
              const char* bytes, int count, uint32_t color) {
  if (font == nullptr || pixels == nullptr || bytes == nullptr) return;
  const uint32_t drawn = color & 0x00FFFFFFu;
  const size_t cellBytes = static_cast<size_t>(font->cellWidth) * static_cast<size_t>(font->cellHeight);
  for (int n = 0; n < count; ++n) {
    const long long cellStart = static_cast<long long>(x) + static_cast<long long>(n) * font->cellWidth;
    if (cellStart >= width) break;
    if (cellStart + font->cellWidth <= 0) continue;
    const int cellX = static_cast<int>(cellStart);
    const uint8_t* mask = &font->masks[static_cast<unsigned char>(bytes[n]) * cellBytes];
    for (int row = 0; row < font->cellHeight; ++row) {
      const int py = y + row;
      if (py < 0 || py >= height) continue;
      uint32_t* line = pixels + static_cast<size_t>(py) * static_cast<size_t>(width);
      for (int column = 0; column < font->cellWidth; ++column) {
        const int px = cellX + column;
        if (px >= 0 && px < width && mask[row * font->cellWidth + column]) line[px] = drawn;
      }
    }
  }
}
