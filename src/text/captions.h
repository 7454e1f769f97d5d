// The credits captions, typed out one after another.
#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

// Builds the caption list of a set: the hidden part's when hiddenSet is true.
std::vector<std::string> CaptionSet(bool hiddenSet);

struct CreditsCaptions {
  std::vector<std::string> captions = CaptionSet(false);  // the current set, in showing order
  GLuint fontTexture = 0;
  float originX = 650.0f;  // scene units: left edge of each line's first glyph
  float line2Y = 440.0f;   // scene units: base height of the second line
  float line1Y = 490.0f;   // scene units: base height of the first line
  float glyphW = 16.0f;    // scene units: quad width and advance per character
  float glyphH = 16.0f;    // scene units: quad height before slanting
  double glyphSpanU = 30.0 / 1364.0;  // texture units: 30 of a cell's 31 texels
  int captionFrame = 99;   // frames since the current caption began, 0..99
  bool hiddenSet = false;  // captions holds the hidden part's set
  std::vector<double> glyphU;  // texture units: left edge per character of the caption
  char captionCharset[45] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!-.:?/'";
  int captionIndex = -1;  // into captions
  int revealCount = 0;    // highest character index the typing effect draws
};

// The one caption record the show draws.
extern CreditsCaptions creditsCaptions;

// One glyph of a caption frame, as drawn.
struct CaptionQuad {
  double u;        // texture units: left edge in the font strip
  float x0, x1;    // scene units: left and right edges
  float low, high;  // scene units: lower and upper edge (slanted per column)
};

// Empties captions and fills in the set chosen by hiddenSet.
void BuildCaptions(CreditsCaptions& captions);
// Left texture coordinate of a character's cell; 0 when the charset lacks it.
double CaptionGlyphU(const CreditsCaptions& captions, char c);
// One frame of sequencing: switches the set when hiddenPart changed, starts the next caption
// every 100 frames.
void UpdateCaptions(CreditsCaptions& captions, bool hiddenPart);
void UpdateCaptions(bool hiddenPart);
// The glyphs this frame draws, advancing the typing effect; false when nothing is drawn
// (no caption yet, or the hidden set's blink is off).
bool StepCaptionFrame(CreditsCaptions& captions, std::vector<CaptionQuad>& quads);
void DrawCaptions(CreditsCaptions& captions);
void DrawCaptions();
