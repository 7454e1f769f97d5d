// The credits captions: sequencing, typing effect, slant, blinking and set switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/captions.h"

namespace {

// The glyph strip is 1364 texels wide, room for 44 cells of 31 texels, so apostrophe at index 43
// is the last cell.
constexpr double kQuarterTexel = 0.25 / 1364.0;

// Runs the per-frame pair the frame composition calls, without GL.
std::vector<CaptionQuad> RunFrame(CreditsCaptions& captions, bool hiddenPart) {
  // Updating before stepping matters: on a fresh object StepCaptionFrame alone draws nothing,
  // while this pair draws the first glyph.
  UpdateCaptions(captions, hiddenPart);
  std::vector<CaptionQuad> quads;
  StepCaptionFrame(captions, quads);
  return quads;
}

void RunFrames(CreditsCaptions& captions, bool hiddenPart, int frames) {
  for (int i = 0; i < frames; ++i) RunFrame(captions, hiddenPart);
}

// With at, an index of -1 converts to a huge size_t and throws, so call this only after at least
// one frame has run.
const std::string& Current(const CreditsCaptions& captions) { return captions.captions.at(captions.captionIndex); }

TEST(Captions, StartWithTheMainSetAndNoCaptionChosen) {
  const CreditsCaptions captions;
  // Nine main captions of 100 frames each give the 900-frame cycle checked below.
  ASSERT_EQ(captions.captions.size(), 9u);
  EXPECT_EQ(captions.captions.front(), " ZENTROVAKS");
  EXPECT_EQ(captions.captions.back(), "    TEXT\n  RESTARTS!");
  EXPECT_EQ(captions.captionIndex, -1);
  // A frame counter of 99 with index -1 is the state that one update turns into caption 0 at frame
  // 0, as the next tests expect.
  EXPECT_EQ(captions.captionFrame, 99);
  EXPECT_FALSE(captions.hiddenSet);
}

TEST(Captions, NoCaptionChosenDrawsNothingAndDoesNotAdvanceTheTyping) {
  CreditsCaptions captions;
  std::vector<CaptionQuad> quads;
  // Without a chosen caption the call returns false, and revealCount staying 0 shows the typing
  // has not moved.
  EXPECT_FALSE(StepCaptionFrame(captions, quads));
  EXPECT_TRUE(quads.empty());
  EXPECT_EQ(captions.revealCount, 0);
}

TEST(Captions, FirstFrameShowsTheFirstCharacterOfZentrovaks) {
  CreditsCaptions captions;
  const std::vector<CaptionQuad> quads = RunFrame(captions, false);
  EXPECT_EQ(Current(captions), " ZENTROVAKS");
  EXPECT_EQ(captions.captionFrame, 0);
  ASSERT_EQ(quads.size(), 1u);
  // A space is drawn as a quad too, using cell 0, so the first frame of " ZENTROVAKS" yields one
  // 16 by 16 quad.
  EXPECT_DOUBLE_EQ(quads[0].u, kQuarterTexel);  // the blank first cell
  EXPECT_EQ(quads[0].x0, 650.0f);
  EXPECT_EQ(quads[0].x1, 666.0f);
  EXPECT_EQ(quads[0].low, 490.0f);
  EXPECT_EQ(quads[0].high, 506.0f);
}

TEST(Captions, EachCaptionLastsOneHundredFramesAndTheMainSetRepeatsEveryNineHundred) {
  CreditsCaptions captions;
  for (int frame = 0; frame < 1800; ++frame) {
    RunFrame(captions, false);
    // Running 1800 frames covers the main set twice, so the wrap from caption 8 back to 0 is
    // checked as well.
    ASSERT_EQ(captions.captionIndex, (frame / 100) % 9) << "frame " << frame;
    ASSERT_EQ(captions.captionFrame, frame % 100);
  }
}

struct GlyphUCase {
  char c;
  double u;
};

class CaptionGlyphCells : public testing::TestWithParam<GlyphUCase> {};

// Glyph i of the strip starts at 31 i texels, sampled a quarter texel in; unknown characters use 0.
TEST_P(CaptionGlyphCells, CharacterPicksItsCell) {
  const GlyphUCase& c = GetParam();
  EXPECT_DOUBLE_EQ(CaptionGlyphU(CreditsCaptions{}, c.c), c.u);
}

INSTANTIATE_TEST_SUITE_P(Charset, CaptionGlyphCells,
                         testing::Values(GlyphUCase{.c = ' ', .u = kQuarterTexel},
                                         GlyphUCase{.c = 'A', .u = 31.0 / 1364.0 + kQuarterTexel},
                                         GlyphUCase{.c = 'Z', .u = 26 * 31.0 / 1364.0 + kQuarterTexel},
                                         GlyphUCase{.c = '0', .u = 27 * 31.0 / 1364.0 + kQuarterTexel},
                                         GlyphUCase{.c = '!', .u = 37 * 31.0 / 1364.0 + kQuarterTexel},
                                         GlyphUCase{.c = '\'', .u = 43 * 31.0 / 1364.0 + kQuarterTexel},
                                         GlyphUCase{.c = 'a', .u = 0.0}, GlyphUCase{.c = '\n', .u = 0.0},
                                         GlyphUCase{.c = '\0', .u = 0.0}));

struct TypingCase {
  int frame;        // counted from 1, the caption's first frame
  size_t glyphs;    // quads drawn on that frame
  char lastGlyph;   // character of the last quad drawn
};

class CaptionTyping : public testing::TestWithParam<TypingCase> {};

// " GRAPHICS BY\n    PELUX": the line feed costs one frame on which nothing new appears.
TEST_P(CaptionTyping, GraphicsByPeluxFollowsItsTimeline) {
  const TypingCase& c = GetParam();
  CreditsCaptions captions;
  // Five full captions leave the next frame as the first of caption 5.
  RunFrames(captions, false, 500);  // five captions of 100 frames
  std::vector<CaptionQuad> quads;
  for (int frame = 1; frame <= c.frame; ++frame) quads = RunFrame(captions, false);
  ASSERT_EQ(Current(captions), " GRAPHICS BY\n    PELUX");
  ASSERT_EQ(quads.size(), c.glyphs);
  EXPECT_DOUBLE_EQ(quads.back().u, CaptionGlyphU(captions, c.lastGlyph));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CaptionTyping,
    testing::Values(TypingCase{.frame = 1, .glyphs = 1, .lastGlyph = ' '},
                    TypingCase{.frame = 2, .glyphs = 2, .lastGlyph = 'G'},
                    TypingCase{.frame = 11, .glyphs = 11, .lastGlyph = 'B'},
                    TypingCase{.frame = 12, .glyphs = 12, .lastGlyph = 'Y'},
                    TypingCase{.frame = 13, .glyphs = 13, .lastGlyph = ' '},
                    TypingCase{.frame = 14, .glyphs = 13, .lastGlyph = ' '},
                    TypingCase{.frame = 15, .glyphs = 14, .lastGlyph = ' '},
                    TypingCase{.frame = 18, .glyphs = 17, .lastGlyph = 'P'},
                    TypingCase{.frame = 22, .glyphs = 21, .lastGlyph = 'X'},
                    TypingCase{.frame = 23, .glyphs = 21, .lastGlyph = 'X'},
                    TypingCase{.frame = 100, .glyphs = 21, .lastGlyph = 'X'}));

// Line 1: lower edge k below 490, upper edge at 506. Line 2: lower edge 2k below 440, upper k below 456.
TEST(CaptionLayout, GlyphsSlantAndGrowOneUnitPerColumn) {
  CreditsCaptions captions;
  RunFrames(captions, false, 500);
  std::vector<CaptionQuad> quads;
  // Frame 22 is the first on which all 21 glyphs of both lines are visible.
  for (int frame = 1; frame <= 22; ++frame) quads = RunFrame(captions, false);
  ASSERT_EQ(quads.size(), 21u);
  // Line one: at k = 11 the quad spans 479 to 506, so it is 27 tall, 16 plus one per column.
  for (int k = 0; k < 12; ++k) {
    const CaptionQuad& q = quads[k];
    EXPECT_EQ(q.x0, 650.0f + 16.0f * k);
    EXPECT_EQ(q.x1, q.x0 + 16.0f);
    EXPECT_EQ(q.low, 490.0f - k);
    EXPECT_EQ(q.high, 506.0f);
  }
  // Line two restarts at x 650 and lies 50 lower; at k = 8 it spans 424 to 448, 24 tall.
  for (int k = 0; k < 9; ++k) {
    const CaptionQuad& q = quads[12 + k];
    EXPECT_EQ(q.x0, 650.0f + 16.0f * k);
    EXPECT_EQ(q.low, 440.0f - 2.0f * k);
    EXPECT_EQ(q.high, 456.0f - k);
    EXPECT_EQ(q.high - q.low, 16.0f + k);
  }
}

TEST(CaptionLayout, UnknownCharacterUsesTheBlankCellAndStillAdvances) {
  CreditsCaptions captions;
  // A one-caption set makes three frames type all of "AbC".
  captions.captions = {"AbC"};
  std::vector<CaptionQuad> quads;
  for (int frame = 0; frame < 3; ++frame) quads = RunFrame(captions, false);
  ASSERT_EQ(quads.size(), 3u);
  // The lowercase b is outside the strip, so it gets u 0 yet still takes a 16-unit column, keeping
  // C at 682.
  EXPECT_EQ(quads[1].u, 0.0);
  EXPECT_EQ(quads[1].x0, 666.0f);
  EXPECT_EQ(quads[2].x0, 682.0f);
  EXPECT_DOUBLE_EQ(quads[2].u, CaptionGlyphU(captions, 'C'));
}

TEST(CaptionLayout, CaptionWithoutLineFeedIsCompleteAfterOneFramePerCharacter) {
  CreditsCaptions captions;
  // Captions 0 and 1 fill the first 200 frames.
  RunFrames(captions, false, 200);  // "   QRB42M" begins on the next frame
  std::vector<CaptionQuad> quads;
  for (int frame = 1; frame <= 9; ++frame) {
    quads = RunFrame(captions, false);
    ASSERT_EQ(quads.size(), static_cast<size_t>(frame));
  }
  ASSERT_EQ(Current(captions), "   QRB42M");
  // After the ninth frame the count stays at nine through the end of the caption.
  for (int frame = 10; frame <= 100; ++frame) ASSERT_EQ(RunFrame(captions, false).size(), 9u);
}

// Entering the hidden part shows its first caption in full at once, then blinks 25 on, 25 off.
TEST(CaptionHiddenSet, EnteringShowsHiddenPartFoundInFullAndBlinks) {
  CreditsCaptions captions;
  // Entering at frame 137 is in the middle of caption 1, which checks that the switch does not
  // wait for a caption to end.
  RunFrames(captions, false, 137);
  for (int frame = 0; frame < 200; ++frame) {
    const std::vector<CaptionQuad> quads = RunFrame(captions, true);
    ASSERT_TRUE(captions.hiddenSet);
    const int inCaption = frame % 100;
    ASSERT_EQ(captions.captionFrame, inCaption);
    const std::string& caption = Current(captions);
    ASSERT_EQ(caption, frame < 100 ? "  HIDDEN PART\n  F O U N D" : "  MUSIC BY\n   MOLLUVARK");
    const bool on = inCaption < 25 || (inCaption >= 50 && inCaption < 75);
    // The caption is shown in full at once, one quad per character except the line feed, and both
    // hidden captions follow the same blink.
    ASSERT_EQ(quads.size(), on ? caption.size() - 1 : 0u) << "frame " << frame;
  }
}

TEST(CaptionHiddenSet, HiddenSetRepeatsEveryTwoHundredFrames) {
  CreditsCaptions captions;
  // After two 100-frame captions the next frame wraps to index 0 of the two-caption hidden set.
  RunFrames(captions, true, 200);
  RunFrame(captions, true);
  EXPECT_EQ(captions.captionIndex, 0);
  EXPECT_EQ(captions.captions.size(), 2u);
}

TEST(CaptionHiddenSet, LeavingRestartsTheMainSetAtZentrovaks) {
  CreditsCaptions captions;
  RunFrames(captions, false, 450);
  // 450 main frames end in the middle of caption 4, and the 30 hidden ones also stop mid-caption
  // before the switch back.
  RunFrames(captions, true, 30);
  const std::vector<CaptionQuad> quads = RunFrame(captions, false);
  EXPECT_FALSE(captions.hiddenSet);
  EXPECT_EQ(captions.captions.size(), 9u);
  EXPECT_EQ(Current(captions), " ZENTROVAKS");
  EXPECT_EQ(captions.captionFrame, 0);
  EXPECT_EQ(quads.size(), 1u) << "typing starts over with one character";
}

}  // namespace
