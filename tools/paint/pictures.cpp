// The picture table and the fonts every painting shares.
#include "paint/pictures.h"

#include <algorithm>
#include <string>

#ifndef QRB_PAINT_FONT_DIR
// A build can point the tool at another font directory by defining this.
#define QRB_PAINT_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

static bool OpenFace(Lettering& lettering, const char* file, int emPixels, float embolden) {
  std::string path = std::string(QRB_PAINT_FONT_DIR) + "/" + file;
  return OpenLettering(lettering, path.c_str(), emPixels, embolden);
}

// Every face renders at a 200-pixel em; three share one file and differ only in emboldening (22,
// 10 and 0 pixels); && stops at the first face that fails to open.
bool OpenPaintKit(PaintKit& kit) {
  return OpenFace(kit.heavy, "DejaVuSans-Bold.ttf", 200, 22.0f) &&
         OpenFace(kit.bold, "DejaVuSans-Bold.ttf", 200, 10.0f) &&
         OpenFace(kit.condensed, "DejaVuSansCondensed-Bold.ttf", 200, 6.0f) &&
         OpenFace(kit.plain, "DejaVuSans-Bold.ttf", 200, 0.0f);
}

void ClosePaintKit(PaintKit& kit) {
  CloseLettering(kit.heavy);
  CloseLettering(kit.bold);
  CloseLettering(kit.condensed);
  CloseLettering(kit.plain);
}

// Built on the first call and kept for the run; main checks each painted canvas against the width
// and height listed here.
const std::vector<PictureSpec>& ShowPictures() {
  static const std::vector<PictureSpec> pictures = {
      {122, 320, 200, PaintScrollerFont},   {104, 1364, 34, PaintCaptionFont},
      {128, 350, 270, PaintViewerPanel},    {129, 1, 768, PaintDivider},
      {121, 9, 9, PaintArrowDownIdle},      {130, 9, 9, PaintArrowDownLit},
      {131, 9, 9, PaintArrowUpIdle},        {132, 9, 9, PaintArrowUpLit},
      {133, 1024, 768, PaintMainBackdrop},  {138, 1024, 768, PaintHiddenBackdrop},
      {135, 300, 90, PaintLogo},            {136, 300, 90, PaintBrightLogo},
  };
  return pictures;
}

void PlaceGlyph(Mask& dst, Lettering& lettering, char c, float left, float top, float right,
                float bottom, float widthScale) {
  GlyphInk ink;
  if (!RenderGlyph(lettering, static_cast<unsigned char>(c), ink)) return;
  InkBox box = FindInk(ink.mask);
  // A glyph with no ink, such as the space, draws nothing.
  if (box.x1 <= box.x0) return;
  float boxW = right - left, boxH = bottom - top;
  // Scaling by the cap height rather than each glyph's own ink gives every letter the same size: a
  // 26.5-texel box over a 150-pixel cap height gives a scaleY of about 0.18.
  float scaleY = boxH / CapHeight(lettering);
  float scaleX = scaleY * widthScale;
  float inkW = (box.x1 - box.x0) * scaleX;
  // Glyphs too wide for the box are narrowed horizontally only.
  if (inkW > boxW) scaleX *= boxW / inkW;
  float inkH = (box.y1 - box.y0) * scaleY;
  if (inkH > boxH) {  // brackets and the like: shrink the whole sign to fit
    float shrink = boxH / inkH;
    scaleY *= shrink;
    scaleX *= shrink;
    inkH = boxH;
  }
  // Ink top as placed on the baseline, then pushed back inside the box.
  float inkTop = bottom - (ink.top - box.y0) * scaleY;
  // Ink that would run below the box, as a comma's does, is pushed up, and ink reaching above the
  // top is pushed down.
  inkTop = std::clamp(inkTop, top, bottom - inkH);
  float inkLeft = left + (boxW - (box.x1 - box.x0) * scaleX) / 2;
  // The ink is centred across the box; subtracting box.x0 * scaleX puts the ink's left edge, not
  // the mask's, at inkLeft, and likewise for the top.
  DrawMaskScaled(dst, ink.mask, inkLeft - box.x0 * scaleX, inkTop - box.y0 * scaleY, scaleX, scaleY);
}
