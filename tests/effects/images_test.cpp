// Texture upload and the loading of the show's pictures into a fresh context.
#include <gtest/gtest.h>

#include <vector>

#include "effects/images.h"
#include "gl_test_context.h"
#include "text/captions.h"
#include "text/nfo_viewer.h"
#include "text/scroller.h"

namespace {

struct TextureSize {
  int width;
  int height;
};

// Binds the texture, asks GL for the width and height of level 0, then binds 0 again, so the 2D
// binding is empty when it returns.
TextureSize SizeOf(GLuint texture) {
  TextureSize size{};
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.height);
  glBindTexture(GL_TEXTURE_2D, 0);
  return size;
}

// Reads level 0 back as RGBA bytes into a buffer of width * height * 4; a 9 x 9 texture gives 324
// bytes. It unbinds afterwards, as SizeOf does.
std::vector<uint8_t> ReadTexture(GLuint texture, TextureSize size) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size.width) * size.height * 4);
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return pixels;
}

// Every byte different, alpha included, so a swapped or dropped channel shows.
std::vector<uint8_t> PatternPixels(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  // Each byte is i * 7 + i / 4, cut to 8 bits, so for i = 0 to 4 the bytes are 0, 7, 14, 21 and
  // 29: the channels of one pixel differ by 7, and the i / 4 term shifts each pixel by one more.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 4);
  return pixels;
}

struct UploadCase {
  int width;
  int height;
};

class UploadTextureSizes : public testing::TestWithParam<UploadCase> {};

// Odd sizes stay exact (no padding to powers of two) and every byte, alpha too, arrives unchanged.
TEST_P(UploadTextureSizes, KeepsSizeAndPixels) {
  // Each case opens and closes its own context, so textures from one case are never seen by the
  // next.
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  const UploadCase& c = GetParam();
  const std::vector<uint8_t> pixels = PatternPixels(c.width, c.height);
  const GLuint texture = UploadTexture(c.width, c.height, pixels.data());
  ASSERT_NE(texture, 0u);
  const TextureSize size = SizeOf(texture);
  EXPECT_EQ(size.width, c.width);
  EXPECT_EQ(size.height, c.height);
  EXPECT_EQ(ReadTexture(texture, size), pixels);
}

// These sizes match pictures that LoadImages uploads below: the divider, the buttons, the logo,
// the caption font and the scroller font.
INSTANTIATE_TEST_SUITE_P(Pictures, UploadTextureSizes,
                         testing::Values(UploadCase{.width = 1, .height = 768}, UploadCase{.width = 9, .height = 9},
                                         UploadCase{.width = 300, .height = 90},
                                         UploadCase{.width = 1364, .height = 34},
                                         UploadCase{.width = 320, .height = 200}));

TEST(UploadTexture, SetsLinearClampedModulatedTextureAndUnbindsIt) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  const std::vector<uint8_t> pixels = PatternPixels(3, 5);
  // GL's default mode is already GL_MODULATE, so the mode is set to GL_REPLACE first; finding
  // GL_MODULATE afterwards then shows that UploadTexture set the mode itself.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const GLuint texture = UploadTexture(3, 5, pixels.data());
  GLint bound = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  // A binding of 0 after the call shows that UploadTexture unbinds the texture it made.
  EXPECT_EQ(bound, 0);
  GLint envMode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
  EXPECT_EQ(envMode, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
  EXPECT_EQ(value, GL_LINEAR);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
  EXPECT_EQ(value, GL_LINEAR);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
  EXPECT_EQ(value, GL_CLAMP);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
  EXPECT_EQ(value, GL_CLAMP);
  glBindTexture(GL_TEXTURE_2D, 0);
}

TEST(UploadTexture, AnEarlierErrorDoesNotLinger) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  // Leaves an error flag pending before the upload, so the glGetError check below passes only if
  // that flag is no longer set when UploadTexture returns.
  glEnable(GL_INVALID_ENUM);  // raises GL_INVALID_ENUM
  const std::vector<uint8_t> pixels = PatternPixels(2, 2);
  EXPECT_NE(UploadTexture(2, 2, pixels.data()), 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A missing picture still gives a texture of the asked size (its contents are undefined).
TEST(UploadTexture, NoPixelsStillMakeATextureOfTheRightSize) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  // glTexImage2D accepts a null pointer and allocates storage of the given size without filling
  // it, which is why only the size is checked here.
  const GLuint texture = UploadTexture(4, 3, nullptr);
  ASSERT_NE(texture, 0u);
  const TextureSize size = SizeOf(texture);
  EXPECT_EQ(size.width, 4);
  EXPECT_EQ(size.height, 3);
}

TEST(RawPicturePixels, MissingOrShortResourcesGiveNoPixels) {
  // A returned pointer equals the resource's own data, so no copy is made. It is given only when
  // width * height * 4 bytes fit: 1 x 768 needs 3072 bytes, and 2 x 768 needs 6144.
  EXPECT_EQ(RawPicturePixels(999, 1, 1), nullptr);
  const ResourceBytes divider = FindResource(ResourceType::Raw, 129);
  ASSERT_NE(divider.data, nullptr);
  EXPECT_EQ(RawPicturePixels(129, 1, 768), divider.data);
  EXPECT_EQ(RawPicturePixels(129, 2, 768), nullptr) << "twice the bytes the resource holds";
}

struct BlankRegionCase {
  int resourceId;
  int width;   // of the picture
  int height;  // of the picture
  // The blank region always starts at texel (0, 0) and covers columns x rows.
  int columns;  // the blank region: the top-left columns x rows texels
  int rows;
};

class FontBlankRegions : public testing::TestWithParam<BlankRegionCase> {};

// Characters missing from a charset draw from the picture's top-left corner: the scroller
// font's corner texel, the caption strip's blank first cell. Both must be transparent so
// such characters show as gaps.
TEST_P(FontBlankRegions, AreFullyTransparent) {
  const BlankRegionCase& c = GetParam();
  const auto* pixels = static_cast<const uint8_t*>(RawPicturePixels(c.resourceId, c.width, c.height));
  ASSERT_NE(pixels, nullptr);
  for (int y = 0; y < c.rows; ++y) {
    for (int x = 0; x < c.columns; ++x) {
      // Alpha is byte 3 of each RGBA texel. For the caption font's last checked texel, x 30 and y
      // 33, the index is (33 * 1364 + 30) * 4 + 3 = 180171.
      ASSERT_EQ(pixels[(static_cast<size_t>(y) * c.width + x) * 4 + 3], 0) << "texel " << x << ", " << y;
    }
  }
}

// For the scroller font only its single corner texel is checked; for the caption font the first 31
// columns are checked over all 34 rows.
INSTANTIATE_TEST_SUITE_P(Fonts, FontBlankRegions,
                         testing::Values(BlankRegionCase{.resourceId = 122, .width = 320, .height = 200, .columns = 1, .rows = 1},
                                         BlankRegionCase{.resourceId = 104, .width = 1364, .height = 34, .columns = 31, .rows = 34}));

// The texture field points at wherever LoadImages stores the name, so one table can cover struct
// members and globals alike.
struct PictureCase {
  GLuint* texture;
  int width;
  int height;
  int resourceId;
};

TEST(LoadImages, UploadsEveryPictureAtItsSizeAndLaysOutTheScroller) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  BigScroller scroller;
  CreditsCaptions captions;
  NfoViewer viewer;
  ASSERT_TRUE(LoadImages(scroller, captions, viewer));
  const PictureCase pictures[] = {
      {.texture = &scroller.fontTexture, .width = 320, .height = 200, .resourceId = 122},
      {.texture = &captions.fontTexture, .width = 1364, .height = 34, .resourceId = 104},
      {.texture = &viewer.pictureTexture, .width = 350, .height = 270, .resourceId = 128},
      {.texture = &viewer.dividerTexture, .width = 1, .height = 768, .resourceId = 129},
      {.texture = &viewer.lowerIdleTexture, .width = 9, .height = 9, .resourceId = 121},
      {.texture = &viewer.lowerLitTexture, .width = 9, .height = 9, .resourceId = 130},
      {.texture = &viewer.upperIdleTexture, .width = 9, .height = 9, .resourceId = 131},
      {.texture = &viewer.upperLitTexture, .width = 9, .height = 9, .resourceId = 132},
      {.texture = &mainBackdropTexture, .width = 1024, .height = 768, .resourceId = 133},
      {.texture = &hiddenBackdropTexture, .width = 1024, .height = 768, .resourceId = 138},
      {.texture = &logoTexture, .width = 300, .height = 90, .resourceId = 135},
      {.texture = &logoHiddenTexture, .width = 300, .height = 90, .resourceId = 136},
  };
  // For each picture, the size must match and the bytes read back must equal the resource bytes
  // exactly, which rules out any channel reordering or format change on upload.
  for (const PictureCase& picture : pictures) {
    SCOPED_TRACE(picture.resourceId);
    ASSERT_NE(*picture.texture, 0u);
    const TextureSize size = SizeOf(*picture.texture);
    EXPECT_EQ(size.width, picture.width);
    EXPECT_EQ(size.height, picture.height);
    // The resource is fetched at the size GL reports, so a wrong size also fails here, with a null
    // pointer.
    const uint8_t* resource = static_cast<const uint8_t*>(RawPicturePixels(picture.resourceId, size.width, size.height));
    ASSERT_NE(resource, nullptr);
    const std::vector<uint8_t> uploaded = ReadTexture(*picture.texture, size);
    EXPECT_TRUE(std::equal(uploaded.begin(), uploaded.end(), resource)) << "pixels must arrive unconverted";
  }
  // The scroller layout is built during loading; the same quad count is expected again after a
  // reload in the last test.
  EXPECT_EQ(scroller.glyphQuads.size(), 511u);
  EXPECT_EQ(scroller.bottomY, 42.0f);
  EXPECT_EQ(scroller.topY, 93.0f);
  // Texturing is left disabled once loading finishes.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

// Loading the pictures into a new rendering context tells the viewer that its text texture is gone.
TEST(LoadImages, ANewContextLetsTheViewerRenderItsTextAgain) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  BigScroller scroller;
  CreditsCaptions captions;
  NfoViewer viewer;
  // A zero nfoTexture means no text texture exists yet, so LoadImages leaves nfoTextureLost false.
  viewer.nfoTexture = 0;
  viewer.nfoTextureLost = false;
  ASSERT_TRUE(LoadImages(scroller, captions, viewer));
  EXPECT_FALSE(viewer.nfoTextureLost) << "nothing rendered yet, nothing lost";
  // With a nonzero nfoTexture, loading again sets nfoTextureLost, which tells the viewer to render
  // its text once more.
  viewer.nfoTexture = 33;
  ASSERT_TRUE(LoadImages(scroller, captions, viewer));
  EXPECT_TRUE(viewer.nfoTextureLost);
}

// A re-created window loads everything again; the scroller starts over from the right edge.
TEST(LoadImages, RunningAgainInANewContextReplacesTheNamesAndRestartsTheScroller) {
  BigScroller scroller;
  CreditsCaptions captions;
  NfoViewer viewer;
  {
    GlTestContext first;
    ASSERT_TRUE(first.ready);
    ASSERT_TRUE(LoadImages(scroller, captions, viewer));
  }
  // The scroller is moved on here, so the zero offset checked after the reload comes from
  // LoadImages restarting it.
  for (int frame = 0; frame < 50; ++frame) AdvanceScroller(scroller);
  // The caption index is set here so the test can show that LoadImages leaves it untouched.
  captions.captionIndex = 4;
  GlTestContext second;
  ASSERT_TRUE(second.ready);
  ASSERT_TRUE(LoadImages(scroller, captions, viewer));
  EXPECT_TRUE(glIsTexture(viewer.dividerTexture));
  EXPECT_TRUE(glIsTexture(scroller.fontTexture));
  EXPECT_EQ(scroller.glyphQuads.size(), 511u);
  EXPECT_EQ(scroller.scrollOffset, 0.0f);
  EXPECT_EQ(captions.captionIndex, 4) << "the captions keep their place";
}

}  // namespace
