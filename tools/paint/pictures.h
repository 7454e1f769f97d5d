// The show's pictures: one painting function per RAW resource, and the table
// that ties each to its resource id and exact size.
#pragma once

#include <vector>

#include "paint/canvas.h"
#include "paint/lettering.h"

// The outline fonts the pictures letter with, opened once per run.
struct PaintKit {
  Lettering heavy;      // extra heavy sans serif: the scroller's chunky letters
  Lettering bold;       // heavy sans serif: panel title
  Lettering condensed;  // condensed heavy sans serif: the logo's tall letters
  Lettering plain;      // lighter sans serif: captions and panel hints
};

bool OpenPaintKit(PaintKit& kit);
void ClosePaintKit(PaintKit& kit);

struct PictureSpec {
  int id;      // RAW resource id
  int width;   // pixels
  int height;  // pixels
  Canvas (*paint)(PaintKit& kit);
};

const std::vector<PictureSpec>& ShowPictures();

// Glyph order of the big scroller's 10 x 6 cell grid and of the captions' strip.
extern const char* const kScrollerCharsetRows[6];
extern const char kCaptionCharset[];

Canvas PaintScrollerFont(PaintKit& kit);     // 122
Canvas PaintCaptionFont(PaintKit& kit);      // 104
Canvas PaintMainBackdrop(PaintKit& kit);     // 133
Canvas PaintHiddenBackdrop(PaintKit& kit);   // 138
Canvas PaintLogo(PaintKit& kit);             // 135
Canvas PaintBrightLogo(PaintKit& kit);       // 136
Canvas PaintViewerPanel(PaintKit& kit);      // 128
Canvas PaintDivider(PaintKit& kit);          // 129
Canvas PaintArrowDownIdle(PaintKit& kit);    // 121
Canvas PaintArrowDownLit(PaintKit& kit);     // 130
Canvas PaintArrowUpIdle(PaintKit& kit);      // 131
Canvas PaintArrowUpLit(PaintKit& kit);       // 132
Canvas PaintIcon(PaintKit& kit);             // the desktop icon, 128 x 128, not embedded

// Puts one character into the box (left, top)-(right, bottom) of dst: the
// capitals' height fills the box, widths are scaled by widthScale relative to
// that and squeezed where they would not fit; signs that reach above the
// capitals or below the baseline are shifted or shrunk into the box.
void PlaceGlyph(Mask& dst, Lettering& lettering, char c, float left, float top, float right,
                float bottom, float widthScale);
