// Glyph atlases: TextFonts stored as bytes (little-endian header, then the
// cell masks as they are), so a backend without a font renderer draws the
// very pixels the renderer made at build time.
#include <cstring>

#include "platform/text_font.h"

namespace {

// ReadGlyphAtlasFont rejects any buffer that does not start with these eight bytes.
constexpr char kMagic[8] = {'Q', 'R', 'B', 'G', 'L', 'Y', 'P', 'H'};
constexpr int kGlyphCount = 256;
// This bound also caps one font's masks at 256 × 256 × 256 bytes.
constexpr int kLargestCell = 256;  // pixels a side; larger cells mean a damaged atlas

// Writes the value low byte first, four bytes.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A cursor over the bytes [at, end). Take checks what is left before it moves the cursor, so a
// truncated atlas fails instead of being read past its end.
struct AtlasReader {
  const uint8_t* at;
  const uint8_t* end;

  bool Take(size_t bytes, const uint8_t*& start) {
    if (static_cast<size_t>(end - at) < bytes) return false;
    start = at;
    at += bytes;
    return true;
  }
  bool U32(uint32_t& value) {
    const uint8_t* bytes = nullptr;
    if (!Take(4, bytes)) return false;
    // The top byte is widened to uint32_t before the 24-bit shift, so the shift is not done on a
    // promoted int.
    value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
  }
};

// Each of the 256 glyphs has one byte per cell pixel. For example, an 8 × 16 cell gives 256 × 128
// = 32768 bytes.
size_t MaskBytes(uint32_t cellWidth, uint32_t cellHeight) {
  return size_t{kGlyphCount} * cellWidth * cellHeight;
}

}  // namespace

// Each font's masks must hold exactly MaskBytes(cellWidth, cellHeight) bytes, because the reader
// takes that many to find the next entry.
std::vector<uint8_t> WriteGlyphAtlas(const std::vector<AtlasFont>& fonts) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  PutU32(out, static_cast<uint32_t>(fonts.size()));
  for (const AtlasFont& entry : fonts) {
    const TextFont& font = *entry.font;
    PutU32(out, static_cast<uint32_t>(entry.askedHeight));
    PutU32(out, static_cast<uint32_t>(entry.askedWidth));
    PutU32(out, static_cast<uint32_t>(font.cellWidth));
    PutU32(out, static_cast<uint32_t>(font.cellHeight));
    out.insert(out.end(), font.masks.begin(), font.masks.end());
  }
  return out;
}

// Returns a new TextFont owned by the caller, or null on a bad magic, truncation or an
// out-of-range cell.
TextFont* ReadGlyphAtlasFont(const uint8_t* atlas, size_t size, int height, int width) {
  if (atlas == nullptr) return nullptr;
  AtlasReader reader{atlas, atlas + size};
  const uint8_t* magic = nullptr;
  uint32_t count = 0;
  if (!reader.Take(sizeof kMagic, magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return nullptr;
  if (!reader.U32(count)) return nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t askedHeight = 0, askedWidth = 0, cellWidth = 0, cellHeight = 0;
    if (!reader.U32(askedHeight) || !reader.U32(askedWidth) || !reader.U32(cellWidth) || !reader.U32(cellHeight))
      return nullptr;
    if (cellWidth == 0 || cellHeight == 0 || cellWidth > kLargestCell || cellHeight > kLargestCell) return nullptr;
    const uint8_t* masks = nullptr;
    // The masks of entries that do not match are still taken, to step over them to the next entry.
    if (!reader.Take(MaskBytes(cellWidth, cellHeight), masks)) return nullptr;
    // The first entry matching both asked sizes wins. Entries after it are not read at all.
    if (askedHeight != static_cast<uint32_t>(height) || askedWidth != static_cast<uint32_t>(width)) continue;
    auto* font = new TextFont;
    font->cellWidth = static_cast<int>(cellWidth);
    font->cellHeight = static_cast<int>(cellHeight);
    font->masks.assign(masks, masks + MaskBytes(cellWidth, cellHeight));
    return font;
  }
  return nullptr;
}
