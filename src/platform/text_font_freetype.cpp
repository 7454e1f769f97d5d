// TextFonts from the embedded bitmap font, rendered with FreeType into cell masks.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/text_font.h"

namespace {

// Unicode of each code page 437 byte; 0x00 and 0x20 are blank.
constexpr uint16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// The bitmap strike whose height is closest to the wanted cell height.
int ClosestStrike(FT_Face face, int height) {
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i) {
    if (std::abs(face->available_sizes[i].height - height) <
        std::abs(face->available_sizes[best].height - height))
      best = i;
  }
  return best;
}

int ScaleFor(int wanted, int strike) {
  int scale = (wanted + strike / 2) / strike;
  return scale < 1 ? 1 : scale;
}

bool GlyphBit(const FT_Bitmap& bitmap, int column, int row) {
  const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (line[column >> 3] >> (7 - (column & 7))) & 1;
  if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) return line[column] >= 128;
  return false;
}

// A hollow box one pixel inside the cell, for characters the font lacks.
void DrawMissingGlyph(TextFont& font, uint8_t* mask) {
  const int right = font.cellWidth - 2;
  const int bottom = font.cellHeight - 2;
  for (int row = 1; row <= bottom; ++row) {
    for (int column = 1; column <= right; ++column) {
      bool edge = row == 1 || row == bottom || column == 1 || column == right;
      mask[row * font.cellWidth + column] = edge ? 1 : 0;
    }
  }
}

void RenderGlyph(FT_Face face, TextFont& font, int strikeWidth, int strikeHeight, uint32_t codepoint,
                 uint8_t* mask) {
  if (codepoint == 0x20) return;
  FT_UInt index = FT_Get_Char_Index(face, codepoint);
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
    DrawMissingGlyph(font, mask);
    return;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  const int scaleX = font.cellWidth / strikeWidth;
  const int scaleY = font.cellHeight / strikeHeight;
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int top = ascender - slot->bitmap_top;  // strike pixels below the cell top
  for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
    for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
      if (!GlyphBit(bitmap, column, row)) continue;
      const int cellX = (slot->bitmap_left + column) * scaleX;
      const int cellY = (top + row) * scaleY;
      for (int dy = 0; dy < scaleY; ++dy) {
        for (int dx = 0; dx < scaleX; ++dx) {
          const int x = cellX + dx;
          const int y = cellY + dy;
          if (x >= 0 && x < font.cellWidth && y >= 0 && y < font.cellHeight)
            mask[y * font.cellWidth + x] = 1;
        }
      }
    }
  }
}

}  // namespace

TextFont* CreateTextFont(int height, int width, const char* /*face: the one embedded font serves every name*/) {
  if (height <= 0 || width <= 0) return nullptr;
  const ResourceBytes bytes = FindResource(ResourceType::Font, 1);
  if (bytes.data == nullptr) return nullptr;
  FreeTypeFace ft;
  if (FT_Init_FreeType(&ft.library) != 0) return nullptr;
  if (FT_New_Memory_Face(ft.library, bytes.data, static_cast<FT_Long>(bytes.size), 0, &ft.face) != 0)
    return nullptr;
  if (ft.face->num_fixed_sizes < 1) return nullptr;
  const int strike = ClosestStrike(ft.face, height);
  if (FT_Select_Size(ft.face, strike) != 0) return nullptr;
  if (FT_Select_Charmap(ft.face, FT_ENCODING_UNICODE) != 0) return nullptr;

  const int strikeWidth = ft.face->available_sizes[strike].width;
  const int strikeHeight = ft.face->available_sizes[strike].height;
  if (strikeWidth <= 0 || strikeHeight <= 0) return nullptr;
  auto* font = new TextFont;
  // Whole-pixel scaling keeps the glyphs crisp: a 6 x 12 strike asked for 12 x 12 is doubled across.
  font->cellWidth = strikeWidth * ScaleFor(width, strikeWidth);
  font->cellHeight = strikeHeight * ScaleFor(height, strikeHeight);
  const size_t cellBytes = static_cast<size_t>(font->cellWidth) * static_cast<size_t>(font->cellHeight);
  font->masks.assign(256 * cellBytes, 0);
  for (int byte = 0; byte < 256; ++byte)
    RenderGlyph(ft.face, *font, strikeWidth, strikeHeight, kCp437[byte], &font->masks[byte * cellBytes]);
  return font;
}

