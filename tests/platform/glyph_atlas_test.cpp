// Glyph atlases: a font read back from an atlas draws exactly the pixels the
// renderer drew, and a damaged or foreign atlas gives no font at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/text_font.h"

namespace {

struct FontDeleter {
  // Lets FontPtr free its font through DeleteTextFont when it goes out of scope.
  void operator()(TextFont* font) const { DeleteTextFont(font); }
};
using FontPtr = std::unique_ptr<TextFont, FontDeleter>;

// Draws the text in white at (3, 5) onto an opaque black 400x30 buffer. Comparing whole buffers
// then checks every pixel, including ones that must stay black.
std::vector<uint32_t> Drawn(const TextFont* font, const std::string& text) {
  constexpr int kWidth = 400;
  constexpr int kHeight = 30;
  std::vector<uint32_t> pixels(kWidth * kHeight, 0xFF000000u);
  DrawText(font, pixels.data(), kWidth, kHeight, 3, 5, text.data(), static_cast<int>(text.size()), 0xFFFFFFFFu);
  return pixels;
}

std::vector<uint8_t> AtlasOfTerminal12(const TextFont* font) {
  // An atlas holding one font, filed under an asked cell 12 high and 12 wide.
  return WriteGlyphAtlas({{.askedHeight = 12, .askedWidth = 12, .font = font}});
}

TEST(GlyphAtlas, FontReadBackDrawsTheRenderedPixels) {
  FontPtr rendered(CreateTextFont(12, 12, "TERMINAL"));
  ASSERT_NE(rendered, nullptr);
  const std::vector<uint8_t> atlas = AtlasOfTerminal12(rendered.get());
  FontPtr read(ReadGlyphAtlasFont(atlas.data(), atlas.size(), 12, 12));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->cellWidth, rendered->cellWidth);
  EXPECT_EQ(read->cellHeight, rendered->cellHeight);
  // Letters, box drawing and blocks from the upper half of the code page.
  const std::string text = "Greetings \xC9\xCD\xBB \xB0\xB1\xB2\xDB qrb42";
  const std::vector<uint32_t> expected = Drawn(rendered.get(), text);
  EXPECT_EQ(Drawn(read.get(), text), expected);
  EXPECT_NE(expected, Drawn(nullptr, text)) << "the text must draw something to compare";
}

TEST(GlyphAtlas, FontsAreFoundByTheCellTheyWereAskedFor) {
  FontPtr twelve(CreateTextFont(12, 12, "TERMINAL"));
  FontPtr narrow(CreateTextFont(16, 8, "TERMINAL"));
  ASSERT_NE(twelve, nullptr);
  ASSERT_NE(narrow, nullptr);
  // The second font is found by asked height 16 and width 8, in that order in the call to
  // ReadGlyphAtlasFont. The height 12 with width 8 asked for below matches neither entry, so no
  // font comes back.
  const std::vector<uint8_t> atlas = WriteGlyphAtlas({{.askedHeight = 12, .askedWidth = 12, .font = twelve.get()},
                                                      {.askedHeight = 16, .askedWidth = 8, .font = narrow.get()}});
  FontPtr second(ReadGlyphAtlasFont(atlas.data(), atlas.size(), 16, 8));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->masks, narrow->masks);
  EXPECT_EQ(ReadGlyphAtlasFont(atlas.data(), atlas.size(), 12, 8), nullptr);
}

TEST(GlyphAtlas, DamagedAtlasesGiveNoFont) {
  FontPtr rendered(CreateTextFont(12, 12, "TERMINAL"));
  ASSERT_NE(rendered, nullptr);
  const std::vector<uint8_t> atlas = AtlasOfTerminal12(rendered.get());
  std::vector<uint8_t> foreign = atlas;
  // Each copy differs from the good atlas in one place: its first byte here, or the first font's
  // cell width below.
  foreign[0] = 'X';
  std::vector<uint8_t> hugeCell = atlas;
  hugeCell[20] = 0xFF;  // first font's cell width, low byte of 4
  hugeCell[21] = 0xFF;
  // In order, the atlas is read one byte short, only 10 bytes long, with a foreign first byte,
  // with a huge cell width, and as a null pointer of length 0. Each read must give no font.
  EXPECT_EQ(ReadGlyphAtlasFont(atlas.data(), atlas.size() - 1, 12, 12), nullptr);
  EXPECT_EQ(ReadGlyphAtlasFont(atlas.data(), 10, 12, 12), nullptr);
  EXPECT_EQ(ReadGlyphAtlasFont(foreign.data(), foreign.size(), 12, 12), nullptr);
  EXPECT_EQ(ReadGlyphAtlasFont(hugeCell.data(), hugeCell.size(), 12, 12), nullptr);
  EXPECT_EQ(ReadGlyphAtlasFont(nullptr, 0, 12, 12), nullptr);
}

}  // namespace
