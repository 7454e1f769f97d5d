// Credits captions: typed out one character per frame in the main part, blinking in the hidden part.
#include "text/captions.h"

#include <cstring>

CreditsCaptions creditsCaptions;

namespace {
constexpr int kCaptionFrames = 100;
constexpr double kCellTexels = 31.0;
constexpr double kStripTexels = 1364.0;
constexpr double kQuarterTexelU = 0.25 / kStripTexels;  // keeps linear filtering off the cell border

bool BlinkIsOff(int captionFrame) {
  return (captionFrame >= 25 && captionFrame <= 49) || (captionFrame >= 75 && captionFrame <= 99);
}
}  // namespace

std::vector<std::string> CaptionSet(bool hiddenSet) {
  if (hiddenSet) return {"  HIDDEN PART\n  F O U N D", "  MUSIC BY\n   MOLLUVARK"};
  return {" ZENTROVAKS",
          "  PRESENTS",
          "   QRB42M",
          " RELEASED ON",
          " 25/09/2018",
          " GRAPHICS BY\n    PELUX",
          "  MUSIC BY\n  GLIMTROD",
          "   CODE BY\n    VORKZ",
          "    TEXT\n  RESTARTS!"};
}

void BuildCaptions(CreditsCaptions& captions) { captions.captions = CaptionSet(captions.hiddenSet); }

double CaptionGlyphU(const CreditsCaptions& captions, char c) {
  // The terminator is not a glyph: a NUL inside a caption counts as unknown.
  const char* found = c == '\0' ? nullptr : std::strchr(captions.captionCharset, c);
  if (found == nullptr) return 0.0;
  const double index = static_cast<double>(found - captions.captionCharset);
  return index * kCellTexels / kStripTexels + kQuarterTexelU;
}

void UpdateCaptions(CreditsCaptions& captions, bool hiddenPart) {
  int previousFrame = captions.captionFrame;
  if (hiddenPart != captions.hiddenSet) {
    captions.hiddenSet = hiddenPart;
    BuildCaptions(captions);
    captions.captionIndex = -1;
    previousFrame = kCaptionFrames - 1;
  }
  captions.captionFrame = previousFrame + 1;
  if (captions.captionFrame != kCaptionFrames) return;
  captions.captionFrame = 0;
  captions.revealCount = 0;
  captions.glyphU.clear();
  if (captions.captions.empty()) {  // nothing to show; never the case with the two built-in sets
    captions.captionIndex = -1;
    return;
  }
  captions.captionIndex += 1;
  if (captions.captionIndex >= static_cast<int>(captions.captions.size())) captions.captionIndex = 0;
  for (char c : captions.captions[captions.captionIndex]) captions.glyphU.push_back(CaptionGlyphU(captions, c));
}

void UpdateCaptions(bool hiddenPart) { UpdateCaptions(creditsCaptions, hiddenPart); }

bool StepCaptionFrame(CreditsCaptions& captions, std::vector<CaptionQuad>& quads) {
  quads.clear();
  if (captions.glyphU.empty()) return false;
  if (captions.hiddenSet) {
    if (BlinkIsOff(captions.captionFrame)) return false;
    captions.revealCount = kCaptionFrames;
  }
  const std::string& text = captions.captions[captions.captionIndex];
  float x = captions.originX;
  float base = captions.line1Y;
  float lowSlope = -1.0f;
  float highSlope = 0.0f;
  float column = 0.0f;
  // glyphU was built from this caption, so both have one entry per character.
  for (size_t i = 0; i < text.size() && i < captions.glyphU.size();) {
    if (text[i] == '\n') {
      // The line feed itself is never held back by the typing effect.
      x = captions.originX;
      base = captions.line2Y;
      lowSlope = -2.0f;
      highSlope = -1.0f;
      column = 0.0f;
      ++i;
      continue;
    }
    const float low = base + column * lowSlope;
    const float high = base + captions.glyphH + column * highSlope;
    quads.push_back({captions.glyphU[i], x, x + captions.glyphW, low, high});
    x += captions.glyphW;
    ++i;
    column += 1.0f;
    if (static_cast<int>(i) > captions.revealCount) break;
  }
  captions.revealCount += 1;
  return true;
}

void DrawCaptions(CreditsCaptions& captions) {
  static std::vector<CaptionQuad> quads;  // reused so a frame allocates nothing
  if (!StepCaptionFrame(captions, quads)) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, captions.fontTexture);
  glBegin(GL_QUADS);
  for (const CaptionQuad& quad : quads) {
    const double u1 = quad.u + captions.glyphSpanU;
    glTexCoord2d(quad.u, 1.0);
    glVertex3f(quad.x0, quad.low, 0.0f);
    glTexCoord2d(u1, 1.0);
    glVertex3f(quad.x1, quad.low, 0.0f);
    glTexCoord2d(u1, 0.0);
    glVertex3f(quad.x1, quad.high, 0.0f);
    glTexCoord2d(quad.u, 0.0);
    glVertex3f(quad.x0, quad.high, 0.0f);
  }
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
}

void DrawCaptions() { DrawCaptions(creditsCaptions); }
