// The greetings line cut into coloured 1024 x 768 strips for the flag.
#include "text/text_strips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "effects/flag.h"
#include "effects/gl_test_context.h"
#include "platform/platform.h"

namespace {

// Raster and strip height: each line is drawn into a canvas this tall, and every strip copies all
// of its rows.
constexpr int kCanvasHeight = 768;
// Matches the 12-pixel cell height of the font FontHolder creates.
constexpr int kCellHeight = 12;

// Deletes the font when the holder leaves scope, including when an ASSERT ends the test early.
// Tests must check font for null before using it.
struct FontHolder {
  TextFont* font = CreateTextFont(12, 12, "TERMINAL");
  ~FontHolder() { DeleteTextFont(font); }
};

struct WidthCase {
  int extent;
  int width;
};

class StripWidth : public ::testing::TestWithParam<WidthCase> {};

// An exact multiple of 1024 stays; anything more takes another whole strip.
TEST_P(StripWidth, RaisesTheExtentToWholeStrips) { EXPECT_EQ(StripRasterWidth(GetParam().extent), GetParam().width); }

// The width is rounded up to a multiple of 1024: 2049 → 3072, 0 stays 0, and 4788 (399 characters
// × 12 pixels, the greetings line) → 5120, five strips.
INSTANTIATE_TEST_SUITE_P(Extents, StripWidth,
                         ::testing::Values(WidthCase{.extent = 2048, .width = 2048},
                                           WidthCase{.extent = 2049, .width = 3072},
                                           WidthCase{.extent = 1024, .width = 1024},
                                           WidthCase{.extent = 1, .width = 1024},
                                           WidthCase{.extent = 0, .width = 0},
                                           WidthCase{.extent = 4788, .width = 5120}));

TEST(GreetingsText, HasTheLayoutOfTheLine) {
  const std::string text = greetingsText;
  // 22 heading + 20 blanks + 41 sentence + 20 blanks + 283 names + 13 trailing blanks = 399.
  ASSERT_EQ(text.size(), 399u);
  // The cast to unsigned char keeps isalnum defined for bytes above 127.
  for (char c : text) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::strchr(" #-._", c)) << c;
  const std::string heading = text.substr(0, 22);
  const std::string sentence = text.substr(42, 41);
  const std::string names = text.substr(103, 283);
  EXPECT_EQ(text.substr(22, 20), std::string(20, ' '));
  EXPECT_EQ(text.substr(83, 20), std::string(20, ' '));
  EXPECT_EQ(text.substr(386), std::string(13, ' '));
  for (const std::string& part : {heading, sentence, names}) {
    EXPECT_NE(part.front(), ' ') << part;
    EXPECT_NE(part.back(), ' ') << part;
  }
  // With no double blanks inside the names, 29 single spaces separate exactly 30 names.
  EXPECT_EQ(names.find("  "), std::string::npos);
  size_t spaces = 0;
  for (char c : names) spaces += c == ' ';
  EXPECT_EQ(spaces, 29u) << "thirty names";
}

struct StripCountCase {
  const char* name;
  int characters;
  size_t strips;
};

class LineStrips : public ::testing::TestWithParam<StripCountCase> {};

// The number of strips follows the measured extent: 170 cells are 2040 pixels, 171 are 2052.
TEST_P(LineStrips, FollowTheMeasuredExtent) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  const std::string text(static_cast<size_t>(GetParam().characters), 'W');
  const TextLineRaster line = DrawTextLine(holder.font, text.data(), GetParam().characters, 0xFFFFFFFFu, kCanvasHeight);
  // The measured width is rounded up to whole strips, so the remainder is 0 and the pixel count is
  // width × 768.
  EXPECT_EQ(static_cast<size_t>(line.width / kStripWidth), GetParam().strips);
  EXPECT_EQ(line.width % kStripWidth, 0);
  EXPECT_EQ(line.pixels.size(), static_cast<size_t>(line.width) * kCanvasHeight);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LineStrips,
                         ::testing::Values(StripCountCase{.name = "two_just", .characters = 170, .strips = 2},
                                           StripCountCase{.name = "three", .characters = 171, .strips = 3},
                                           StripCountCase{.name = "greetings", .characters = 399, .strips = 5}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ColorCase {
  const char* name;
  uint32_t color;
  uint8_t r, g, b;
};

class StripColors : public ::testing::TestWithParam<ColorCase> {};

// Touched texels are opaque in the list's colour (lowest byte red), the rest fully transparent.
TEST_P(StripColors, TextIsOpaqueInTheListColourOnClearGround) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  const TextLineRaster line = DrawTextLine(holder.font, greetingsText, 399, GetParam().color, kCanvasHeight);
  size_t opaque = 0;
  for (uint32_t pixel : line.pixels) {
    uint8_t bytes[4];
    // memcpy reads the texel in memory order, so bytes[0] to bytes[3] are the channels as they lie
    // in the buffer, with alpha last.
    std::memcpy(bytes, &pixel, 4);
    if (bytes[3] == 0) {
      // A transparent texel must be all zero, carrying no leftover colour.
      ASSERT_EQ(pixel, 0u);
      continue;
    }
    ++opaque;
    ASSERT_EQ(bytes[3], 255);
    ASSERT_EQ(bytes[0], GetParam().r);
    ASSERT_EQ(bytes[1], GetParam().g);
    ASSERT_EQ(bytes[2], GetParam().b);
  }
  // Requiring over 1000 opaque texels stops an all-transparent raster from passing the loop
  // vacuously.
  EXPECT_GT(opaque, 1000u);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, StripColors,
    ::testing::Values(ColorCase{.name = "white", .color = kGreetingColors[0], .r = 255, .g = 255, .b = 255},
                      ColorCase{.name = "list1", .color = kGreetingColors[1], .r = 140, .g = 55, .b = 0},
                      ColorCase{.name = "list2", .color = kGreetingColors[2], .r = 240, .g = 192, .b = 134},
                      ColorCase{.name = "list3", .color = kGreetingColors[3], .r = 196, .g = 119, .b = 62}),
    [](const auto& info) { return std::string(info.param.name); });

// Texture row 0 is the bottom of the raster, so the text lies in rows 384 - 12 to 383.
TEST(Strips, TextRowsLieJustBelowTheMiddle) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  const TextLineRaster line = DrawTextLine(holder.font, greetingsText, 399, kGreetingColors[0], kCanvasHeight);
  std::vector<uint32_t> strip;
  // Offset 0 copies the first strip; CopyStrip resizes the target to 1024 × 768.
  CopyStrip(line, 0, strip);
  ASSERT_EQ(strip.size(), static_cast<size_t>(kStripWidth) * kCanvasHeight);
  int lowest = kCanvasHeight;
  int highest = -1;
  for (int row = 0; row < kCanvasHeight; ++row) {
    for (int x = 0; x < kStripWidth; ++x) {
      if (strip[static_cast<size_t>(row) * kStripWidth + x] == 0) continue;
      lowest = std::min(lowest, row);
      highest = std::max(highest, row);
    }
  }
  EXPECT_GE(lowest, 384 - kCellHeight);
  EXPECT_LE(highest, 383);
  // lowest < highest shows the ink spans more than one row, so the strip is not empty.
  EXPECT_LT(lowest, highest);
}

// A pixel lands in strip x / 1024 at column x % 1024, rows turned bottom first; the last strip
// is full size and transparent beyond the line.
TEST(Strips, CopyTakesTheStripsColumnsBottomRowFirst) {
  TextLineRaster line;
  line.width = 2 * kStripWidth;
  line.height = kCanvasHeight;
  line.pixels.assign(static_cast<size_t>(line.width) * line.height, 0);
  const uint32_t marker = 0xFF0A0B0Cu;
  // The marker sits in column 1030, which is strip 1 (1030 / 1024) at column 6. Its top-first row
  // 10 becomes row 767 - 10 = 757 after the flip.
  line.pixels[static_cast<size_t>(10) * line.width + 1030] = marker;  // top-first row 10
  std::vector<uint32_t> strip;
  CopyStrip(line, kStripWidth, strip);
  ASSERT_EQ(strip.size(), static_cast<size_t>(kStripWidth) * kCanvasHeight);
  EXPECT_EQ(strip[static_cast<size_t>(kCanvasHeight - 1 - 10) * kStripWidth + 6], marker);
  size_t marked = 0;
  for (uint32_t pixel : strip) marked += pixel != 0;
  EXPECT_EQ(marked, 1u);
  // Filling with 7 first shows that the copy overwrites every texel, rather than leaving what the
  // vector held.
  strip.assign(strip.size(), 7u);
  // Offset 2048 equals the line's width, so no column of the line falls in this strip.
  CopyStrip(line, 2 * kStripWidth, strip);  // past the line: a full, transparent strip
  ASSERT_EQ(strip.size(), static_cast<size_t>(kStripWidth) * kCanvasHeight);
  for (uint32_t pixel : strip) ASSERT_EQ(pixel, 0u);
}

// In a rendering context, every list gets one 1024 x 768 texture per strip of the line.
TEST(Strips, GreetingListsHoldFullSizeTexturesOfEqualCount) {
  GlTestContext context;
  ASSERT_TRUE(context.ready);
  // This test initialises the flag before creating the strips.
  InitFlag();
  ASSERT_TRUE(CreateGreetingStrips());
  for (const auto& list : greetingStrips.lists) {
    // Five textures per list: the 399-character greetings line measures 4788 pixels, which needs
    // five strips.
    ASSERT_EQ(list.size(), 5u);
    for (GLuint name : list) {
      ASSERT_NE(name, 0u);
      glBindTexture(GL_TEXTURE_2D, name);
      GLint width = 0, height = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
      EXPECT_EQ(width, 1024);
      EXPECT_EQ(height, 768);
    }
  }
  // Set-up again (a new window): the lists are refilled, not extended.
  ASSERT_TRUE(CreateGreetingStrips());
  for (const auto& list : greetingStrips.lists) EXPECT_EQ(list.size(), 5u);
}

}  // namespace

namespace {

// The rows with ink are found where the text lies; a line without ink has none.
TEST(Strips, InkRowsAreWhereTheTextLies) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  // The bounds match those the copied strip shows, so first and last are given in the strip's
  // bottom-first row order.
  const InkRows rows = FindInkRows(DrawTextLine(holder.font, greetingsText, 399, kGreetingColors[2], kCanvasHeight));
  EXPECT_GE(rows.first, 384 - kCellHeight);
  EXPECT_LE(rows.last, 383);
  EXPECT_LT(rows.first, rows.last);
  const InkRows none = FindInkRows(DrawTextLine(holder.font, "    ", 4, kGreetingColors[0], kCanvasHeight));
  // A line of blanks has no ink, and this is reported as an empty range with last below first, not
  // as zeros.
  EXPECT_LT(none.last, none.first);
}

}  // namespace

namespace {

// Ink columns are counted per strip from the strip's first column; beyond the line there is none.
TEST(Strips, InkColumnsAreCountedPerStrip) {
  TextLineRaster line;
  line.width = 2 * kStripWidth;
  line.height = 4;
  line.pixels.assign(static_cast<size_t>(line.width) * line.height, 0);
  // Row 3, column 1030 falls in strip 1 at column 6; row 0, column 5 falls in strip 0 at column 5.
  // The row does not matter, only whether a column has ink.
  line.pixels[static_cast<size_t>(3) * line.width + 1030] = 0xFFFFFFFFu;
  line.pixels[static_cast<size_t>(0) * line.width + 5] = 0xFFFFFFFFu;
  std::vector<uint8_t> expected(kStripWidth, 0);
  expected[6] = 1;
  EXPECT_EQ(FindInkColumns(line, kStripWidth), expected);
  expected[6] = 0;
  expected[5] = 1;
  EXPECT_EQ(FindInkColumns(line, 0), expected);
  // Past the line's width the result still has 1024 entries, all zero.
  EXPECT_EQ(FindInkColumns(line, 2 * kStripWidth), std::vector<uint8_t>(kStripWidth, 0));
}

}  // namespace
