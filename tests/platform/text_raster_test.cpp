// The text rasteriser: cell sizes, extents, and which pixels a glyph touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/golden.h"

namespace {

constexpr uint32_t kUntouched = 0xFF123456u;  // alpha set: what a fresh raster holds
constexpr uint32_t kColor = 0xFF86C0F0u;
constexpr uint32_t kDrawn = kColor & 0x00FFFFFFu;

struct FontHolder {
  TextFont* font = CreateTextFont(12, 12, "TERMINAL");
  ~FontHolder() { DeleteTextFont(font); }
};

struct Raster {
  int width;
  int height;
  std::vector<uint32_t> pixels;
  Raster(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, kUntouched) {}
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  void Draw(const TextFont* font, int x, int y, const std::string& bytes) {
    DrawText(font, pixels.data(), width, height, x, y, bytes.data(), static_cast<int>(bytes.size()), kColor);
  }
  int CountDrawn(int x0, int y0, int w, int h) const {
    int drawn = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) drawn += At(x, y) == kDrawn;
    return drawn;
  }
};

TEST(TextRaster, TerminalFontHasTwelveByTwelveCells) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  int width = 0, height = 0;
  MeasureText(holder.font, "A", 1, width, height);
  EXPECT_EQ(width, 12);
  EXPECT_EQ(height, 12);
}

struct ExtentCase {
  const char* name;
  std::string bytes;
  int width;
};

class TextExtent : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(TextExtent, IsOneCellPerByteAndOneLineHigh) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  int width = -1, height = -1;
  MeasureText(holder.font, GetParam().bytes.data(), static_cast<int>(GetParam().bytes.size()), width, height);
  EXPECT_EQ(width, GetParam().width);
  EXPECT_EQ(height, 12);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TextExtent,
    ::testing::Values(ExtentCase{.name = "empty", .bytes = "", .width = 0},
                      ExtentCase{.name = "one", .bytes = "x", .width = 12},
                      ExtentCase{.name = "spaces_count", .bytes = "a  b", .width = 48},
                      ExtentCase{.name = "eighty_columns", .bytes = std::string(80, '\xCD'), .width = 960},
                      ExtentCase{.name = "nul_is_a_cell", .bytes = std::string("\0\0", 2), .width = 24}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextRaster, TouchedPixelsLoseTheirAlphaAndOthersKeepTheirValue) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  Raster raster(36, 12);
  raster.Draw(holder.font, 0, 0, "H H");
  int touched = 0;
  for (uint32_t pixel : raster.pixels) {
    EXPECT_TRUE(pixel == kDrawn || pixel == kUntouched) << std::hex << pixel;
    touched += pixel == kDrawn;
  }
  EXPECT_GT(raster.CountDrawn(0, 0, 12, 12), 10);
  EXPECT_EQ(raster.CountDrawn(12, 0, 12, 12), 0) << "a space draws nothing";
  EXPECT_EQ(raster.CountDrawn(24, 0, 12, 12), raster.CountDrawn(0, 0, 12, 12));
}

// Full blocks side by side and on consecutive lines leave no gap: shaded NFO art stays solid.
TEST(TextRaster, FullBlocksTileWithoutGaps) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  Raster raster(24, 24);
  raster.Draw(holder.font, 0, 0, "\xDB\xDB");
  raster.Draw(holder.font, 0, 12, "\xDB\xDB");
  EXPECT_EQ(raster.CountDrawn(0, 0, 24, 24), 24 * 24);
}

struct LineCase {
  const char* name;
  char byte;
  bool horizontal;  // a line across the whole cell width, or down its whole height
};

class BoxDrawing : public ::testing::TestWithParam<LineCase> {};

TEST_P(BoxDrawing, LinesReachTheCellEdgesSoNeighboursJoin) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  Raster raster(12, 12);
  raster.Draw(holder.font, 0, 0, std::string(1, GetParam().byte));
  bool found = false;
  for (int i = 0; i < 12 && !found; ++i) {
    found = GetParam().horizontal ? raster.CountDrawn(0, i, 12, 1) == 12 : raster.CountDrawn(i, 0, 1, 12) == 12;
  }
  EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(
    Cp437, BoxDrawing,
    ::testing::Values(LineCase{.name = "single_horizontal", .byte = '\xC4', .horizontal = true},
                      LineCase{.name = "double_horizontal", .byte = '\xCD', .horizontal = true},
                      LineCase{.name = "single_vertical", .byte = '\xB3', .horizontal = false},
                      LineCase{.name = "double_vertical", .byte = '\xBA', .horizontal = false},
                      LineCase{.name = "cross", .byte = '\xC5', .horizontal = true},
                      LineCase{.name = "upper_half_block", .byte = '\xDF', .horizontal = true},
                      LineCase{.name = "left_half_block", .byte = '\xDD', .horizontal = false}),
    [](const auto& info) { return std::string(info.param.name); });

// Shades get denser from 0xB0 to 0xB2, and none is empty or solid.
TEST(TextRaster, ShadesGrowDenser) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  Raster raster(36, 12);
  raster.Draw(holder.font, 0, 0, "\xB0\xB1\xB2");
  int light = raster.CountDrawn(0, 0, 12, 12);
  int medium = raster.CountDrawn(12, 0, 12, 12);
  int dark = raster.CountDrawn(24, 0, 12, 12);
  EXPECT_GT(light, 0);
  EXPECT_LT(light, medium);
  EXPECT_LT(medium, dark);
  EXPECT_LT(dark, 144);
}

// Every byte but the blanks (0x00, 0x20, 0xFF) draws something, the graphic characters
// below 0x20 included, and accented letters differ from their base letters.
TEST(TextRaster, EveryCodePageByteHasAGlyph) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  std::vector<std::vector<uint32_t>> cells;
  for (int byte = 0; byte < 256; ++byte) {
    Raster raster(12, 12);
    raster.Draw(holder.font, 0, 0, std::string(1, static_cast<char>(byte)));
    bool blank = byte == 0x00 || byte == 0x20 || byte == 0xFF;
    EXPECT_EQ(raster.CountDrawn(0, 0, 12, 12) == 0, blank) << "byte " << byte;
    cells.push_back(raster.pixels);
  }
  EXPECT_NE(cells[0x82], cells['e']);
  EXPECT_NE(cells[0x81], cells['u']);
  EXPECT_NE(cells[0x01], cells[0x02]);
}

// Glyphs are a 6-pixel-wide strike doubled across: crisp pairs of equal columns.
TEST(TextRaster, GlyphColumnsComeInEqualPairs) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  Raster raster(12 * 4, 12);
  raster.Draw(holder.font, 0, 0, "Ag\xC9\x03");
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < raster.width; x += 2) EXPECT_EQ(raster.At(x, y), raster.At(x + 1, y)) << x << "," << y;
}

struct ClipCase {
  const char* name;
  int x;
  int y;
};

class TextClip : public ::testing::TestWithParam<ClipCase> {};

// The raster sits inside a larger buffer; drawing partly or wholly outside it never
// touches the guard pixels around it.
TEST_P(TextClip, PixelsOutsideTheRasterStayUntouched) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  constexpr int kGuard = 64;
  constexpr int kWidth = 30;
  constexpr int kHeight = 20;
  std::vector<uint32_t> buffer(kGuard * 2 + kWidth * kHeight, kUntouched);
  uint32_t* raster = buffer.data() + kGuard;
  std::string blocks(4, '\xDB');
  DrawText(holder.font, raster, kWidth, kHeight, GetParam().x, GetParam().y, blocks.data(), 4, kColor);
  for (int i = 0; i < kGuard; ++i) {
    EXPECT_EQ(buffer[i], kUntouched);
    EXPECT_EQ(buffer[buffer.size() - 1 - i], kUntouched);
  }
  int expectedInside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      expectedInside += x >= GetParam().x && x < GetParam().x + 48 && y >= GetParam().y && y < GetParam().y + 12;
  int drawnInside = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) drawnInside += raster[i] == kDrawn;
  EXPECT_EQ(drawnInside, expectedInside);
}

INSTANTIATE_TEST_SUITE_P(Positions, TextClip,
                         ::testing::Values(ClipCase{.name = "left_top", .x = -20, .y = -5},
                                           ClipCase{.name = "right_bottom", .x = 20, .y = 15},
                                           ClipCase{.name = "far_away", .x = 5000, .y = 5000},
                                           ClipCase{.name = "far_left", .x = -5000, .y = 2},
                                           ClipCase{.name = "above", .x = 0, .y = -12}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every glyph of the 12 x 12 font, byte by byte in a 16 x 16 sheet, pixel for
// pixel as in golden/glyphs_12x12.ppm (drawn by the Linux build). Each backend
// has its own font machinery (FreeType over the bitmap strike, GDI over the
// TrueType outlines); this sheet makes sure they draw the same text.
// QRB_UPDATE_GOLDENS=1 rewrites it.
#ifdef _WIN32
// The TrueType file is an older cut of the font, whose tilde sits at the top
// of the cell rather than in the middle.
constexpr int kRedrawnBytes[] = {0x7E};
#else
constexpr int kRedrawnBytes[] = {-1};
#endif

TEST(TextRaster, GlyphsMatchTheGoldenSheet) {
  FontHolder holder;
  ASSERT_NE(holder.font, nullptr);
  constexpr int kCell = 12;
  Raster sheet(16 * kCell, 16 * kCell);
  for (int byte = 0; byte < 256; ++byte)
    sheet.Draw(holder.font, (byte % 16) * kCell, (byte / 16) * kCell, std::string(1, static_cast<char>(byte)));
  SmallFrame drawn{.width = sheet.width, .height = sheet.height, .rgb = {}};
  for (uint32_t pixel : sheet.pixels) drawn.rgb.insert(drawn.rgb.end(), 3, pixel == kDrawn ? 255 : 0);

  const std::string path = "golden/glyphs_12x12.ppm";
  const char* update = std::getenv("QRB_UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(WriteSmallFrame(path, drawn));
    return;
  }
  SmallFrame golden;
  ASSERT_TRUE(ReadSmallFrame(path, golden)) << path;
  ASSERT_EQ(golden.width, drawn.width);
  ASSERT_EQ(golden.height, drawn.height);
  for (int byte = 0; byte < 256; ++byte) {
    if (std::find(std::begin(kRedrawnBytes), std::end(kRedrawnBytes), byte) != std::end(kRedrawnBytes)) continue;
    int differing = 0;
    for (int row = 0; row < kCell; ++row) {
      for (int column = 0; column < kCell; ++column) {
        const size_t at = (static_cast<size_t>((byte / 16) * kCell + row) * drawn.width + (byte % 16) * kCell + column) * 3;
        differing += golden.rgb[at] != drawn.rgb[at];
      }
    }
    EXPECT_EQ(differing, 0) << "glyph of byte 0x" << std::hex << byte;
  }
}

TEST(TextRaster, NoFontMeasuresNothingAndDrawsNothing) {
  int width = -1, height = -1;
  MeasureText(nullptr, "abc", 3, width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  Raster raster(12, 12);
  raster.Draw(nullptr, 0, 0, "\xDB");
  EXPECT_EQ(raster.CountDrawn(0, 0, 12, 12), 0);
  EXPECT_EQ(CreateTextFont(0, 12, "TERMINAL"), nullptr);
}

}  // namespace
