// PNG writer: one IDAT chunk holding the zlib stream of unfiltered rows.
#include "paint/png.h"

#include <zlib.h>

#include <cstdio>

// Writes the most significant byte first, as PNG stores every multi-byte number: 0x0000010E
// becomes 00 00 01 0E.
static void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  out.insert(out.end(), {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                         static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

// Length, type, data and a CRC over type and data.
static void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBigEndian32(out, static_cast<uint32_t>(data.size()));
  size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  // The CRC starts at the type, skipping the length field, and runs over the 4 type bytes plus the
  // data, hence 4 + data.size().
  crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
  PutBigEndian32(out, static_cast<uint32_t>(crc));
}

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  size_t rowBytes = static_cast<size_t>(width) * 4;
  // Sizes of zero or less, or a buffer that is not exactly width * height * 4 bytes long, give an
  // empty result.
  if (width <= 0 || height <= 0 || rgba.size() != rowBytes * height) return {};
  std::vector<uint8_t> rows;
  rows.reserve((rowBytes + 1) * height);
  // Each row gains a leading filter byte: width 2 and height 3 turn 24 pixel bytes into 27.
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);  // filter type None
    rows.insert(rows.end(), rgba.begin() + y * rowBytes, rgba.begin() + (y + 1) * rowBytes);
  }
  // compressBound is the worst case, so compress2 cannot run short; packedSize comes back as the
  // bytes actually used, which the resize keeps.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9) != Z_OK)
    return {};
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  PutBigEndian32(header, static_cast<uint32_t>(width));
  PutBigEndian32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // depth 8, RGBA, deflate, no filter set, no interlace

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> png = EncodePng(width, height, rgba);
  if (png.empty()) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // The file is closed even after a short write, and a failing close also makes the result false.
  return std::fclose(file) == 0 && ok;
}
