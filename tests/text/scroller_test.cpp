// The big scroller's text, glyph cells, layout and scrolling.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/scroller.h"

namespace {

// Builds a laid-out scroller on fixed geometry: quads run from startX 1024, with bottom edge 42
// and top edge 93. With no argument the scroller keeps its default text; otherwise the buffer is
// replaced first.
BigScroller LaidOut(const char* text = nullptr) {
  BigScroller scroller;
  if (text != nullptr) {
    // Clearing the whole buffer first means the last byte, which strncpy never writes with a count
    // of size - 1, is always a terminator, and no default text is left behind.
    scroller.text.fill('\0');
    std::strncpy(scroller.text.data(), text, scroller.text.size() - 1);
  }
  scroller.leftX = 0.0f;
  scroller.bottomY = 42.0f;
  scroller.startX = 1024.0f;
  scroller.topY = 93.0f;
  LayoutScroller(scroller);
  return scroller;
}

std::string TextOf(const BigScroller& scroller) { return std::string(scroller.text.data()); }

TEST(ScrollerText, HasFiveHundredElevenCharactersAndFillsTheBuffer) {
  const BigScroller scroller;
  EXPECT_EQ(std::strlen(scroller.text.data()), 511u);
  EXPECT_EQ(scroller.text[511], '\0');
}

TEST(ScrollerText, SegmentsAreSeparatedByTheirBlanks) {
  const std::string text = TextOf(BigScroller{});
  // rfind with position 0 can only match at index 0, so this checks that the text starts with
  // these segments.
  EXPECT_EQ(text.rfind("EVERYONE STAND UP FOR.." + std::string(37, ' ') + "QRB42M" + std::string(37, ' ') + "2018, 42M", 0),
            0u);
  EXPECT_NE(text.find("RULEZ SUPREME!" + std::string(40, ' ') + "MENU: [F1] WINDOWED/FULLSCREEN"), std::string::npos);
  EXPECT_NE(text.find("[ESC] QUIT" + std::string(38, ' ') + "CODE BY VORKZ" + std::string(6, ' ') + "GFX BY"),
            std::string::npos);
  const std::string ending = "KESPRAN" + std::string(6, ' ') + "FONT FROM FLONDIR-MEGADEMO," + std::string(3, ' ') +
                             "SCROLLER RESTART!";
  // Guards the substr below, whose start would wrap around if the text were shorter than the
  // ending.
  ASSERT_GE(text.size(), ending.size());
  EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
}

TEST(ScrollerText, EveryCharacterHasAGlyph) {
  const BigScroller scroller = LaidOut();
  for (size_t i = 0; i < scroller.glyphTexRects.size(); ++i) {
    const GlyphTexRect& rect = scroller.glyphTexRects[i];
    // A positive width for every glyph means the default text uses only characters the charset
    // knows.
    EXPECT_GT(rect.s1, rect.s0) << "character " << i << " '" << scroller.text[i] << "'";
  }
}

TEST(ScrollerLayout, GlyphsAreNarrowerThanCellsAndTheTextEndsAfterOneMoreGlyph) {
  const BigScroller scroller = LaidOut();
  ASSERT_EQ(scroller.glyphQuads.size(), 511u);
  ASSERT_EQ(scroller.glyphTexRects.size(), 511u);
  const GlyphQuad& first = scroller.glyphQuads[0];
  // Each quad is 30.6 wide. The last one starts at 1024 + 510 × 30.6, so glyphs sit edge to edge
  // with no gap.
  EXPECT_NEAR(first.x1 - first.x0, 30.6f, 1e-4f);
  EXPECT_EQ(first.y0, 42.0f);
  EXPECT_EQ(first.y1, 93.0f);
  // 1024 + 512 × 30.6 = 16691.2. That is one glyph width beyond the last glyph's right edge at
  // 1024 + 511 × 30.6 = 16660.6.
  EXPECT_NEAR(scroller.textEndX, 16691.2f, 0.01f);
  EXPECT_FLOAT_EQ(scroller.scrollStep, 5.12f);
  EXPECT_EQ(scroller.scrollOffset, 0.0f);
  const GlyphQuad& last = scroller.glyphQuads[510];
  EXPECT_NEAR(last.x0, 510 * 30.6f + 1024.0f, 0.01f);
}

struct GlyphCase {
  char c;
  float s0;
  float t0;
};

class ScrollerGlyphCells : public testing::TestWithParam<GlyphCase> {};

// Row r, column k of the charset picks the cell at s = k / 10, t = r / 6, one cell in size.
TEST_P(ScrollerGlyphCells, CharacterPicksItsCell) {
  const GlyphCase& c = GetParam();
  const GlyphTexRect rect = ScrollerGlyphRect(BigScroller{}, c.c);
  EXPECT_FLOAT_EQ(rect.s0, c.s0);
  EXPECT_FLOAT_EQ(rect.t0, c.t0);
  EXPECT_FLOAT_EQ(rect.s1, c.s0 + 0.1f);
  EXPECT_FLOAT_EQ(rect.t1, c.t0 + 1.0f / 6.0f);
}

// A to J fill row 0, so 'K' opens row 1 at column 0. Each later case sits where its row and column
// in the charset put it.
INSTANTIATE_TEST_SUITE_P(
    Charset, ScrollerGlyphCells,
    testing::Values(GlyphCase{.c = 'A', .s0 = 0.0f, .t0 = 0.0f}, GlyphCase{.c = 'J', .s0 = 0.9f, .t0 = 0.0f},
                    GlyphCase{.c = 'K', .s0 = 0.0f, .t0 = 1.0f / 6.0f},
                    GlyphCase{.c = '4', .s0 = 0.9f, .t0 = 2.0f / 6.0f},
                    GlyphCase{.c = ':', .s0 = 0.9f, .t0 = 3.0f / 6.0f},
                    GlyphCase{.c = ',', .s0 = 0.0f, .t0 = 4.0f / 6.0f},
                    GlyphCase{.c = '"', .s0 = 0.6f, .t0 = 4.0f / 6.0f},
                    GlyphCase{.c = ']', .s0 = 0.9f, .t0 = 4.0f / 6.0f},
                    // Nine underscores fill row 6: the first one always wins. The space is its last cell.
                    GlyphCase{.c = '_', .s0 = 0.0f, .t0 = 5.0f / 6.0f},
                    GlyphCase{.c = ' ', .s0 = 0.9f, .t0 = 5.0f / 6.0f}));

TEST(ScrollerLayout, UnknownCharacterGetsTheEmptyRectangleAndStillAdvances) {
  // The lowercase 'b' is not in the charset. 'C' is still the third glyph, in column 2 of row 0,
  // so its s0 is 0.2.
  const BigScroller scroller = LaidOut("AbC");
  ASSERT_EQ(scroller.glyphQuads.size(), 3u);
  const GlyphTexRect& unknown = scroller.glyphTexRects[1];
  EXPECT_EQ(unknown.s0, 0.0f);
  EXPECT_EQ(unknown.t0, 0.0f);
  EXPECT_EQ(unknown.s1, 0.0f);
  EXPECT_EQ(unknown.t1, 0.0f);
  const float width = scroller.glyphQuads[0].x1 - scroller.glyphQuads[0].x0;
  EXPECT_FLOAT_EQ(scroller.glyphQuads[1].x0, 1024.0f + width);
  EXPECT_FLOAT_EQ(scroller.glyphQuads[2].x0, 1024.0f + 2.0f * width);
  EXPECT_FLOAT_EQ(scroller.glyphTexRects[2].s0, 0.2f);
}

TEST(ScrollerLayout, ATextWithoutTerminatorStopsAtTheBufferEnd) {
  BigScroller scroller;
  scroller.text.fill('A');
  // With no terminator anywhere, layout stops at the buffer's size instead of reading past it.
  LayoutScroller(scroller);
  EXPECT_EQ(scroller.glyphQuads.size(), scroller.text.size());
}

TEST(ScrollerLayout, LayingOutAgainRebuildsAndRestartsFromTheRightEdge) {
  BigScroller scroller = LaidOut();
  // 300 frames at 5.12 move the offset by 1536. Laying out again must give 511 quads, not 1022,
  // and an offset of 0.
  for (int frame = 0; frame < 300; ++frame) AdvanceScroller(scroller);
  ASSERT_GT(scroller.scrollOffset, 0.0f);
  LayoutScroller(scroller);
  EXPECT_EQ(scroller.glyphQuads.size(), 511u);
  EXPECT_EQ(scroller.scrollOffset, 0.0f);
  EXPECT_EQ(ScrolledGlyphQuad(scroller, 0).x0, 1024.0f);
}

TEST(ScrollerScroll, FirstFramePutsTheFirstGlyphAtTheRightEdge) {
  BigScroller scroller = LaidOut();
  EXPECT_EQ(ScrolledGlyphQuad(scroller, 0).x0, 1024.0f);
  AdvanceScroller(scroller);
  // ScrolledGlyphQuad shifts the laid-out quad left by scrollOffset. After one frame, glyph 0 is
  // at 1024 - 5.12 and glyph 1 is one width (30.6) further right.
  EXPECT_FLOAT_EQ(ScrolledGlyphQuad(scroller, 0).x0, 1024.0f - 5.12f);
  EXPECT_FLOAT_EQ(ScrolledGlyphQuad(scroller, 1).x0, 1024.0f + 30.6f - 5.12f);
}

struct RestartCase {
  float offset;
  float after;
};

class ScrollerRestart : public testing::TestWithParam<RestartCase> {};

// The jump back needs an offset strictly past textEndX: equal is drawn once more.
TEST_P(ScrollerRestart, JumpsBackOnlyPastTheEnd) {
  // With textEndX 100 and a step of 0.5, 99.5 + 0.5 = 100 is not past the end, so 100 is kept and
  // drawn. From 100 the next value, 100.5, would pass the end, so the offset returns to 0. These
  // values are exact in binary, so EXPECT_EQ is sound.
  const RestartCase& c = GetParam();
  BigScroller scroller;
  scroller.textEndX = 100.0f;
  scroller.scrollStep = 0.5f;
  scroller.scrollOffset = c.offset;
  AdvanceScroller(scroller);
  EXPECT_EQ(scroller.scrollOffset, c.after);
}

INSTANTIATE_TEST_SUITE_P(Ends, ScrollerRestart,
                         testing::Values(RestartCase{.offset = 99.0f, .after = 99.5f},
                                         RestartCase{.offset = 99.5f, .after = 100.0f},
                                         RestartCase{.offset = 100.0f, .after = 0.0f}));

// 16691.2 / 5.12 = 3260 steps reach textEndX exactly. That offset is still drawn, and step 3261
// wraps to 0. Rounding in the repeated float additions can move the wrap by a frame, hence the
// range 3259 to 3262.
TEST(ScrollerScroll, OnePassLastsAboutThreeThousandTwoHundredSixtyFrames) {
  BigScroller scroller = LaidOut();
  int frames = 0;
  float lastDrawnOffset = 0.0f;
  // The 10000-frame cap keeps the loop finite if the offset never wraps.
  while (frames < 10000) {
    lastDrawnOffset = scroller.scrollOffset;
    AdvanceScroller(scroller);
    ++frames;
    if (scroller.scrollOffset == 0.0f) break;
  }
  EXPECT_LE(lastDrawnOffset, scroller.textEndX);
  EXPECT_GT(lastDrawnOffset + scroller.scrollStep, scroller.textEndX);
  EXPECT_GE(frames, 3259);
  EXPECT_LE(frames, 3262);
}

TEST(ScrollerScroll, EmptyTextDrawsNothingAndNeverMoves) {
  BigScroller scroller = LaidOut("");
  ASSERT_TRUE(scroller.glyphQuads.empty());
  for (int frame = 0; frame < 3; ++frame) DrawScroller(scroller);  // returns before any GL call
  // Three draws leave the offset at 0, so an empty layout never scrolls.
  EXPECT_EQ(scroller.scrollOffset, 0.0f);
}

}  // namespace
