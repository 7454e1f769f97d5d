// The wave-out device reports its play position in 32 bits, which wrap after
// about six and a half hours of 44.1 kHz stereo; the layer counts in 64 bits.
#pragma once

#include <cstdint>

// The 64-bit position that a freshly read 32-bit one stands for, given the
// position read before: the device only moves forward, so a smaller low part
// means the 32-bit counter has wrapped since.
inline uint64_t ExtendWavePosition(uint64_t previous, uint32_t reported) {
  constexpr uint64_t kWrap = uint64_t{1} << 32;
  uint64_t position = (previous & ~(kWrap - 1)) | reported;
  if (position < previous) position += kWrap;
  return position;
}
