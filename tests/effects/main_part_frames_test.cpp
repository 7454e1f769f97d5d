// Frames of the main part drawn off-screen: pixel probes with test pictures whose
// colours say which cell was drawn, and golden crops of the show's own pictures.
// Goldens live in golden/ as binary PPM; after the pictures change, rebuild them with
//   QRB_UPDATE_GOLDENS=1 build/bin/effects_tests --gtest_filter='MainPartGolden*'
// run from tests/effects, then look at them before committing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/backdrop_logo.h"
#include "effects/images.h"
#include "gl_test_context.h"
#include "text/frame_golden.h"
#include "text/captions.h"
#include "text/nfo_viewer.h"
#include "text/scroller.h"

namespace {

// Every region of every test picture gets its own colour, so a probed pixel tells which part was
// drawn there.
constexpr Rgba kTopLeft{200, 30, 30, 255};
constexpr Rgba kTopRight{30, 200, 30, 255};
constexpr Rgba kBottomLeft{30, 30, 200, 255};
constexpr Rgba kBottomRight{120, 120, 120, 255};
constexpr Rgba kLogoTop{255, 0, 255, 255};
constexpr Rgba kLogoBottom{255, 255, 0, 255};
constexpr Rgba kHiddenLogo{0, 255, 255, 255};

// 64 x 48 texels, one colour per quadrant, so the top row's place shows.
std::vector<uint8_t> QuadrantBackdrop() {
  // Texels are RGBA bytes in row-major order, and the rows with y < 24 come first in the buffer.
  // The backdrop test expects those first rows at the top of the scene.
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const Rgba c = y < 24 ? (x < 32 ? kTopLeft : kTopRight) : (x < 32 ? kBottomLeft : kBottomRight);
      pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return pixels;
}

// The scroller font: cell (k, r) is opaque (20 + 20k, 30 + 40r, 200); the space cell is transparent.
Rgba ScrollerCellColour(int column, int row) {
  // Cell (9, 5) is the space. It stays fully transparent so that the backdrop shows through gaps
  // in the text.
  if (column == 9 && row == 5) return {0, 0, 0, 0};
  // For example, cell (4, 0) is (100, 30, 200) and cell (1, 2) is (40, 110, 200).
  return {static_cast<uint8_t>(20 + 20 * column), static_cast<uint8_t>(30 + 40 * row), 200, 255};
}

std::vector<uint8_t> ScrollerTestFont() {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The sheet holds 10 columns of 32 pixels and 6 rows of about 33 pixels. y * 6 / 200 maps
      // pixel row 199 to cell row 5 and row 33 to cell row 0.
      const Rgba c = ScrollerCellColour(x / 32, y * 6 / 200);
      pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return pixels;
}

// The caption strip: glyph i is opaque (30 + 5i, 250 - 5i, 60) in its upper half and
// (30 + 5i, 250 - 5i, 160) in its lower half; the space glyph is transparent.
Rgba CaptionCellColour(int glyph, bool upperHalf) {
  if (glyph == 0) return {0, 0, 0, 0};
  // For example, glyph 26 is (160, 120, 60) above and (160, 120, 160) below, so probes can tell
  // whether it was drawn upside down.
  return {static_cast<uint8_t>(30 + 5 * glyph), static_cast<uint8_t>(250 - 5 * glyph),
          static_cast<uint8_t>(upperHalf ? 60 : 160), 255};
}

std::vector<uint8_t> CaptionTestFont() {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 34; ++y) {
    for (int x = 0; x < 1364; ++x) {
      // The strip is 1364 / 31 = 44 glyphs, each 31 pixels wide and 34 tall. The first 17 rows are
      // the upper half.
      const Rgba c = CaptionCellColour(x / 31, y < 17);
      pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return pixels;
}

// The logo: left half transparent, right half magenta above yellow.
std::vector<uint8_t> LogoTestPicture() {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 300; ++x) {
      // The first 45 rows are magenta, so the logo test can check that the picture is not flipped.
      const Rgba c = x < 150 ? Rgba{0, 0, 0, 0} : (y < 45 ? kLogoTop : kLogoBottom);
      pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return pixels;
}

// Test pictures, records of their own and the effects drawn in the show's order.
struct MainPartScene {
  BigScroller scroller;
  CreditsCaptions captions;
  BouncingLogo logo;
  GLuint backdrop = 0;
  GLuint logoPicture = 0;
  GLuint hiddenLogoPicture = 0;

  // Uploads need a current GL context, which is why every test builds its GlTestContext before the
  // scene. LayoutScroller runs only after the scroller has its font texture.
  MainPartScene() {
    const std::vector<uint8_t> backdropPixels = QuadrantBackdrop();
    backdrop = UploadTexture(64, 48, backdropPixels.data());
    const std::vector<uint8_t> scrollerFont = ScrollerTestFont();
    scroller.fontTexture = UploadTexture(320, 200, scrollerFont.data());
    LayoutScroller(scroller);
    const std::vector<uint8_t> captionFont = CaptionTestFont();
    captions.fontTexture = UploadTexture(1364, 34, captionFont.data());
    const std::vector<uint8_t> logoPixels = LogoTestPicture();
    logoPicture = UploadTexture(300, 90, logoPixels.data());
    const std::vector<uint8_t> hiddenPixels = SolidPixels(300, 90, kHiddenLogo);
    hiddenLogoPicture = UploadTexture(300, 90, hiddenPixels.data());
    glColor3f(1.0f, 1.0f, 1.0f);
  }

  // Scroller, captions and logo all advance on every frame. Successive calls therefore continue
  // the same animation, and only the last frame drawn is read back. hiddenPart both switches the
  // caption update and swaps in the hidden logo picture.
  std::vector<uint8_t> DrawFrames(int frames, bool hiddenPart = false) {
    for (int i = 0; i < frames; ++i) {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      DrawBackdrop(backdrop);
      DrawScroller(scroller);
      UpdateCaptions(captions, hiddenPart);
      DrawCaptions(captions);
      DrawBouncingLogo(logo, hiddenPart ? hiddenLogoPicture : logoPicture);
    }
    return HeadlessReadFrame();
  }
};

::testing::AssertionResult Near(Rgba actual, Rgba expected, int tolerance = 3) {
  // Only red, green and blue are compared; alpha is ignored. The unary + prints the uint8_t
  // channels as numbers rather than as characters.
  const int d[] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b};
  for (int v : d) {
    if (v > tolerance || v < -tolerance) {
      return ::testing::AssertionFailure() << "got (" << +actual.r << ", " << +actual.g << ", " << +actual.b
                                           << "), want (" << +expected.r << ", " << +expected.g << ", "
                                           << +expected.b << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

struct Probe {
  const char* what;
  int x;  // scene units
  int y;  // scene units, upward
  Rgba colour;
};

void ExpectProbes(const std::vector<uint8_t>& frame, std::initializer_list<Probe> probes) {
  // The frame must hold one RGBA pixel per scene unit. An ASSERT inside this void helper ends only
  // the helper, not the calling test.
  ASSERT_EQ(frame.size(), static_cast<size_t>(kSceneWidth) * kSceneHeight * 4);
  for (const Probe& probe : probes) {
    EXPECT_TRUE(Near(FramePixel(frame, probe.x, probe.y), probe.colour))
        << probe.what << " at (" << probe.x << ", " << probe.y << ")";
  }
}

TEST(MainPartFrames, BackdropCoversTheSceneWithItsTopRowAtTheTop) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  MainPartScene scene;
  // The 64x48 picture is stretched over the whole scene, with one probe in each quadrant. Its
  // first rows must show at high y, because probe y counts upward.
  ExpectProbes(scene.DrawFrames(1), {
                                        {.what = "top left", .x = 100, .y = 700, .colour = kTopLeft},
                                        {.what = "top right", .x = 900, .y = 500, .colour = kTopRight},
                                        {.what = "bottom left", .x = 100, .y = 100, .colour = kBottomLeft},
                                        {.what = "bottom right", .x = 900, .y = 200, .colour = kBottomRight},
                                    });
}

// On the first frame the text starts just right of the screen; 20 steps of 5.12 later,
// "EVE" has come in from the right, upright.
TEST(MainPartFrames, ScrollerGlyphsEnterFromTheRight) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  MainPartScene scene;
  // After one frame the point at x 1010 still shows the backdrop, so no glyph is on screen yet.
  ExpectProbes(scene.DrawFrames(1), {{.what = "right edge", .x = 1010, .y = 67, .colour = kBottomRight}});
  // This call draws 20 more frames, 21 in all. E is cell (4, 0) and V is cell (1, 2), as in a
  // ten-column grid counted from A. The probes above and below the row show the backdrop, so the
  // glyphs stay within their row.
  ExpectProbes(scene.DrawFrames(20), {
                                         {.what = "before the text", .x = 905, .y = 67, .colour = kBottomRight},
                                         {.what = "E", .x = 937, .y = 67, .colour = ScrollerCellColour(4, 0)},
                                         {.what = "V", .x = 967, .y = 67, .colour = ScrollerCellColour(1, 2)},
                                         {.what = "E again", .x = 998, .y = 67, .colour = ScrollerCellColour(4, 0)},
                                         {.what = "above the row", .x = 937, .y = 100, .colour = kBottomRight},
                                         {.what = "below the row", .x = 937, .y = 35, .colour = kBottomRight},
                                     });
}

// Frame 1 of " ZENTROVAKS" draws only the transparent blank; frame 2 adds the Z, upright.
TEST(MainPartFrames, CaptionIsTypedOverTheBackdrop) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  MainPartScene scene;
  // The probes sit 16 scene units apart: the blank at 658, Z at 674 and E at 690. Z is glyph 26,
  // as with A at 1 after the blank at 0.
  ExpectProbes(scene.DrawFrames(1), {{.what = "Z not yet", .x = 674, .y = 497, .colour = kTopRight}});
  ExpectProbes(scene.DrawFrames(1), {
                                        {.what = "blank", .x = 658, .y = 497, .colour = kTopRight},
                                        {.what = "Z upper", .x = 674, .y = 503, .colour = CaptionCellColour(26, true)},
                                        {.what = "Z lower", .x = 674, .y = 492, .colour = CaptionCellColour(26, false)},
                                        {.what = "E not yet", .x = 690, .y = 497, .colour = kTopRight},
                                    });
}

TEST(MainPartFrames, CaptionBlinksInTheHiddenPart) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  MainPartScene scene;
  // "  HIDDEN PART": the H is the third glyph, in full on the very first frame.
  const Probe h{.what = "H", .x = 690, .y = 497, .colour = CaptionCellColour(8, true)};
  ExpectProbes(scene.DrawFrames(1, true), {h});
  // Together with the next line this shows the caption hidden 25 frames later, with the backdrop
  // in its place, and shown again 25 frames after that.
  ExpectProbes(scene.DrawFrames(25, true), {{.what = "blink off", .x = h.x, .y = h.y, .colour = kTopRight}});
  ExpectProbes(scene.DrawFrames(25, true), {h});
}

// The logo's transparent half shows the backdrop; its picture's top row is at the top.
TEST(MainPartFrames, LogoIsBlendedAtItsStartingPlace) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  MainPartScene scene;
  // The logo starts with its corner at x 273. The probes fall in the transparent left half, the
  // magenta upper right and the yellow lower right, and a probe at 430 lies beyond the logo.
  ExpectProbes(scene.DrawFrames(1), {
                                        {.what = "transparent half", .x = 300, .y = 630, .colour = kTopLeft},
                                        {.what = "upper half", .x = 400, .y = 645, .colour = kLogoTop},
                                        {.what = "lower half", .x = 400, .y = 615, .colour = kLogoBottom},
                                        {.what = "right of the logo", .x = 430, .y = 630, .colour = kTopLeft},
                                    });
  // DrawBouncingLogo also moves the logo, so drawing a frame advances it.
  EXPECT_GT(scene.logo.logoX, 273.0f) << "drawing moved the logo";
}

TEST(MainPartFrames, HiddenPartDrawsTheBrighterLogo) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  MainPartScene scene;
  // The hidden picture is solid cyan, so both halves come out opaque cyan.
  ExpectProbes(scene.DrawFrames(1, true), {
                                              {.what = "left half", .x = 300, .y = 630, .colour = kHiddenLogo},
                                              {.what = "right half", .x = 400, .y = 630, .colour = kHiddenLogo},
                                          });
}

struct StateCase {
  const char* effect;
  void (*draw)(MainPartScene& scene);
  bool textureAfter;  // GL_TEXTURE_2D enabled after the effect
  bool blendAfter;    // GL_BLEND enabled after the effect
};

class EffectStateAfterDrawing : public testing::TestWithParam<StateCase> {};

// What each effect leaves behind is what the next one in the frame relies on.
TEST_P(EffectStateAfterDrawing, LeavesTexturingAndBlendingAsTheFrameExpects) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  MainPartScene scene;
  const StateCase& c = GetParam();
  // The state is set to the opposite of what a frame needs: blending off with a replacing blend
  // function, texturing off and lighting on. Each effect must set what it uses itself.
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  // One caption update gives DrawCaptions something to draw.
  UpdateCaptions(scene.captions, false);
  c.draw(scene);
  EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), c.textureAfter ? GL_TRUE : GL_FALSE);
  EXPECT_EQ(glIsEnabled(GL_BLEND), c.blendAfter ? GL_TRUE : GL_FALSE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The last argument names each instance after its effect, as in
// Effects/EffectStateAfterDrawing.LeavesTexturingAndBlendingAsTheFrameExpects/logo.
INSTANTIATE_TEST_SUITE_P(
    Effects, EffectStateAfterDrawing,
    testing::Values(StateCase{.effect = "backdrop",
                              .draw = [](MainPartScene& s) { DrawBackdrop(s.backdrop); },
                              .textureAfter = true,
                              .blendAfter = false},
                    StateCase{.effect = "scroller",
                              .draw = [](MainPartScene& s) { DrawScroller(s.scroller); },
                              .textureAfter = false,
                              .blendAfter = false},
                    StateCase{.effect = "captions",
                              .draw = [](MainPartScene& s) { DrawCaptions(s.captions); },
                              .textureAfter = false,
                              .blendAfter = false},
                    StateCase{.effect = "logo",
                              .draw = [](MainPartScene& s) { DrawBouncingLogo(s.logo, s.logoPicture); },
                              .textureAfter = true,
                              .blendAfter = false}),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.effect); });

TEST(EffectState, BackdropTurnsLightingOffAndScrollerSetsTheBlendFunction) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  MainPartScene scene;
  glEnable(GL_LIGHTING);
  glBlendFunc(GL_ONE, GL_ZERO);
  DrawBackdrop(scene.backdrop);
  // The backdrop draws first, so it is the effect that switches off the lighting enabled above.
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  DrawScroller(scene.scroller);
  GLint source = 0;
  GLint destination = 0;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
}

// ---------------------------------------------------------------------------
// Goldens of the show's own pictures.

void ExpectMatchesGolden(const SmallFrame& actual, const std::string& name) {
  // The path is relative to the working directory, which is why the file header says to run from
  // tests/effects.
  ExpectLikeGolden(actual, "golden/" + name + ".ppm");
}

// The show's pictures in records of the test's own.
struct ShowPictures {
  BigScroller scroller;
  CreditsCaptions captions;
  NfoViewer viewer;
  BouncingLogo logo;
  bool loaded = false;

  // LoadImages fills these records and also the global textures that the tests below draw with:
  // mainBackdropTexture, logoTexture and logoHiddenTexture. The tests stop if it fails.
  ShowPictures() { loaded = LoadImages(scroller, captions, viewer); }
};

// Unlike DrawFrames, this leaves the stencil buffer uncleared. It also resets the current colour
// to white before each draw.
void ClearFrame() {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3f(1.0f, 1.0f, 1.0f);
}

TEST(MainPartGolden, Backdrop) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  ShowPictures show;
  ASSERT_TRUE(show.loaded);
  ClearFrame();
  DrawBackdrop(mainBackdropTexture);
  ExpectMatchesGolden(CropScene(HeadlessReadFrame(), 0, 0, 1024, 768, 8), "backdrop");
}

TEST(MainPartGolden, Scroller) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  ShowPictures show;
  ASSERT_TRUE(show.loaded);
  ClearFrame();
  // The offset works out to 1024 + 2754 = 3778.
  show.scroller.scrollOffset = 1024.0f + 90.0f * 30.6f;  // blanks on the left, then "2018, 42M AND COUNTING"
  DrawScroller(show.scroller);
  ExpectMatchesGolden(CropScene(HeadlessReadFrame(), 0, 40, 1024, 56, 2), "scroller");
}

TEST(MainPartGolden, Captions) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  ShowPictures show;
  ASSERT_TRUE(show.loaded);
  // Every frame is cleared and redrawn, so the crop shows only the captions as they stand after
  // 522 updates.
  for (int frame = 0; frame < 522; ++frame) {  // " GRAPHICS BY\n    PELUX" complete
    ClearFrame();
    UpdateCaptions(show.captions, false);
    DrawCaptions(show.captions);
  }
  ExpectMatchesGolden(CropScene(HeadlessReadFrame(), 640, 416, 216, 96, 2), "captions");
}

TEST(MainPartGolden, LogoInBothParts) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  ShowPictures show;
  ASSERT_TRUE(show.loaded);
  ClearFrame();
  DrawBouncingLogo(show.logo, logoTexture);
  const SmallFrame mainLogo = CropScene(HeadlessReadFrame(), 272, 606, 152, 48, 2);
  ClearFrame();
  // Drawing moved the logo, so it is put back at its starting place to make both crops frame it at
  // the same spot.
  show.logo = BouncingLogo{};
  DrawBouncingLogo(show.logo, logoHiddenTexture);
  const SmallFrame hiddenLogo = CropScene(HeadlessReadFrame(), 272, 606, 152, 48, 2);
  ExpectMatchesGolden(mainLogo, "logo");
  ExpectMatchesGolden(hiddenLogo, "logo_hidden");
}

}  // namespace
