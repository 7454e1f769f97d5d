// Small golden frames: a captured 1024 x 768 frame, or a rectangle of it, averaged down
// by a whole factor and compared with a stored golden (support/golden.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "support/golden.h"

// The scene rectangle [x0, x0 + width) x [y0, y0 + height) (y upward) of a frame
// (RGBA, top row first, kSceneWidth x kSceneHeight), averaged over factor x factor
// blocks, top row first.
inline SmallFrame CropScene(const std::vector<uint8_t>& frame, int x0, int y0, int width, int height, int factor) {
  SmallFrame image{.width = width / factor, .height = height / factor, .rgb = {}};
  for (int by = 0; by < image.height; ++by) {
    for (int bx = 0; bx < image.width; ++bx) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < factor; ++dy) {
        for (int dx = 0; dx < factor; ++dx) {
          const int row = kSceneHeight - 1 - (y0 + height - 1 - (by * factor + dy));
          const size_t at = (static_cast<size_t>(row) * kSceneWidth + static_cast<size_t>(x0 + bx * factor + dx)) * 4;
          for (int c = 0; c < 3; ++c) sum[c] += frame[at + c];
        }
      }
      for (int c : sum) image.rgb.push_back(static_cast<uint8_t>(c / (factor * factor)));
    }
  }
  return image;
}

// The whole frame averaged down by a whole factor.
inline SmallFrame Downscale(const std::vector<uint8_t>& frame, int factor) {
  return CropScene(frame, 0, 0, kSceneWidth, kSceneHeight, factor);
}
