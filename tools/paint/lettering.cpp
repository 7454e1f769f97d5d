// FreeType glyph rendering into coverage masks.
#include "paint/lettering.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

// Expects a Lettering whose handles are still null; each failure releases whatever this call had
// opened, so a false return leaves no FreeType handle behind.
bool OpenLettering(Lettering& lettering, const char* fontPath, int emPixels, float emboldenPixels) {
  if (FT_Init_FreeType(&lettering.library) != 0) return false;
  if (FT_New_Face(lettering.library, fontPath, 0, &lettering.face) != 0) {
    FT_Done_FreeType(lettering.library);
    lettering.library = nullptr;
    return false;
  }
  // A width of 0 tells FreeType to match the height, so outlines render at emPixels square.
  if (FT_Set_Pixel_Sizes(lettering.face, 0, static_cast<FT_UInt>(emPixels)) != 0) {
    CloseLettering(lettering);
    return false;
  }
  lettering.emPixels = emPixels;
  lettering.emboldenPixels = emboldenPixels;
  return true;
}

// Nulling the handles after release makes a second call do nothing.
void CloseLettering(Lettering& lettering) {
  if (lettering.face) FT_Done_Face(lettering.face);
  if (lettering.library) FT_Done_FreeType(lettering.library);
  lettering.face = nullptr;
  lettering.library = nullptr;
}

bool RenderGlyph(Lettering& lettering, char32_t code, GlyphInk& ink) {
  FT_Face face = lettering.face;
  FT_UInt index = FT_Get_Char_Index(face, code);
  // Index 0 is FreeType's missing glyph, so codes absent from the font return false, and
  // RenderLine then advances as for a space; no hinting keeps the outline unsnapped to this size's
  // pixel grid.
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  // Emboldening grows the outline on every side; shift it back by half so
  // the letter keeps its place on the baseline.
  FT_Pos strength = static_cast<FT_Pos>(std::lround(lettering.emboldenPixels * 64.0f));
  // FreeType positions are 26.6 fixed point, 64 units to a pixel: emboldening by 22 pixels gives a
  // strength of 1408.
  if (strength > 0) {
    FT_Outline_Embolden(&slot->outline, strength);
    FT_Outline_Translate(&slot->outline, -strength / 2, -strength / 2);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  ink.mask = MakeMask(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
  // pitch is the byte length of a bitmap row and may exceed width, so rows are indexed by it;
  // 8-bit coverage of 255 becomes 1.0.
  for (unsigned y = 0; y < bitmap.rows; ++y)
    for (unsigned x = 0; x < bitmap.width; ++x)
      CoverAt(ink.mask, static_cast<int>(x), static_cast<int>(y)) =
          bitmap.buffer[y * bitmap.pitch + x] / 255.0f;
  ink.left = slot->bitmap_left;
  ink.top = slot->bitmap_top;
  // The advance is in 26.6 units too; emboldening leaves it as it was, so the added stroke weight
  // is added here to keep the widened letters from crowding.
  ink.advance = slot->advance.x / 64.0f + lettering.emboldenPixels;
  return true;
}

int CapHeight(Lettering& lettering) {
  GlyphInk ink;
  // Renders a whole 'H' on every call; a font without one gets three quarters of the em, e.g. 150
  // for a 200-pixel em.
  return RenderGlyph(lettering, U'H', ink) ? ink.top : lettering.emPixels * 3 / 4;
}

LineInk RenderLine(Lettering& lettering, std::string_view text, float trackingPixels) {
  std::vector<GlyphInk> glyphs;
  std::vector<float> penAt;
  float pen = 0;
  int above = 0, below = 0, right = 0;
  for (char c : text) {
    GlyphInk ink;
    // Bytes go through unsigned char so values above 127 become code points 128..255 rather than
    // negative numbers.
    if (RenderGlyph(lettering, static_cast<unsigned char>(c), ink)) {
      above = std::max(above, ink.top);
      below = std::max(below, ink.mask.height - ink.top);
      // right is the furthest ink edge, using the pen rounded up so it never falls short of the
      // rounded position used to place the glyph below.
      right = std::max(right, static_cast<int>(std::ceil(pen)) + ink.left + ink.mask.width);
      penAt.push_back(pen);
      pen += ink.advance + trackingPixels;
      glyphs.push_back(std::move(ink));
    } else {
      // 0.3 em, e.g. 60 pixels at a 200-pixel em, plus the tracking.
      pen += lettering.emPixels * 0.3f + trackingPixels;  // a space or a missing glyph
    }
  }
  const int pad = 2;
  LineInk line;
  line.baseline = above + pad;
  // A pad of 2 on every side; empty text still gives a 4 x 4 mask with baseline 2.
  line.mask = MakeMask(std::max(1, right + 2 * pad), std::max(1, above + below + 2 * pad));
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphInk& ink = glyphs[i];
    int ox = static_cast<int>(std::lround(penAt[i])) + ink.left + pad;
    int oy = line.baseline - ink.top;
    for (int y = 0; y < ink.mask.height; ++y) {
      for (int x = 0; x < ink.mask.width; ++x) {
        int tx = ox + x, ty = oy + y;
        if (tx < 0 || ty < 0 || tx >= line.mask.width || ty >= line.mask.height) continue;
        float& c = CoverAt(line.mask, tx, ty);
        // Overlapping glyphs, as with negative tracking, add their coverage, capped at 1.
        c = std::min(1.0f, c + CoverOrZero(ink.mask, x, y));
      }
    }
  }
  return line;
}

InkBox FindInk(const Mask& mask) {
  // The box starts inverted (x0 at the width, x1 at 0) so the first covered pixel sets all four
  // edges.
  InkBox box{mask.width, mask.height, 0, 0};
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      if (mask.cover[static_cast<size_t>(y) * mask.width + x] <= 0.0f) continue;
      box.x0 = std::min(box.x0, x);
      box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x + 1);
      box.y1 = std::max(box.y1, y + 1);
    }
  }
  // With no covered pixel the box stays inverted and becomes all zeros, which callers test as x1
  // <= x0.
  if (box.x1 <= box.x0) box = {};
  return box;
}
