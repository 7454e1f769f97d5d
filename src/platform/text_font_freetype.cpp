// TextFonts from the embedded bitmap font, rendered with FreeType into cell masks.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/text_font.h"

namespace {

// Frees the face before the library; as a local in CreateTextFont it releases both on every early
// return, while the TextFont it builds keeps only its own masks.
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
  // Needs at least one strike (checked before the call); ties keep the earlier strike, so strike
  // heights 8, 12, 16 asked for 14 give 12.
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i) {
    if (std::abs(face->available_sizes[i].height - height) <
        std::abs(face->available_sizes[best].height - height))
      best = i;
  }
  return best;
}

bool GlyphBit(const FT_Bitmap& bitmap, int column, int row) {
  const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
  // Mono rows pack eight pixels a byte, leftmost in the high bit: column 10 reads byte 1, shifted
  // right by 5.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (line[column >> 3] >> (7 - (column & 7))) & 1;
  // Grey pixels count as drawn from half intensity up.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) return line[column] >= 128;
  return false;
}

void RenderGlyph(FT_Face face, TextFont& font, int strikeWidth, int strikeHeight, uint32_t codepoint,
                 uint8_t* mask) {
  // The space stays blank because the masks start zeroed.
  if (codepoint == 0x20) return;
  FT_UInt index = FT_Get_Char_Index(face, codepoint);
  // Index 0 means the face has no glyph for this code point.
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
    DrawMissingGlyph(font, mask);
    return;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // The cell is a whole multiple of the strike, so these divisions are exact: a 6-wide strike
  // asked for 12 gives a 12-wide cell and scaleX 2.
  const int scaleX = font.cellWidth / strikeWidth;
  const int scaleY = font.cellHeight / strikeHeight;
  // The ascender is 26.6 fixed point; shifting by 6 gives whole pixels.
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int top = ascender - slot->bitmap_top;  // strike pixels below the cell top
  for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
    for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
      if (!GlyphBit(bitmap, column, row)) continue;
      MarkScaledPixel(font, mask, slot->bitmap_left + column, top + row, scaleX, scaleY);
    }
  }
}

}  // namespace

TextFont* CreateTextFont(int height, int width, const char* /*face: the one embedded font serves every name*/) {
  if (height <= 0 || width <= 0) return nullptr;
  // Every font comes from Font resource 1.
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
  // The caller owns the font and frees it with DeleteTextFont.
  auto* font = new TextFont;
  font->cellWidth = strikeWidth * WholePixelScale(width, strikeWidth);
  font->cellHeight = strikeHeight * WholePixelScale(height, strikeHeight);
  const size_t cellBytes = static_cast<size_t>(font->cellWidth) * static_cast<size_t>(font->cellHeight);
  font->masks.assign(256 * cellBytes, 0);
  for (int byte = 0; byte < 256; ++byte)
    RenderGlyph(ft.face, *font, strikeWidth, strikeHeight, kCp437ToUnicode[byte], GlyphMask(*font, byte));
  return font;
}

