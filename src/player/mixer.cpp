// The mixer: runs of frames between loop boundaries, ramp ends and ticks, each
// mixed by one inner loop with 32.32 positions.
#include "player/mixer.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint64_t kEpsilon = 1;                          // 2^-32 in 32.32
constexpr uint64_t kNearBoundaryLimit = uint64_t{1} << 56;  // 2^24 values in 32.32

uint64_t Position(const MixerVoice& voice) {
  return static_cast<uint64_t>(voice.position) << 32 | voice.position_fraction;
}

void StorePosition(MixerVoice& voice, uint64_t position) {
  voice.position = static_cast<uint32_t>(position >> 32);
  voice.position_fraction = static_cast<uint32_t>(position);
}

uint64_t Step(const MixerVoice& voice) {
  return static_cast<uint64_t>(voice.step) << 32 | voice.step_fraction;
}

uint64_t Fixed(uint32_t values) { return static_cast<uint64_t>(values) << 32; }

// Backward travel may carry a position a little below 0, where it wraps to a huge
// value. Real positions stay far below 2^63 (samples hold less than 2^31 values),
// so comparing as signed numbers sees the wrapped position as the negative it is.
bool Before(uint64_t a, uint64_t b) { return static_cast<int64_t>(a) < static_cast<int64_t>(b); }

// Frames after which the position reaches or passes the boundary in its direction
// of travel, or -1 when the boundary lies 2^24 values or more away. A position
// already past the boundary gives 0, so the loop handling brings it back at once.
int64_t FramesToBoundary(const MixerVoice& voice, const Sample& sample, uint64_t position, uint64_t step) {
  uint64_t distance = 0;
  if (voice.direction == kDirectionBackward) {
    const uint64_t start = Fixed(sample.loop_start);
    if (Before(position, start)) return 0;
    distance = position - start;
  } else {
    const uint64_t loop_end = Fixed(LoopEnd(sample));
    const uint64_t end = position > loop_end ? Fixed(sample.length) : loop_end;
    if (position > end) return 0;
    distance = end - position;
  }
  if (distance >= kNearBoundaryLimit) return -1;
  uint64_t step24 = (step == 0 ? kZeroStepReplacement : step) >> 8;
  if (step24 == 0) step24 = kZeroStepReplacement >> 8;  // steps below 2^-24 would divide by 0
  const uint64_t distance24 = distance >> 8;
  const int64_t frames = static_cast<int64_t>((distance24 + step24 - 1) / step24);
  // A boundary closer than 2^-24 still lies ahead: at 0 frames the loop handling
  // would find it not reached and the run would never move.
  return (frames == 0 && distance > 0) ? 1 : frames;
}

struct Gains {
  float left;
  float right;
  float left_step;
  float right_step;
};

// Four lanes of floats or of 32-bit integers: the compiler's generic vectors, which
// become SSE2 on x86-64 and plain code on a machine without such a unit.
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = int32_t __attribute__((vector_size(16)));
using Bits4 = uint32_t __attribute__((vector_size(16)));

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "two sample values are read as one 32-bit word");

// Reinterprets the bits of one four-lane vector as another (std::bit_cast is not in
// every library the program is built with).
template <typename To, typename From>
inline To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// The fractions of four 32.32 positions as floats in [0, 1): the top 23 bits of each
// become the mantissa of a number in [1, 2), which saves an integer-to-float conversion.
inline Floats4 FractionsOf(const uint64_t (&positions)[4]) {
  const Bits4 low = {static_cast<uint32_t>(positions[0]), static_cast<uint32_t>(positions[1]),
                     static_cast<uint32_t>(positions[2]), static_cast<uint32_t>(positions[3])};
  return BitCast<Floats4>((low >> 9) | 0x3F800000u) - 1.0f;
}

// The value at a position in the low half and the one after it in the high half.
inline int32_t PairAt(const int16_t* data, uint64_t position) {
  int32_t pair;
  std::memcpy(&pair, data + static_cast<uint32_t>(position >> 32), sizeof pair);
  return pair;
}

// The sample interpolated linearly at four positions: a + f x (b - a), each step
// rounded as a float, with a and b the values at and after the position.
inline Floats4 InterpolateAt(const int16_t* data, const uint64_t (&positions)[4]) {
  const Ints4 pairs = {PairAt(data, positions[0]), PairAt(data, positions[1]), PairAt(data, positions[2]),
                       PairAt(data, positions[3])};
  const Floats4 a = __builtin_convertvector(BitCast<Ints4>(BitCast<Bits4>(pairs) << 16) >> 16, Floats4);
  const Floats4 b = __builtin_convertvector(pairs >> 16, Floats4);
  return a + FractionsOf(positions) * (b - a);
}

// Left and right gains of two frames in a row, and their change per frame.
struct GainPairs {
  Floats4 now;   // (left, right) of this frame, then of the next
  Floats4 step;  // (left, right) change per frame, twice
};

// The two frames after `pair`, each gain reached by adding the step once per frame
// as a ramp taken frame by frame does (adding 0 to the first half changes nothing).
inline Floats4 NextGainPair(Floats4 pair, Floats4 step) {
  const Floats4 later_plus_one = __builtin_shufflevector(pair, pair, 2, 3, 2, 3) + step;
  return later_plus_one + Floats4{0.0f, 0.0f, step[2], step[3]};
}

// Mixes kFrames (1 to 4) frames at once. Lanes past kFrames repeat the last
// position, so nothing outside the run is read or written.
template <bool kRamp, int kFrames>
inline void MixGroup(const int16_t* data, uint64_t& position, uint64_t delta, float*& out, GainPairs& gains) {
  uint64_t positions[4];
  positions[0] = position;
  for (int k = 1; k < 4; ++k) positions[k] = k < kFrames ? positions[k - 1] + delta : positions[k - 1];
  position = positions[kFrames - 1] + delta;
  const Floats4 values = InterpolateAt(data, positions);

  constexpr size_t kFirstBytes = sizeof(float) * 2 * (kFrames < 2 ? kFrames : 2);
  constexpr size_t kSecondBytes = sizeof(float) * 2 * (kFrames > 2 ? kFrames - 2 : 0);
  Floats4 first = {};   // frames 0 and 1, left and right
  Floats4 second = {};  // frames 2 and 3
  std::memcpy(&first, out, kFirstBytes);
  if constexpr (kSecondBytes > 0) std::memcpy(&second, out + 4, kSecondBytes);
  const Floats4 first_gains = gains.now;
  const Floats4 second_gains = kRamp ? NextGainPair(first_gains, gains.step) : first_gains;
  first += __builtin_shufflevector(values, values, 0, 0, 1, 1) * first_gains;
  second += __builtin_shufflevector(values, values, 2, 2, 3, 3) * second_gains;
  std::memcpy(out, &first, kFirstBytes);
  if constexpr (kSecondBytes > 0) std::memcpy(out + 4, &second, kSecondBytes);
  out += 2 * kFrames;

  // A ramp goes on from the frame after the group, which the low half now holds.
  if constexpr (kRamp && kFrames == 1) gains.now = __builtin_shufflevector(first_gains, first_gains, 2, 3, 2, 3);
  if constexpr (kRamp && kFrames == 2) gains.now = second_gains;
  if constexpr (kRamp && kFrames == 3) gains.now = __builtin_shufflevector(second_gains, second_gains, 2, 3, 2, 3);
  if constexpr (kRamp && kFrames == 4) gains.now = NextGainPair(second_gains, gains.step);
}

// The one inner loop: four frames per pass, then the rest in one smaller group.
// With a ramp the gains move after every frame.
template <bool kRamp>
uint64_t MixRun(const int16_t* data, uint64_t position, uint64_t delta, float* out, int32_t frames,
                Gains& gains) {
  GainPairs pairs;
  pairs.step = Floats4{gains.left_step, gains.right_step, gains.left_step, gains.right_step};
  pairs.now = kRamp ? Floats4{gains.left, gains.right, gains.left + gains.left_step, gains.right + gains.right_step}
                    : Floats4{gains.left, gains.right, gains.left, gains.right};
  for (; frames >= 4; frames -= 4) MixGroup<kRamp, 4>(data, position, delta, out, pairs);
  if (frames == 3) MixGroup<kRamp, 3>(data, position, delta, out, pairs);
  if (frames == 2) MixGroup<kRamp, 2>(data, position, delta, out, pairs);
  if (frames == 1) MixGroup<kRamp, 1>(data, position, delta, out, pairs);
  gains.left = pairs.now[0];
  gains.right = pairs.now[1];
  return position;
}

// Takes new targets when the voice's volumes changed; returns whether a ramp runs.
bool SetUpRamp(MixerVoice& voice, int32_t ramp_frames, float ramp_scale) {
  if (voice.ramp_frames_left > 0 && voice.left_volume == voice.ramp_left_target &&
      voice.right_volume == voice.ramp_right_target) {
    return true;
  }
  voice.ramp_left_target = voice.left_volume;
  voice.ramp_right_target = voice.right_volume;
  const int32_t left_level = voice.ramp_left_level / 256;
  const int32_t right_level = voice.ramp_right_level / 256;
  const bool left_moves = voice.left_volume != left_level;
  const bool right_moves = voice.right_volume != right_level;
  voice.ramp_left_step = left_moves ? static_cast<float>(voice.left_volume - left_level) / 255.0f * ramp_scale : 0.0f;
  voice.ramp_right_step =
      right_moves ? static_cast<float>(voice.right_volume - right_level) / 255.0f * ramp_scale : 0.0f;
  voice.ramp_frames_left = (left_moves || right_moves) ? ramp_frames : 0;
  return voice.ramp_frames_left > 0;
}

// Subtracts whole loop lengths until the position lies below the loop end.
uint64_t WrapForward(const Sample& sample, uint64_t position) {
  const uint32_t loop_end = LoopEnd(sample);
  const uint32_t integer = static_cast<uint32_t>(position >> 32);
  if (integer < loop_end) return position;  // a step too small to move has not reached it
  const uint64_t loops = (integer - loop_end) / sample.loop_length + 1;
  return position - Fixed(static_cast<uint32_t>(loops * sample.loop_length));
}

// Reflects the position at the loop's ends until it lies inside the loop. Two
// reflections move it by exactly twice the loop length, so whole round trips are
// taken off first.
void ReflectPingPong(MixerVoice& voice, const Sample& sample, uint64_t& position) {
  const uint64_t start = Fixed(sample.loop_start);
  const uint64_t end = Fixed(LoopEnd(sample));
  const uint64_t length = Fixed(sample.loop_length);
  const uint64_t round_trip = 2 * length;
  if (voice.direction == kDirectionBackward) {
    if (Before(start, position)) return;  // a step too small to move has not reached it
    // The true distance below the start is small, even when the position wrapped under 0.
    const uint64_t below = (start - position) % round_trip;
    if (below == 0) {
      // Turning exactly on the start keeps the position on it, not 2^-32 before it
      // (which would lie before the first value of a loop that starts at 0).
      position = start;
      voice.direction = kDirectionForward;
      return;
    }
    position = start + below - kEpsilon;
    voice.direction = kDirectionForward;
    if (position >= end) {
      position = end - (position - end) - kEpsilon;
      voice.direction = kDirectionBackward;
    }
    return;
  }
  if (position < end) return;
  const uint64_t beyond = (position - end) % round_trip;
  if (beyond < length) {
    position = end - beyond - kEpsilon;
    voice.direction = kDirectionBackward;
  } else {
    position = start + (beyond - length);
    voice.direction = kDirectionForward;
  }
}

// Loop handling at a boundary; false when the voice has stopped.
bool CrossBoundary(MixerVoice& voice, const Sample& sample, uint64_t& position) {
  switch (sample.loop_type) {
    case kLoopForward:
      position = WrapForward(sample, position);
      return true;
    case kLoopPingPong:
      ReflectPingPong(voice, sample, position);
      return true;
    default:
      voice.sample = nullptr;
      position = 0;
      return false;
  }
}

// Zeroes interleaved stereo frames with plain stores: the library's memset picks a
// string instruction for a block this size, which costs more than these.
void ClearFrames(float* out, int32_t frames) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps();
  for (; i + 8 <= 2 * frames; i += 8) {
    _mm_storeu_ps(out + i, zero);
    _mm_storeu_ps(out + i + 4, zero);
  }
#endif
  for (; i < 2 * frames; ++i) out[i] = 0.0f;
}

int32_t RoundLevel(float gain) { return static_cast<int32_t>(std::lround(gain * 255.0f * 256.0f)); }

}  // namespace

void SetBpm(Song& song, int32_t bpm) {
  if (bpm < 1) bpm = 1;
  song.bpm = bpm;
  song.frames_per_tick = static_cast<int32_t>(int64_t{44100} * 5 / (int64_t{2} * bpm));
  if (song.frames_per_tick < 1) song.frames_per_tick = 1;
}

void MixVoice(MixerVoice& voice, float* out, int32_t frames, int32_t ramp_frames, float ramp_scale) {
  int32_t remaining = frames;
  while (remaining > 0 && voice.sample != nullptr) {
    const Sample& sample = *voice.sample;
    uint64_t position = Position(voice);
    const uint64_t step = Step(voice);
    int32_t run = remaining;
    bool boundary = false;
    const int64_t to_boundary = FramesToBoundary(voice, sample, position, step);
    if (to_boundary >= 0 && to_boundary <= run) {
      run = static_cast<int32_t>(to_boundary);
      boundary = true;
    }
    const bool ramp = SetUpRamp(voice, ramp_frames, ramp_scale);
    const bool silent = !ramp && voice.left_volume == 0 && voice.right_volume == 0;
    if (silent && voice.released) {
      // Faded out after its channel moved on: nothing can make it heard again.
      voice.sample = nullptr;
      return;
    }
    bool ramp_cut_run = false;
    if (ramp && voice.ramp_frames_left < run) {
      run = voice.ramp_frames_left;
      boundary = false;
      ramp_cut_run = true;
    }
    const uint64_t delta = voice.direction == kDirectionBackward ? ~step + 1 : step;
    if (run > 0) {
      if (ramp) {
        Gains gains = {voice.ramp_left_level / 256.0f / 255.0f, voice.ramp_right_level / 256.0f / 255.0f,
                       voice.ramp_left_step, voice.ramp_right_step};
        position = MixRun<true>(voice.sample->data, position, delta, out, run, gains);
        voice.ramp_left_level = RoundLevel(gains.left);
        voice.ramp_right_level = RoundLevel(gains.right);
      } else if (silent) {
        position += delta * static_cast<uint64_t>(run);  // where mixing the run would leave it
      } else {
        Gains gains = {voice.left_volume / 255.0f, voice.right_volume / 255.0f, 0.0f, 0.0f};
        position = MixRun<false>(voice.sample->data, position, delta, out, run, gains);
      }
    }
    if (ramp) {
      voice.ramp_frames_left -= run;
      if (voice.ramp_frames_left == 0) {
        voice.ramp_left_step = 0.0f;
        voice.ramp_right_step = 0.0f;
        voice.ramp_left_level = voice.left_volume * 256;
        voice.ramp_right_level = voice.right_volume * 256;
      }
    }
    if (!ramp_cut_run) {
      if (!boundary) {
        StorePosition(voice, position);
        return;
      }
      if (!CrossBoundary(voice, sample, position)) {
        StorePosition(voice, position);
        return;
      }
    }
    StorePosition(voice, position);
    remaining -= run;
    out += 2 * run;
  }
}

void MixVoices(PlayerState& player, float* out, int32_t frames) {
  if (frames <= 0) return;
  for (int v = 0; v < kMixedVoices; ++v) {
    MixerVoice& voice = player.voices[v];
    if (voice.sample != nullptr) MixVoice(voice, out, frames, player.ramp_frames, player.ramp_scale);
  }
}

int16_t PcmValue(float value) {
  const float rounded = std::nearbyint(value);  // the default rounding mode: halves to even
  if (rounded >= 32767.0f) return 32767;
  if (rounded <= -32768.0f) return -32768;
  if (rounded != rounded) return 0;  // NaN
  return static_cast<int16_t>(rounded);
}

void ConvertToPcm(int16_t* destination, const float* source, int32_t frames) {
  const int32_t values = 2 * frames;
  int32_t i = 0;
#if defined(__SSE2__)
  // Eight values per pass with the same rule as PcmValue: NaN is cleared to 0
  // first, the clamp keeps huge values from converting to INT_MIN, and the
  // conversion rounds in the default mode (halves to even) like nearbyint.
  const __m128 low = _mm_set1_ps(-32768.0f);
  const __m128 high = _mm_set1_ps(32767.0f);
  auto round_four = [&](const float* four) {
    __m128 x = _mm_loadu_ps(four);
    x = _mm_and_ps(x, _mm_cmpord_ps(x, x));
    return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(x, low), high));
  };
  for (; i + 8 <= values; i += 8) {
    const __m128i packed = _mm_packs_epi32(round_four(source + i), round_four(source + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), packed);
  }
#endif
  for (; i < values; ++i) destination[i] = PcmValue(source[i]);
}

void FillBlock(PlayerState& player) {
  const int32_t slot = player.fill_index;
  const int32_t block_frames = player.block_frames;
  float* slice = player.mix_buffer + static_cast<size_t>(2) * slot * block_frames;
  ClearFrames(slice, block_frames);
  Song* song = player.playing_song;
  if (song != nullptr) {
    int32_t done = 0;
    int32_t left = song->tick_frames_left;
    while (done < block_frames) {
      if (left <= 0) {
        if (song->tick_handler != nullptr) song->tick_handler(*song);
        left = song->frames_per_tick > 0 ? song->frames_per_tick : 1;
      }
      const int32_t n = left < block_frames - done ? left : block_frames - done;
      MixVoices(player, slice + 2 * done, n);
      done += n;
      left -= n;
    }
    song->tick_frames_left = left;
  }
  ConvertToPcm(player.pcm_ring + static_cast<size_t>(2) * slot * block_frames, slice, block_frames);
  player.fill_index = (slot + 1) % player.block_count;
}

void FillBlock() { FillBlock(playerState); }
