// Lays out the scroller text as one quad per character and scrolls it right to left.
#include "text/scroller.h"

#include <cmath>

BigScroller bigScroller;

namespace {
constexpr float kCellWidthU = 0.1f;         // one of the font grid's 10 columns
constexpr float kCellHeightV = 0.16666667f;  // one of its 6 rows
constexpr float kFramesToCrossScreen = 200.0f;
}  // namespace

// Searches the grid row by row and returns the first cell that matches, so a character listed more
// than once (the '_' fills nine cells of row 5) always maps to its leftmost cell. For example, 'K'
// at row 1, column 0 gives s 0..0.1 and t 0.1667..0.3333.
GlyphTexRect ScrollerGlyphRect(const BigScroller& scroller, char c) {
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 10; ++column) {
      if (scroller.scrollerCharset[row][column] != c) continue;
      const float s0 = static_cast<float>(column) * kCellWidthU;
      const float t0 = static_cast<float>(row) * kCellHeightV;
      return {s0, t0, s0 + kCellWidthU, t0 + kCellHeightV};
    }
  }
  return {0.0f, 0.0f, 0.0f, 0.0f};
}

void LayoutScroller(BigScroller& scroller) {
  scroller.glyphTexRects.clear();
  scroller.glyphQuads.clear();
  // With the defaults, height is 93 - 42 = 51, so width is 51 * 0.1 / 0.16666667, about 30.6 scene
  // units per glyph.
  const float height = std::fabs(scroller.topY - scroller.bottomY);
  // Column step over row step of the grid: glyphs come out narrower than the image's cells.
  const float width = height * kCellWidthU / kCellHeightV;
  // Stops at the first NUL; the text array keeps a terminator, so at most 511 glyphs are laid out.
  for (size_t i = 0; i < scroller.text.size() && scroller.text[i] != '\0'; ++i) {
    scroller.glyphTexRects.push_back(ScrollerGlyphRect(scroller, scroller.text[i]));
    const float x0 = static_cast<float>(i) * width + scroller.startX;
    scroller.glyphQuads.push_back({x0, scroller.bottomY, x0 + width, scroller.bottomY + height});
  }
  const float count = static_cast<float>(scroller.glyphQuads.size());
  // At this offset the last glyph's right edge, count * width + startX, lands at -width: one glyph
  // width left of x 0.
  scroller.textEndX = (count + 1.0f) * width + scroller.startX;
  scroller.scrollOffset = scroller.leftX;
  // With startX 1024 and leftX 0, the step is 1024 / 200 = 5.12 units per frame, so a glyph
  // crosses that span in 200 drawn frames.
  scroller.scrollStep = std::fabs(scroller.startX - scroller.leftX) / kFramesToCrossScreen;
}

void LayoutScroller() { LayoutScroller(bigScroller); }

// i must be below glyphQuads.size(); there is no bounds check.
GlyphQuad ScrolledGlyphQuad(const BigScroller& scroller, size_t i) {
  const GlyphQuad& quad = scroller.glyphQuads[i];
  const float d = scroller.scrollOffset;
  return {quad.x0 - d, quad.y0, quad.x1 - d, quad.y1};
}

void AdvanceScroller(BigScroller& scroller) {
  scroller.scrollOffset += scroller.scrollStep;
  // Strictly greater: an offset equal to textEndX is drawn once more.
  if (scroller.scrollOffset > scroller.textEndX) scroller.scrollOffset = 0.0f;
}

void DrawScroller(BigScroller& scroller) {
  if (scroller.glyphTexRects.empty()) return;
  glBindTexture(GL_TEXTURE_2D, scroller.fontTexture);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBegin(GL_QUADS);
  for (size_t i = 0; i < scroller.glyphTexRects.size(); ++i) {
    const GlyphTexRect& tex = scroller.glyphTexRects[i];
    const GlyphQuad quad = ScrolledGlyphQuad(scroller, i);
    // The cell's t0 edge goes to the quad's upper edge y1, and t1 goes to the lower edge y0.
    glTexCoord2f(tex.s0, tex.t0);
    glVertex3f(quad.x0, quad.y1, 0.0f);
    glTexCoord2f(tex.s1, tex.t0);
    glVertex3f(quad.x1, quad.y1, 0.0f);
    glTexCoord2f(tex.s1, tex.t1);
    glVertex3f(quad.x1, quad.y0, 0.0f);
    glTexCoord2f(tex.s0, tex.t1);
    glVertex3f(quad.x0, quad.y0, 0.0f);
  }
  glEnd();
  // Advancing after the quads are sent means the first frame after LayoutScroller shows the offset
  // it set.
  AdvanceScroller(scroller);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
}

void DrawScroller() { DrawScroller(bigScroller); }
