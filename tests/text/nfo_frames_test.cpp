// Frames of the NFO viewer drawn off-screen: the text block, the logo and its trail, the
// picture, the divider and the indicators, and a small golden frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/gl_test_context.h"
#include "effects/images.h"
#include "frame_golden.h"
#include "text/captions.h"
#include "text/nfo_viewer.h"
#include "text/scroller.h"

namespace {

// A rendering context with the show's pictures loaded into the test's own viewer.
class ViewerFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.ready);
    ASSERT_TRUE(LoadImages(scroller, captions, viewer));
    ASSERT_TRUE(CreateNfoFont(viewer));
  }
  void TearDown() override { DeleteTextFont(viewer.nfoFont); }

  void Render(const std::vector<std::string>& lines) {
    viewer.nfoLines = lines;
    int width = 0, height = 0;
    ASSERT_TRUE(RenderNfoTexture(viewer, width, height));
    ASSERT_EQ(width, viewer.nfoTextWidth);
    ASSERT_EQ(height, viewer.nfoTextHeight);
  }
  std::vector<uint8_t> Draw() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawNfoViewer(viewer);
    return HeadlessReadFrame();
  }

  GlTestContext context;
  BigScroller scroller;
  CreditsCaptions captions;
  NfoViewer viewer;
};

bool IsBlack(Rgba p) { return p.r == 0 && p.g == 0 && p.b == 0; }
bool IsWhite(Rgba p) { return p.r == 255 && p.g == 255 && p.b == 255; }

// What a RAW picture's texel (column, row; row 0 the top) looks like blended over black.
Rgba PictureTexel(int id, int width, int height, int column, int row) {
  const auto* pixels = static_cast<const uint8_t*>(RawPicturePixels(id, width, height));
  if (pixels == nullptr) return {0, 0, 0, 0};
  const uint8_t* p = pixels + (static_cast<size_t>(row) * width + column) * 4;
  auto over = [&](uint8_t c) { return static_cast<uint8_t>((c * p[3] + 127) / 255); };
  return {over(p[0]), over(p[1]), over(p[2]), 255};
}

void ExpectNear(Rgba actual, Rgba expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 3) << what;
  EXPECT_NEAR(actual.g, expected.g, 3) << what;
  EXPECT_NEAR(actual.b, expected.b, 3) << what;
}

// The block rises one unit per frame with the first line at its top edge, drawn at half its
// pixel width; nothing of it shows right of half the width.
TEST_F(ViewerFrame, TextRisesWithTheFirstLineOnTop) {
  Render({std::string(40, '\xDB'), "", std::string(80, '\xDB')});
  viewer.nfoScroll = 599.0f;
  const std::vector<uint8_t> frame = Draw();
  EXPECT_FLOAT_EQ(viewer.nfoScroll, 600.0f);
  // First line: scene y 588..600, x 0..240; third line: y 564..576, x 0..480.
  EXPECT_TRUE(IsWhite(FramePixel(frame, 100, 594)));
  EXPECT_TRUE(IsBlack(FramePixel(frame, 300, 594)));
  EXPECT_TRUE(IsBlack(FramePixel(frame, 100, 582))) << "the empty second line";
  EXPECT_TRUE(IsWhite(FramePixel(frame, 400, 570)));
  EXPECT_TRUE(IsBlack(FramePixel(frame, 500, 570)));
  EXPECT_TRUE(IsBlack(FramePixel(frame, 100, 610))) << "above the block";
}

TEST_F(ViewerFrame, PictureDividerAndIndicatorsShowTheirTextures) {
  Render({"x"});
  const std::vector<uint8_t> frame = Draw();
  ExpectNear(FramePixel(frame, 835, 235), PictureTexel(128, 350, 270, 175, 134), "picture centre");
  ExpectNear(FramePixel(frame, 700, 300), PictureTexel(128, 350, 270, 40, 69), "picture left");
  ExpectNear(FramePixel(frame, 640, 300), PictureTexel(129, 1, 768, 0, 467), "divider");
  ExpectNear(FramePixel(frame, 638, 4), PictureTexel(121, 9, 9, 2, 4), "lower indicator idle");
  ExpectNear(FramePixel(frame, 643, 762), PictureTexel(131, 9, 9, 7, 4), "upper indicator idle");
}

struct IndicatorCase {
  const char* name;
  float delta;
  int x, y;           // a probe inside the indicator that lights
  int litId, idleId;  // its pictures
};

class ViewerIndicator : public ViewerFrame, public ::testing::WithParamInterface<IndicatorCase> {};

// The indicator of the key's direction shows lit for exactly 10 drawn frames, then idle.
TEST_P(ViewerIndicator, LightsForTenDrawnFrames) {
  const IndicatorCase& c = GetParam();
  Render({"x"});
  ScrollNfo(viewer, c.delta);
  const int column = c.x - 636;
  const int row = c.y < 100 ? 8 - c.y : 766 - c.y;
  for (int frame = 1; frame <= 11; ++frame) {
    const std::vector<uint8_t> pixels = Draw();
    const bool lit = frame <= 10;
    ExpectNear(FramePixel(pixels, c.x, c.y), PictureTexel(lit ? c.litId : c.idleId, 9, 9, column, row),
               lit ? "lit" : "idle");
    EXPECT_EQ(viewer.indicatorDir, frame < 10 ? (c.delta < 0 ? 1 : 0) : -1) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, ViewerIndicator,
                         ::testing::Values(IndicatorCase{.name = "down_lower", .delta = 100, .x = 638, .y = 4,
                                                         .litId = 130, .idleId = 121},
                                           IndicatorCase{.name = "up_upper", .delta = -100, .x = 643, .y = 762,
                                                         .litId = 132, .idleId = 131}),
                         [](const auto& info) { return std::string(info.param.name); });

// The trail: the current pose in full white and older, fainter poses around each logo.
TEST_F(ViewerFrame, LogosSpinWithAFadingTrail) {
  Render({"x"});
  for (int frame = 0; frame < 20; ++frame) Draw();
  const std::vector<uint8_t> frame = Draw();
  for (int centre : {730, 830, 930}) {
    int white = 0;
    int faint = 0;
    for (int y = 540; y < 660; ++y) {
      for (int x = centre - 50; x < centre + 50; ++x) {
        const Rgba p = FramePixel(frame, x, y);
        white += p.r >= 240;
        faint += p.r >= 20 && p.r <= 160;
      }
    }
    EXPECT_GT(white, 20) << centre;
    EXPECT_GT(faint, 60) << centre;
  }
  EXPECT_FLOAT_EQ(viewer.logoSpinY, 21 * 5.0f) << "five degrees a frame";
}

// The automatic step restarts at exactly 0 once the block's top passes H + 1024.
TEST_F(ViewerFrame, AutomaticScrollRestartsAtExactlyZero) {
  Render(std::vector<std::string>(40, "line"));  // H = 40 * 12 + 2
  const float height = static_cast<float>(viewer.nfoTextHeight);
  viewer.nfoScroll = height + 1023.0f;
  Draw();
  EXPECT_FLOAT_EQ(viewer.nfoScroll, height + 1024.0f) << "not yet past";
  Draw();
  EXPECT_EQ(viewer.nfoScroll, 0.0f);
  Draw();
  EXPECT_EQ(viewer.nfoScroll, 1.0f);
}

// Each entry replaces the texture of the previous one instead of leaking it.
TEST_F(ViewerFrame, AnotherEntryDeletesThePreviousTexture) {
  Render({"first visit"});
  const GLuint first = viewer.nfoTexture;
  ASSERT_TRUE(glIsTexture(first));
  Render({"second visit", "longer"});
  ASSERT_NE(viewer.nfoTexture, first);
  EXPECT_FALSE(glIsTexture(first));
  EXPECT_TRUE(glIsTexture(viewer.nfoTexture));
}

// A new rendering context: the old name is not deleted (it may name another texture now),
// and the next frame renders the lines again.
TEST_F(ViewerFrame, ANewContextRendersTheTextAgain) {
  Render({std::string(10, '\xDB')});
  const GLuint old = viewer.nfoTexture;
  ForgetNfoTexture(viewer);
  viewer.nfoScroll = 299.0f;
  const std::vector<uint8_t> frame = Draw();
  EXPECT_TRUE(glIsTexture(old)) << "a name of the old context is left alone";
  EXPECT_NE(viewer.nfoTexture, old);
  EXPECT_TRUE(glIsTexture(viewer.nfoTexture));
  EXPECT_TRUE(IsWhite(FramePixel(frame, 30, 294)));
}

// A block taller than the largest texture is cut to it instead of failing to upload.
TEST_F(ViewerFrame, ABlockTallerThanTheLargestTextureIsCut) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  ASSERT_GT(largest, 0);
  const size_t lines = static_cast<size_t>(largest) / 12 + 10;
  ASSERT_LE(lines, kNfoMaxLines);
  Render(std::vector<std::string>(lines, "\xDB"));
  EXPECT_EQ(viewer.nfoTextHeight, largest);
  glBindTexture(GL_TEXTURE_2D, viewer.nfoTexture);
  GLint height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  EXPECT_EQ(height, largest);
}

TEST_F(ViewerFrame, EmptyFileShowsOnlyTheSideParts) {
  Render({});
  EXPECT_EQ(viewer.nfoTextWidth, 2);
  EXPECT_EQ(viewer.nfoTextHeight, 2);
  viewer.nfoScroll = 400.0f;
  const std::vector<uint8_t> frame = Draw();
  for (int y = 0; y < kSceneHeight; y += 3)
    for (int x = 0; x < 600; x += 3) ASSERT_TRUE(IsBlack(FramePixel(frame, x, y))) << x << "," << y;
  EXPECT_FALSE(IsBlack(FramePixel(frame, 835, 235)));
}

TEST_F(ViewerFrame, LooksLikeItsGolden) {
  Render({"\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
          "\xBA  QRB42M  IN  2026  \xBA", "\xBA \xB0\xB1\xB2\xDB shaded \xDB\xB2\xB1\xB0 \xBA",
          "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC", "",
          "Code by the whole team, greetings to all the crews."});
  viewer.nfoScroll = 500.0f;
  for (int frame = 0; frame < 30; ++frame) Draw();
  ExpectLikeGolden(Downscale(Draw(), 8), "golden/nfo_viewer.ppm");
}

}  // namespace
