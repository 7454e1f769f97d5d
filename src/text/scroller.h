// The big bitmap-font scroller along the bottom of the screen.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <vector>

struct GlyphTexRect {
  float s0, t0, s1, t1;  // texture coordinates: left, top, right, bottom
};

struct GlyphQuad {
  float x0, y0, x1, y1;  // scene units: left, bottom, right, top
};

// One piece of the scroller text and the blanks that follow it.
struct ScrollerSegment {
  const char* words;
  int spacesAfter;
};

constexpr ScrollerSegment kScrollerSegments[] = {
    {"EVERYONE STAND UP FOR..", 37},
    {"QRB42M", 37},
    {"2018, 42M AND COUNTING, WE HAD TO CELEBRATE THAT SO VOILA, OPENGL+WIN32 API RULEZ SUPREME!", 40},
    {"MENU: [F1] WINDOWED/FULLSCREEN - [F3] NFO - [M] PLAY/STOP MUSIC - [?????] HIDDEN PART - [ESC] QUIT", 38},
    {"CODE BY VORKZ", 6},
    {"GFX BY PELUX AND DRAVOLT", 6},
    {"MUSIC BY GLIMTROD, MOLLUVARK AND KESPRAN", 6},
    {"FONT FROM FLONDIR-MEGADEMO,", 3},
    {"SCROLLER RESTART!", 0},
};

constexpr size_t kScrollerTextCapacity = 512;  // characters, terminator included

// The segments joined, NUL-terminated; whatever does not fit is cut off.
constexpr std::array<char, kScrollerTextCapacity> ScrollerText() {
  std::array<char, kScrollerTextCapacity> text{};
  size_t at = 0;
  auto put = [&](char c) {
    if (at + 1 < text.size()) text[at++] = c;
  };
  for (const ScrollerSegment& segment : kScrollerSegments) {
    for (const char* c = segment.words; *c != '\0'; ++c) put(*c);
    for (int i = 0; i < segment.spacesAfter; ++i) put(' ');
  }
  return text;
}

struct BigScroller {
  std::array<char, kScrollerTextCapacity> text = ScrollerText();
  // Row r, column k names the glyph in cell (k, r) of the 10 x 6 font grid.
  char scrollerCharset[6][11] = {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ1234",
                                 "567890-+?:", ",./%!'\"^[]", "_________ "};
  float leftX = 0.0f;         // scene units: left end of the scroll path, first scroll offset
  float bottomY = 42.0f;      // scene units: lower edge of the glyph row
  float startX = 1024.0f;     // scene units: first glyph's left edge at offset 0
  float topY = 93.0f;         // scene units: upper edge of the glyph row
  float textEndX = 0.0f;      // scene units: offset past which the text starts again
  float scrollOffset = 0.0f;  // scene units: shift of every quad to the left
  float scrollStep = 0.0f;    // scene units added to scrollOffset per drawn frame
  GLuint fontTexture = 0;
  std::vector<GlyphTexRect> glyphTexRects;  // one per character, in text order
  std::vector<GlyphQuad> glyphQuads;        // one per character, before scrolling
};

// The one scroller the show draws.
extern BigScroller bigScroller;

// Texture rectangle of a character's cell; (0, 0, 0, 0) when the charset lacks it.
GlyphTexRect ScrollerGlyphRect(const BigScroller& scroller, char c);
// Builds both lists from the text and the layout rectangle; resets the scroll.
void LayoutScroller(BigScroller& scroller);
void LayoutScroller();
// Where glyph i is drawn at the current offset.
GlyphQuad ScrolledGlyphQuad(const BigScroller& scroller, size_t i);
// One frame's step, back to 0 once the offset is past textEndX.
void AdvanceScroller(BigScroller& scroller);
// Draws every glyph, then advances; nothing happens while the text is empty.
void DrawScroller(BigScroller& scroller);
void DrawScroller();
