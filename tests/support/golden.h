// Golden images: small RGB pictures stored as binary PPM and compared within a
// tolerance. Set QRB_UPDATE_GOLDENS=1 to write the goldens instead (run from the
// test's folder), then look at them before committing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

struct SmallFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // top row first
};

inline bool WriteSmallFrame(const std::string& path, const SmallFrame& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
  return static_cast<bool>(out);
}

inline bool ReadSmallFrame(const std::string& path, SmallFrame& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  if (!(in >> magic >> image.width >> image.height >> maxValue) || magic != "P6" || maxValue != 255) return false;
  in.get();
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
  return static_cast<bool>(in);
}

// Rendering noise passes; a moved, missing or recoloured effect does not.
inline void ExpectLikeGolden(const SmallFrame& actual, const std::string& path) {
  const char* update = std::getenv("QRB_UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(WriteSmallFrame(path, actual)) << path;
    return;
  }
  SmallFrame golden;
  ASSERT_TRUE(ReadSmallFrame(path, golden)) << "missing " << path << " (see the test file's header to make it)";
  ASSERT_EQ(golden.width, actual.width);
  ASSERT_EQ(golden.height, actual.height);
  size_t farOff = 0;
  long total = 0;
  for (size_t i = 0; i < golden.rgb.size(); ++i) {
    const int difference = std::abs(golden.rgb[i] - actual.rgb[i]);
    total += difference;
    farOff += difference > 24;
  }
  EXPECT_LE(static_cast<double>(total) / static_cast<double>(golden.rgb.size()), 2.0) << path;
  EXPECT_LE(farOff, golden.rgb.size() / 100) << path << ": values more than 24 off";
}
