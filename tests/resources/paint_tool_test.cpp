// The paint tool is the source of the pictures: running it again must give
// the very bytes the build embedded, and its previews must be readable PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// These RAW resource ids are regenerated and compared against the embedded copies.
constexpr int kRawIds[] = {104, 121, 122, 128, 129, 130, 131, 132, 133, 135, 136, 138};

// A missing or unreadable file gives an empty vector.
std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The build puts every program into one folder, so paint sits beside this test.
fs::path PaintBinary() {
  std::error_code error;
  // On Linux this link names the running test; if reading it fails, a bare "paint" is left for the
  // shell to look up.
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path("paint") : self.parent_path() / "paint";
}

// A fresh folder under the system's temporary directory, removed afterwards.
class PaintRun : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/qrb-paint-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // dir_ stays empty if SetUp failed; removal errors are ignored.
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  // Builds a shell command with the binary and folder in single quotes and returns std::system's
  // status, zero on success.
  int RunPaint(const std::string& option) {
    std::string command = "'";
    command += PaintBinary().string();
    command += "' " + option + " '";
    command += dir_.string();
    command += "'";
    return std::system(command.c_str());
  }
  fs::path dir_;
};

TEST_F(PaintRun, RepaintsTheEmbeddedBytesExactly) {
  ASSERT_EQ(RunPaint("--out"), 0);
  for (int id : kRawIds) {
    std::vector<uint8_t> painted = ReadFileBytes(dir_ / (std::to_string(id) + ".raw"));
    ResourceBytes embedded = FindResource(ResourceType::Raw, id);
    ASSERT_NE(embedded.data, nullptr) << id;
    // Sizes are checked first, so memcmp below never reads past either buffer.
    ASSERT_EQ(painted.size(), embedded.size) << id;
    EXPECT_EQ(std::memcmp(painted.data(), embedded.data, painted.size()), 0) << "RAW " << id << " differs";
  }
}

TEST_F(PaintRun, RefusesUnknownOptions) {
  EXPECT_NE(RunPaint("--paint-everything"), 0);
  // An unknown option must fail without writing anything.
  EXPECT_TRUE(fs::is_empty(dir_));
}

uint32_t BigEndian32(const uint8_t* p) {
  // Bytes 00 00 01 40 give 320.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// CRC-32 as PNG chunks use it (polynomial 0xEDB88320, bit by bit).
uint32_t Crc32(const uint8_t* bytes, size_t count) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    // 0u − (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only then.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

struct PngOutline {
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  size_t idatBytes = 0;
  bool crcsMatch = true;
  bool endsWithIend = false;
  bool zlibHeader = false;  // the image data starts like a deflate stream
};

// Walks the chunks of a PNG file, checking every CRC.
PngOutline ReadPngOutline(const std::vector<uint8_t>& png) {
  PngOutline out;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || std::memcmp(png.data(), signature, 8) != 0) return out;
  size_t at = 8;
  // Each chunk is a 4-byte length, 4-byte type, its data and a 4-byte CRC, hence 12 + length.
  while (at + 12 <= png.size()) {
    uint32_t length = BigEndian32(&png[at]);
    // A chunk running past the file ends the walk.
    if (at + 12 + length > png.size()) break;
    const uint8_t* type = &png[at + 4];
    const uint8_t* data = &png[at + 8];
    // The CRC covers the type and the data, length + 4 bytes.
    if (Crc32(type, length + 4) != BigEndian32(data + length)) out.crcsMatch = false;
    if (std::memcmp(type, "IHDR", 4) == 0 && length == 13) {
      out.width = BigEndian32(data);
      out.height = BigEndian32(data + 4);
      out.bitDepth = data[8];
      out.colourType = data[9];
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // Only the first IDAT is checked: the low nibble 8 means deflate, and the two bytes as a
      // big-endian number must divide by 31. For example 0x78 0x9C gives 30876 = 31 × 996.
      if (out.idatBytes == 0 && length >= 2) out.zlibHeader = (data[0] & 0x0F) == 8 && ((data[0] << 8) | data[1]) % 31 == 0;
      out.idatBytes += length;
    }
    at += 12 + length;
    // This is recomputed for each chunk, so it holds only if the last chunk walked is IEND and
    // ends exactly at the file's end.
    out.endsWithIend = std::memcmp(type, "IEND", 4) == 0 && at == png.size();
  }
  return out;
}

struct PreviewCase {
  int id;
  uint32_t width;
  uint32_t height;
};

// Only six of the RAW pictures are checked here. A missing preview reads as empty and leaves the
// width at zero, so that check fails.
TEST_F(PaintRun, PreviewsAreWellFormedRgbaPngsOfEachPicturesSize) {
  ASSERT_EQ(RunPaint("--preview"), 0);
  const PreviewCase cases[] = {
      {.id = 122, .width = 320, .height = 200}, {.id = 104, .width = 1364, .height = 34},
      {.id = 129, .width = 1, .height = 768},   {.id = 121, .width = 9, .height = 9},
      {.id = 133, .width = 1024, .height = 768}, {.id = 136, .width = 300, .height = 90},
  };
  for (const PreviewCase& expected : cases) {
    SCOPED_TRACE("raw-" + std::to_string(expected.id) + ".png");
    PngOutline png = ReadPngOutline(ReadFileBytes(dir_ / ("raw-" + std::to_string(expected.id) + ".png")));
    EXPECT_EQ(png.width, expected.width);
    EXPECT_EQ(png.height, expected.height);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, 6);  // RGBA
    EXPECT_TRUE(png.crcsMatch);
    EXPECT_TRUE(png.zlibHeader);
    EXPECT_GT(png.idatBytes, 0u);
    EXPECT_TRUE(png.endsWithIend);
  }
}

}  // namespace
