// Small golden frames: a captured 1024 x 768 frame averaged down by a whole factor and
// compared with a stored golden (support/golden.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "support/golden.h"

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
