// Small golden frames: a captured 1024 x 768 frame averaged down by a whole factor and
// compared with a stored binary PPM within a tolerance. Set QRB_UPDATE_GOLDENS=1 to
// write the goldens instead (run from the test's folder), then look at them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"

struct SmallFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // top row first
};

// frame: RGBA, top row first, kSceneWidth x kSceneHeight.
inline SmallFrame Downscale(const std::vector<uint8_t>& frame, int factor) {
  SmallFrame small;
  small.width = kSceneWidth / factor;
  small.height = kSceneHeight / factor;
  for (int by = 0; by < small.height; ++by) {
    for (int bx = 0; bx < small.width; ++bx) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const size_t at = (static_cast<size_t>(by * factor + dy) * kSceneWidth + bx * factor + dx) * 4;
          for (int c = 0; c < 3; ++c) sum[c] += frame[at + c];
        }
      for (int c : sum) small.rgb.push_back(static_cast<uint8_t>(c / (factor * factor)));
    }
  }
  return small;
}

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
  ASSERT_TRUE(ReadSmallFrame(path, golden)) << "missing " << path;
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
