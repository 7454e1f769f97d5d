// The embedded pictures: exact sizes, and the transparency the drawing code
// relies on when it blends fonts, logos and the viewer's parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "resources/raw_view.h"

namespace {

struct PictureSize {
  int id;
  int width;
  int height;
};

class RawPictureSize : public testing::TestWithParam<PictureSize> {};

// The loader uploads width x height x 4 bytes straight from the resource, so
// every picture must hold exactly that many bytes.
TEST_P(RawPictureSize, HoldsExactlyItsRgbaBytes) {
  const PictureSize& size = GetParam();
  ResourceBytes found = FindResource(ResourceType::Raw, size.id);
  ASSERT_NE(found.data, nullptr) << "RAW " << size.id << " is not embedded";
  EXPECT_EQ(found.size, static_cast<size_t>(size.width) * size.height * 4);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPicture, RawPictureSize,
    testing::Values(PictureSize{.id = 122, .width = 320, .height = 200},
                    PictureSize{.id = 104, .width = 1364, .height = 34},
                    PictureSize{.id = 128, .width = 350, .height = 270},
                    PictureSize{.id = 129, .width = 1, .height = 768},
                    PictureSize{.id = 121, .width = 9, .height = 9},
                    PictureSize{.id = 130, .width = 9, .height = 9},
                    PictureSize{.id = 131, .width = 9, .height = 9},
                    PictureSize{.id = 132, .width = 9, .height = 9},
                    PictureSize{.id = 133, .width = 1024, .height = 768},
                    PictureSize{.id = 138, .width = 1024, .height = 768},
                    PictureSize{.id = 135, .width = 300, .height = 90},
                    PictureSize{.id = 136, .width = 300, .height = 90}),
    [](const testing::TestParamInfo<PictureSize>& info) { return "Raw" + std::to_string(info.param.id); });

constexpr const char* kScrollerRows[6] = {
    "ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ1234", "567890-+?:", ",./%!'\"^[]", "_________ ",
};

// Cell k, r of the scroller font spans x 32k..32k+31 and y r*200/6..(r+1)*200/6.
int CellTop(int row) { return (row * 200 + 5) / 6; }
int CellBottom(int row) { return ((row + 1) * 200) / 6; }

TEST(ScrollerFont, CornerTexelIsTransparentForCharactersOutsideTheCharset) {
  RawView font = ViewRaw(122, 320, 200);
  ASSERT_NE(font.bytes, nullptr);
  EXPECT_EQ(AlphaAt(font, 0, 0), 0);
}

// A glyph drawn into the wrong cell or lost altogether shows up here: every
// cell but the space has ink, the space none.
TEST(ScrollerFont, EveryGlyphCellHasInkAndTheSpaceNone) {
  RawView font = ViewRaw(122, 320, 200);
  ASSERT_NE(font.bytes, nullptr);
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 10; ++column) {
      int ink = MaxAlphaIn(font, 32 * column, CellTop(row), 32 * column + 32, CellBottom(row));
      if (kScrollerRows[row][column] == ' ') {
        EXPECT_EQ(ink, 0) << "space cell " << column << ", " << row;
      } else {
        EXPECT_EQ(ink, 255) << "glyph '" << kScrollerRows[row][column] << "' in cell " << column << ", " << row;
      }
    }
  }
}

// Linear filtering reads half a texel across a cell's edge: the texels on
// the borders between cells stay clear so no glyph shows a sliver of its neighbour.
TEST(ScrollerFont, CellBordersStayClear) {
  RawView font = ViewRaw(122, 320, 200);
  ASSERT_NE(font.bytes, nullptr);
  for (int column = 0; column <= 10; ++column) {
    int x = column * 32;
    if (column > 0) {
      EXPECT_EQ(MaxAlphaIn(font, x - 1, 0, x, 200), 0) << "left of x " << x;
    }
    if (column < 10) {
      EXPECT_EQ(MaxAlphaIn(font, x, 0, x + 1, 200), 0) << "at x " << x;
    }
  }
  for (int row = 1; row < 6; ++row) {
    int boundary = row * 200 / 6;  // the edge falls inside this texel row
    EXPECT_EQ(MaxAlphaIn(font, 0, boundary, 320, boundary + 1), 0) << "row edge " << row;
  }
}

constexpr char kCaptionCharset[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!-.:?/'";

TEST(CaptionFont, FirstCellIsTheBlankSpace) {
  RawView strip = ViewRaw(104, 1364, 34);
  ASSERT_NE(strip.bytes, nullptr);
  EXPECT_EQ(MaxAlphaIn(strip, 0, 0, 31, 34), 0);
}

TEST(CaptionFont, EveryOtherCellHoldsItsGlyphInsideItsColumns) {
  RawView strip = ViewRaw(104, 1364, 34);
  ASSERT_NE(strip.bytes, nullptr);
  for (int i = 1; i < 44; ++i) {
    EXPECT_EQ(MaxAlphaIn(strip, 31 * i, 0, 31 * i + 30, 34), 255) << "glyph '" << kCaptionCharset[i] << "'";
    // Only 30 of the cell's 31 texels are drawn; the last one divides the cells.
    EXPECT_EQ(MaxAlphaIn(strip, 31 * i + 30, 0, 31 * i + 31, 34), 0) << "after glyph '" << kCaptionCharset[i] << "'";
  }
}

struct LogoCorner {
  int x;
  int y;
};

class LogoCorners : public testing::TestWithParam<int> {};

TEST_P(LogoCorners, AreTransparent) {
  RawView logo = ViewRaw(GetParam(), 300, 90);
  ASSERT_NE(logo.bytes, nullptr);
  const LogoCorner corners[] = {{.x = 0, .y = 0}, {.x = 296, .y = 0}, {.x = 0, .y = 86}, {.x = 296, .y = 86}};
  for (const LogoCorner& c : corners)
    EXPECT_EQ(MaxAlphaIn(logo, c.x, c.y, c.x + 4, c.y + 4), 0) << "corner at " << c.x << ", " << c.y;
}

INSTANTIATE_TEST_SUITE_P(BothLogos, LogoCorners, testing::Values(135, 136));

double MeanLumaOfOpaqueTexels(const RawView& view) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      if (AlphaAt(view, x, y) != 255) continue;
      sum += LumaAt(view, x, y);
      ++count;
    }
  }
  return count ? sum / count : 0.0;
}

TEST(Logo, HiddenPartVariantIsClearlyBrighter) {
  RawView plain = ViewRaw(135, 300, 90);
  RawView bright = ViewRaw(136, 300, 90);
  ASSERT_NE(plain.bytes, nullptr);
  ASSERT_NE(bright.bytes, nullptr);
  double plainLuma = MeanLumaOfOpaqueTexels(plain);
  double brightLuma = MeanLumaOfOpaqueTexels(bright);
  EXPECT_GT(plainLuma, 0.0) << "the logo has no opaque letters";
  EXPECT_GT(brightLuma, plainLuma * 1.25);
}

TEST(Divider, AlphaRisesToItsPeakInTheMiddleAndFallsAgain) {
  RawView divider = ViewRaw(129, 1, 768);
  ASSERT_NE(divider.bytes, nullptr);
  // The peak may be a short plateau of equal texels; its middle is the peak.
  int firstTop = 0, lastTop = 0;
  for (int y = 0; y < 768; ++y) {
    if (AlphaAt(divider, 0, y) > AlphaAt(divider, 0, firstTop)) firstTop = lastTop = y;
    if (AlphaAt(divider, 0, y) == AlphaAt(divider, 0, firstTop)) lastTop = y;
  }
  int peakRow = (firstTop + lastTop) / 2;
  EXPECT_NEAR(peakRow, 384, 8);
  EXPECT_GT(AlphaAt(divider, 0, peakRow), 200);
  EXPECT_LT(AlphaAt(divider, 0, 0), 16);
  EXPECT_LT(AlphaAt(divider, 0, 767), 16);
  for (int y = 1; y <= peakRow; ++y) EXPECT_GE(AlphaAt(divider, 0, y), AlphaAt(divider, 0, y - 1)) << "row " << y;
  for (int y = peakRow + 1; y < 768; ++y) EXPECT_LE(AlphaAt(divider, 0, y), AlphaAt(divider, 0, y - 1)) << "row " << y;
}

struct Arrow {
  int idleId;
  int litId;
  bool pointsDown;
};

// Coverage of the upper rows minus that of the lower rows: positive when the
// wide end of the arrow is at the top, i.e. when it points down.
int TopHeaviness(const RawView& arrow) {
  int top = 0, bottom = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) top += AlphaAt(arrow, x, y), bottom += AlphaAt(arrow, x, 8 - y);
  return top - bottom;
}

double MeanLuma(const RawView& view) { return MeanLumaIn(view, 0, 0, view.width, view.height); }

class Arrows : public testing::TestWithParam<Arrow> {};

TEST_P(Arrows, PointTheirWayAndLightUp) {
  const Arrow& arrow = GetParam();
  RawView idle = ViewRaw(arrow.idleId, 9, 9);
  RawView lit = ViewRaw(arrow.litId, 9, 9);
  ASSERT_NE(idle.bytes, nullptr);
  ASSERT_NE(lit.bytes, nullptr);
  for (const RawView* view : {&idle, &lit}) {
    if (arrow.pointsDown) {
      EXPECT_GT(TopHeaviness(*view), 0);
    } else {
      EXPECT_LT(TopHeaviness(*view), 0);
    }
  }
  // Brightness weighted by alpha, as the texels look once blended over black.
  auto shown = [](const RawView& view) {
    double sum = 0;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) sum += LumaAt(view, x, y) * AlphaAt(view, x, y) / 255.0;
    return sum;
  };
  EXPECT_GT(shown(lit), shown(idle) * 1.5);
  EXPECT_GT(MeanLuma(lit), 0.0);
}

INSTANTIATE_TEST_SUITE_P(BothIndicators, Arrows,
                         testing::Values(Arrow{.idleId = 121, .litId = 130, .pointsDown = true},
                                         Arrow{.idleId = 131, .litId = 132, .pointsDown = false}));

// Text runs over the backdrops in three places; each must be darker than the
// picture as a whole so the letters stay readable.
struct QuietPlace {
  const char* what;
  int x0, y0, x1, y1;  // image pixels, rows from the top
};

class Backdrop : public testing::TestWithParam<int> {};

TEST_P(Backdrop, IsOpaqueAndDarkWhereTextRuns) {
  RawView backdrop = ViewRaw(GetParam(), 1024, 768);
  ASSERT_NE(backdrop.bytes, nullptr);
  int minAlpha = 255;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) minAlpha = std::min(minAlpha, AlphaAt(backdrop, x, y));
  EXPECT_EQ(minAlpha, 255);
  double whole = MeanLumaIn(backdrop, 0, 0, 1024, 768);
  const QuietPlace places[] = {
      {.what = "scroller band", .x0 = 0, .y0 = 675, .x1 = 1024, .y1 = 725},
      {.what = "captions", .x0 = 650, .y0 = 262, .x1 = 990, .y1 = 350},
      {.what = "logo box", .x0 = 90, .y0 = 85, .x1 = 455, .y1 = 236},
  };
  for (const QuietPlace& place : places)
    EXPECT_LT(MeanLumaIn(backdrop, place.x0, place.y0, place.x1, place.y1), whole * 0.8) << place.what;
}

INSTANTIATE_TEST_SUITE_P(BothParts, Backdrop, testing::Values(133, 138));

}  // namespace
