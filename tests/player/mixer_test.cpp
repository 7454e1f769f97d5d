// The mixer: tempo to frames, gain ramps, loop boundaries, tick placement
// across blocks and the float to 16-bit conversion. Voices are driven directly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "player/mixer.h"
#include "player/player_state.h"
#include "player/song.h"

namespace {

// 1.0 in the 32.32 fixed point used for positions and steps: whole values sit in the high 32 bits
// and the fraction in the low 32.
constexpr uint64_t kOne = uint64_t{1} << 32;

// A sample with its buffer and slack, values from a function of the index.
struct TestSample {
  std::vector<int16_t> buffer;
  Sample sample{};

  TestSample(uint32_t length, uint8_t loop_type, uint32_t loop_start, uint32_t loop_length,
             int16_t (*value)(uint32_t)) {
    // Zeroed first, so the kSampleSlack values past the end read as 0 unless a loop line below
    // writes one.
    buffer.assign(length + kSampleSlack, 0);
    for (uint32_t i = 0; i < length; ++i) buffer[i] = value(i);
    sample.data = buffer.data();
    sample.length = length;
    sample.loop_type = loop_type;
    sample.loop_start = loop_start;
    sample.loop_length = loop_length;
    sample.bits = 16;
    const uint32_t end = loop_start + loop_length;
    // The value at the loop end is what interpolation reads after the last loop value. A forward
    // loop continues at loop_start; a ping-pong loop turns and repeats its last value. When the
    // loop ends before the sample does, this overwrites a real value.
    if (loop_type == kLoopForward) buffer[end] = buffer[loop_start];
    if (loop_type == kLoopPingPong) buffer[end] = buffer[end - 1];
  }
};

int16_t Constant1000(uint32_t) { return 1000; }
int16_t TimesTen(uint32_t i) { return static_cast<int16_t>(i * 10); }

MixerVoice SteadyVoice(const Sample& sample, uint64_t position, uint64_t step, int32_t left = 255,
                       int32_t right = 255) {
  MixerVoice voice{};
  voice.sample = &sample;
  // Splits the 32.32 position and step into the voice's whole and fraction fields.
  voice.position = static_cast<uint32_t>(position >> 32);
  voice.position_fraction = static_cast<uint32_t>(position);
  voice.step = static_cast<uint32_t>(step >> 32);
  voice.step_fraction = static_cast<uint32_t>(step);
  voice.direction = kDirectionForward;
  voice.left_volume = left;
  voice.right_volume = right;
  // Levels already at the targets: no ramp.
  voice.ramp_left_level = left * 256;
  // Levels are counted in 1/256 steps of a volume, so full volume 255 is level 65280, while
  // targets are plain volumes.
  voice.ramp_right_level = right * 256;
  voice.ramp_left_target = left;
  voice.ramp_right_target = right;
  return voice;
}

// Joins the two fields back into one 32.32 value so that tests can compare positions exactly.
uint64_t PositionOf(const MixerVoice& voice) { return uint64_t{voice.position} << 32 | voice.position_fraction; }

void Mix(MixerVoice& voice, std::vector<float>& out, int32_t frames) {
  out.assign(static_cast<size_t>(2 * frames), 0.0f);
  // The out buffer is cleared first, so it holds only this voice's contribution. 128 and 1/128 are
  // the ramp length in frames and the gain step per frame, as the ramp tests show.
  MixVoice(voice, out.data(), frames, 128, 1.0f / 128);
}

struct BpmCase {
  int32_t bpm;
  int32_t frames;
};

class SetBpmTest : public testing::TestWithParam<BpmCase> {};

TEST_P(SetBpmTest, FramesPerTickFollowTheTempo) {
  Song song{};
  SetBpm(song, GetParam().bpm);
  // Every case fits 110250 divided by the tempo, rounded down: 110250 / 128 = 861.3, so 861. A
  // tempo below 1 is stored and timed as 1.
  EXPECT_EQ(song.frames_per_tick, GetParam().frames);
  EXPECT_EQ(song.bpm, GetParam().bpm < 1 ? 1 : GetParam().bpm);
}

// A tempo of 0 (a module's default BPM) counts as 1, so ticks still come.
INSTANTIATE_TEST_SUITE_P(Tempos, SetBpmTest,
                         testing::Values(BpmCase{.bpm = 125, .frames = 882}, BpmCase{.bpm = 128, .frames = 861},
                                         BpmCase{.bpm = 255, .frames = 432}, BpmCase{.bpm = 32, .frames = 3445},
                                         BpmCase{.bpm = 0, .frames = 110250},
                                         BpmCase{.bpm = -5, .frames = 110250}));

TEST(Mixer, RampFromSilenceReachesFullGainAfterExactly128Frames) {
  TestSample s(1000, kLoopNone, 0, 1000, Constant1000);
  MixerVoice voice = SteadyVoice(s.sample, 0, kOne);
  // The left gain ramps up from silence toward 255. The right level and volume are both 0, so the
  // right side stays silent throughout.
  voice.ramp_left_level = 0;
  voice.ramp_right_level = 0;
  voice.right_volume = 0;
  std::vector<float> out;
  Mix(voice, out, 127);
  EXPECT_EQ(voice.ramp_frames_left, 1);
  EXPECT_LT(voice.ramp_left_level, 65280);
  EXPECT_GT(voice.ramp_left_level, 64000);
  // The gain rises by 1/128 per frame from 0.
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  // Frame 64 sits halfway: 64/128 of the 1000 value gives 500. Frame 0 is mixed at gain 0 before
  // the first step.
  EXPECT_NEAR(out[2 * 64], 1000.0f * 64 / 128, 0.01);
  EXPECT_FLOAT_EQ(out[1], 0.0f);
  Mix(voice, out, 1);
  // The 128th frame ends the ramp: the level lands exactly on 255 * 256 and the step goes back to
  // 0.
  EXPECT_EQ(voice.ramp_frames_left, 0);
  EXPECT_EQ(voice.ramp_left_level, 65280);
  EXPECT_EQ(voice.ramp_right_level, 0);
  EXPECT_FLOAT_EQ(voice.ramp_left_step, 0.0f);
  Mix(voice, out, 4);
  EXPECT_FLOAT_EQ(out[0], 1000.0f);
}

TEST(Mixer, RampIsCutIntoItsOwnRunInsideALongerCall) {
  TestSample s(1000, kLoopNone, 0, 1000, Constant1000);
  MixerVoice voice = SteadyVoice(s.sample, 0, kOne);
  voice.ramp_left_level = 0;
  std::vector<float> out;
  // One 300-frame call: the first 128 frames ramp, the other 172 play at full gain, and the
  // position still moves by exactly 300.
  Mix(voice, out, 300);
  EXPECT_EQ(voice.ramp_frames_left, 0);
  EXPECT_EQ(voice.ramp_left_level, 65280);
  EXPECT_EQ(PositionOf(voice), 300 * kOne);
  EXPECT_NEAR(out[2 * 127], 1000.0f * 127 / 128, 0.05);
  EXPECT_FLOAT_EQ(out[2 * 128], 1000.0f);
  EXPECT_FLOAT_EQ(out[2 * 299], 1000.0f);
}

TEST(Mixer, NewTargetDuringARampStartsFromTheCurrentLevel) {
  TestSample s(1000, kLoopNone, 0, 1000, Constant1000);
  MixerVoice voice = SteadyVoice(s.sample, 0, kOne, 255, 255);
  voice.ramp_left_level = 0;
  voice.ramp_right_level = 255 * 256;
  std::vector<float> out;
  Mix(voice, out, 64);
  EXPECT_EQ(voice.ramp_frames_left, 64);
  // Halfway through the ramp the left level is 32640, half of 65280.
  EXPECT_EQ(voice.ramp_left_level, 32640);
  voice.left_volume = 0;
  // Changing the volume mid-ramp starts a fresh 128-frame ramp, with 127 frames left after this
  // one. Its step spreads the remaining drop to 0 over 128 frames. The right side, whose target
  // did not change, stays put.
  Mix(voice, out, 1);
  EXPECT_EQ(voice.ramp_frames_left, 127);
  EXPECT_FLOAT_EQ(voice.ramp_left_step, -127.0f / 255.0f / 128.0f);
  Mix(voice, out, 127);
  EXPECT_EQ(voice.ramp_frames_left, 0);
  EXPECT_EQ(voice.ramp_left_level, 0);
  EXPECT_EQ(voice.ramp_right_level, 255 * 256);
}

TEST(Mixer, UnloopedSampleStopsAfterItsLastValue) {
  TestSample s(100, kLoopNone, 0, 100, TimesTen);
  MixerVoice voice = SteadyVoice(s.sample, 0, kOne, 255, 0);
  std::vector<float> out;
  // Frames 0..99 read the 100 values at fraction 0. After the last one the voice is cleared
  // (sample null, position 0) and the other 100 frames stay silent.
  Mix(voice, out, 200);
  EXPECT_EQ(voice.sample, nullptr);
  EXPECT_EQ(voice.position, 0u);
  EXPECT_EQ(voice.position_fraction, 0u);
  for (int f = 0; f < 100; ++f) EXPECT_FLOAT_EQ(out[2 * f], 10.0f * f) << f;
  for (int f = 100; f < 200; ++f) EXPECT_FLOAT_EQ(out[2 * f], 0.0f) << f;
}

TEST(Mixer, InterpolatesLinearlyAndScalesByGain) {
  TestSample s(100, kLoopNone, 0, 100, TimesTen);
  MixerVoice voice = SteadyVoice(s.sample, 3 * kOne + kOne / 4, kOne / 2, 255, 51);
  std::vector<float> out;
  // From 3.25 at step 0.5: 30 + 0.25 * 10 = 32.5, then 37.5 at 3.75 and 42.5 at 4.25, ending at
  // 4.75. The right side is scaled by 51/255 = 0.2.
  Mix(voice, out, 3);
  EXPECT_FLOAT_EQ(out[0], 32.5f);
  EXPECT_FLOAT_EQ(out[1], 32.5f * 51 / 255);
  EXPECT_FLOAT_EQ(out[2], 37.5f);
  EXPECT_FLOAT_EQ(out[4], 42.5f);
  EXPECT_EQ(PositionOf(voice), 4 * kOne + 3 * kOne / 4);
}

// Mixing two frames per pass must give what single frames give, odd counts included.
TEST(Mixer, FrameCountsSplitAnyWayGiveTheSameSound) {
  TestSample s(5000, kLoopPingPong, 100, 300, TimesTen);
  // The voice starts at 90, before the ping-pong loop 100..399, with a step of just over 1.07, so
  // the run enters the loop and turns at both ends.
  const uint64_t step = kOne + 0x12345678;
  MixerVoice whole = SteadyVoice(s.sample, 90 * kOne, step, 200, 70);
  MixerVoice pieces = whole;
  std::vector<float> all;
  Mix(whole, all, 999);
  std::vector<float> joined;
  std::vector<float> piece;
  // The pieces add up to 999 frames, the whole run's length. The comparisons are exact, so
  // splitting must not change any arithmetic.
  for (int32_t size : {1, 2, 3, 7, 128, 255, 603}) {
    Mix(pieces, piece, size);
    joined.insert(joined.end(), piece.begin(), piece.end());
  }
  ASSERT_EQ(joined.size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) EXPECT_FLOAT_EQ(joined[i], all[i]) << i;
  EXPECT_EQ(PositionOf(pieces), PositionOf(whole));
  EXPECT_EQ(pieces.direction, whole.direction);
}

// Inside one run a ramp moves each gain by its step after every frame, one
// addition after the other, whatever the run's length: the mix equals that sum
// taken frame by frame, to the bit.
TEST(Mixer, RampGainsMoveFrameByFrameInRunsOfAnyLength) {
  TestSample s(5000, kLoopNone, 0, 5000, TimesTen);
  const uint64_t step = kOne + kOne / 3;
  for (int32_t frames = 1; frames <= 13; ++frames) {
    // Both gains ramp, left up from 10 toward 200 and right down from 250 toward 30, starting at
    // position 7.2 with a step of 4/3.
    MixerVoice voice = SteadyVoice(s.sample, 7 * kOne + kOne / 5, step, 200, 30);
    voice.ramp_left_level = 10 * 256;
    voice.ramp_right_level = 250 * 256;
    std::vector<float> out;
    Mix(voice, out, frames);
    // The reference gain is level / 256 / 255, and each frame adds (target - start) / 255 / 128.
    float left = 10.0f * 256 / 256.0f / 255.0f;
    float right = 250.0f * 256 / 256.0f / 255.0f;
    const float left_step = (200 - 10) / 255.0f * (1.0f / 128);
    const float right_step = (30 - 250) / 255.0f * (1.0f / 128);
    uint64_t position = 7 * kOne + kOne / 5;
    for (int32_t f = 0; f < frames; ++f) {
      const uint32_t i = static_cast<uint32_t>(position >> 32);
      // Keeps the top 23 bits of the 32-bit fraction, which a float holds exactly. The exact
      // comparisons below pass only if the mixer's fraction comes out the same.
      const float fraction = static_cast<float>(static_cast<uint32_t>(position) >> 9) / 8388608.0f;
      const float a = s.buffer[i];
      const float v = a + fraction * (static_cast<float>(s.buffer[i + 1]) - a);
      ASSERT_EQ(out[2 * f], v * left) << frames << " frames, frame " << f;
      ASSERT_EQ(out[2 * f + 1], v * right) << frames << " frames, frame " << f;
      left += left_step;
      right += right_step;
      position += step;
    }
    // After the run, the stored level is the float gain turned back into 1/256 volume steps and
    // rounded.
    EXPECT_EQ(voice.ramp_left_level, static_cast<int32_t>(std::lround(left * 255.0f * 256.0f))) << frames;
    EXPECT_EQ(voice.ramp_right_level, static_cast<int32_t>(std::lround(right * 255.0f * 256.0f))) << frames;
  }
}

// One loop-crossing case: start and step in 32.32, the starting direction, and the expected
// position and direction after one frame.
struct BoundaryCase {
  const char* what;
  uint8_t loop_type;
  uint64_t start;
  uint64_t step;
  int32_t direction;
  uint64_t expected;
  int32_t expected_direction;
};

class LoopBoundaryTest : public testing::TestWithParam<BoundaryCase> {};

// The loop is values 4..19 (loop end 20) of a 30-value sample; one frame is mixed.
TEST_P(LoopBoundaryTest, PositionAfterTheBoundary) {
  const BoundaryCase& c = GetParam();
  TestSample s(30, c.loop_type, 4, 16, TimesTen);
  MixerVoice voice = SteadyVoice(s.sample, c.start, c.step);
  voice.direction = c.direction;
  std::vector<float> out;
  Mix(voice, out, 1);
  // The voice must still be playing in every case; only its position and direction change.
  EXPECT_EQ(voice.sample, &s.sample) << c.what;
  EXPECT_EQ(PositionOf(voice), c.expected) << c.what << ": got " << voice.position << " + "
                                          << voice.position_fraction;
  EXPECT_EQ(voice.direction, c.expected_direction) << c.what;
}

// Forward wraps subtract the loop length as often as needed: 37.5 - 16 = 21.5 is still past 20, so
// the result is 5.5. Ping-pong reflects the overshoot at the boundary and takes one more 2^-32
// off, so 20.25 becomes 40 - 20.25 = 19.75 less 2^-32. Past both ends, 39 reflects to 1 less 2^-32
// and then, at 4, to 7, the two 2^-32 cancelling.
INSTANTIATE_TEST_SUITE_P(
    Loops, LoopBoundaryTest,
    testing::Values(
        BoundaryCase{.what = "forward 20.25 becomes 4.25", .loop_type = kLoopForward,
                     .start = 19 * kOne + kOne / 4, .step = kOne, .direction = kDirectionForward,
                     .expected = 4 * kOne + kOne / 4, .expected_direction = kDirectionForward},
        BoundaryCase{.what = "forward 37.5 becomes 5.5", .loop_type = kLoopForward, .start = 17 * kOne + kOne / 2,
                     .step = 20 * kOne, .direction = kDirectionForward, .expected = 5 * kOne + kOne / 2,
                     .expected_direction = kDirectionForward},
        BoundaryCase{.what = "ping-pong 20.25 turns to 19.75 less 2^-32", .loop_type = kLoopPingPong,
                     .start = 19 * kOne + kOne / 4, .step = kOne, .direction = kDirectionForward,
                     .expected = 19 * kOne + 3 * kOne / 4 - 1, .expected_direction = kDirectionBackward},
        BoundaryCase{.what = "ping-pong backward 3.75 turns to 4.25 less 2^-32", .loop_type = kLoopPingPong,
                     .start = 4 * kOne + 3 * kOne / 4, .step = kOne, .direction = kDirectionBackward,
                     .expected = 4 * kOne + kOne / 4 - 1, .expected_direction = kDirectionForward},
        BoundaryCase{.what = "ping-pong past both ends turns twice", .loop_type = kLoopPingPong,
                     .start = 19 * kOne, .step = 20 * kOne, .direction = kDirectionForward,
                     .expected = 4 * kOne + 3 * kOne, .expected_direction = kDirectionForward},
        BoundaryCase{.what = "forward before the boundary just moves", .loop_type = kLoopForward,
                     .start = 10 * kOne, .step = 2 * kOne, .direction = kDirectionForward, .expected = 12 * kOne,
                     .expected_direction = kDirectionForward},
        BoundaryCase{.what = "forward exactly onto the loop end wraps", .loop_type = kLoopForward,
                     .start = 19 * kOne, .step = kOne, .direction = kDirectionForward, .expected = 4 * kOne,
                     .expected_direction = kDirectionForward},
        BoundaryCase{.what = "past the loop end plays on to the sample's end", .loop_type = kLoopForward,
                     .start = 22 * kOne, .step = kOne, .direction = kDirectionForward, .expected = 23 * kOne,
                     .expected_direction = kDirectionForward}));

TEST(Mixer, PingPongLoopFromZeroTurnsOnItsFirstValue) {
  TestSample s(30, kLoopPingPong, 0, 16, TimesTen);
  // Two backward steps from 2 land exactly on the loop start 0. There is no overshoot, so the
  // voice turns forward with no 2^-32 taken off.
  MixerVoice voice = SteadyVoice(s.sample, 2 * kOne, kOne);
  voice.direction = kDirectionBackward;
  std::vector<float> out;
  Mix(voice, out, 2);
  EXPECT_EQ(PositionOf(voice), 0u);
  EXPECT_EQ(voice.direction, kDirectionForward);
  // Going forward again from 0, the next frames read 0 and then 10, and three frames end at 3.
  Mix(voice, out, 3);
  EXPECT_EQ(PositionOf(voice), 3 * kOne);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[2], 10.0f);
}

// Overshooting a loop start of 0 takes the position below the first value; it
// must come back into the loop instead of wrapping to the far end of memory.
TEST(Mixer, PingPongLoopFromZeroTurnsWhenItOvershootsTheStart) {
  TestSample s(30, kLoopPingPong, 0, 16, TimesTen);
  // From 0.5, a backward step of 1 reaches -0.5. Reflected at 0 this gives 0.5 less 2^-32, now
  // moving forward.
  MixerVoice voice = SteadyVoice(s.sample, kOne / 2, kOne, 255, 0);
  voice.direction = kDirectionBackward;
  std::vector<float> out;
  Mix(voice, out, 1);
  EXPECT_EQ(PositionOf(voice), kOne / 2 - 1);
  EXPECT_EQ(voice.direction, kDirectionForward);
  Mix(voice, out, 40);
  EXPECT_EQ(voice.sample, &s.sample);
  EXPECT_LT(voice.position, 16u);
  // Loop values run from 0 to 150 and index 16 holds a copy of 150, so every frame inside the loop
  // lies in 0..150.
  for (int f = 0; f < 40; ++f) {
    EXPECT_GE(out[2 * f], 0.0f) << f;
    EXPECT_LE(out[2 * f], 150.0f) << f;
  }
}

// A position a few 2^-32 short of a loop end is below the boundary's 24-bit
// resolution; the voice must still move on and turn, not stand still for ever.
TEST(Mixer, BoundaryCloserThanItsResolutionIsStillCrossed) {
  for (uint8_t loop_type : {kLoopPingPong, kLoopForward}) {
    TestSample s(59, loop_type, 14, 29, TimesTen);
    // The loop 14..42 ends at 43, and the start is only 43 units of 2^-32 short of it. 392 steps
    // of 1/3 give the voice room to cross and turn.
    MixerVoice voice = SteadyVoice(s.sample, 43 * kOne - 43, kOne / 3);
    std::vector<float> out;
    Mix(voice, out, 392);
    EXPECT_EQ(voice.sample, &s.sample) << int(loop_type);
    EXPECT_GE(voice.position, 14u) << int(loop_type);
    EXPECT_LT(voice.position, 43u) << int(loop_type);
  }
}

// A long forward loop keeps every read inside the loop: the sound repeats exactly.
TEST(Mixer, ForwardLoopRepeatsItsValues) {
  TestSample s(30, kLoopForward, 4, 16, TimesTen);
  MixerVoice voice = SteadyVoice(s.sample, 0, kOne, 255, 0);
  std::vector<float> out;
  Mix(voice, out, 100);
  for (int f = 0; f < 100; ++f) {
    // The first 20 frames play values 0..19. Then the loop 4..19 repeats, so frame 20 reads 4
    // again and frame 36 reads 4 once more.
    const int index = f < 20 ? f : 4 + (f - 20) % 16;
    EXPECT_FLOAT_EQ(out[2 * f], 10.0f * index) << f;
  }
}

// One silent-voice case: loop type, start, step, direction and how many frames to mix.
struct SilentCase {
  const char* what;
  uint8_t loop_type;
  uint64_t start;
  uint64_t step;
  int32_t direction;
  int32_t frames;
};

class SilentVoiceTest : public testing::TestWithParam<SilentCase> {};

// A voice at zero gain adds nothing, yet it moves through its sample, turns at its
// loop ends and stops at its end exactly as it would if it were heard.
TEST_P(SilentVoiceTest, MovesAsAHeardVoiceAndAddsNothing) {
  const SilentCase& c = GetParam();
  TestSample s(300, c.loop_type, 40, 200, TimesTen);
  MixerVoice heard = SteadyVoice(s.sample, c.start, c.step, 255, 255);
  heard.direction = c.direction;
  MixerVoice silent = heard;
  // The silent copy has zero volume, level and target on both sides, so no ramp starts. heard is
  // mixed first to give the positions to compare.
  silent.left_volume = silent.right_volume = 0;
  silent.ramp_left_level = silent.ramp_right_level = 0;
  silent.ramp_left_target = silent.ramp_right_target = 0;
  std::vector<float> out;
  Mix(heard, out, c.frames);
  // Filled with 7.0 so that any nonzero addition would show; the loop over untouched checks every
  // value.
  std::vector<float> untouched(static_cast<size_t>(2 * c.frames), 7.0f);
  MixVoice(silent, untouched.data(), c.frames, 128, 1.0f / 128);
  for (float value : untouched) ASSERT_EQ(value, 7.0f) << c.what;
  EXPECT_EQ(silent.sample, heard.sample) << c.what;
  EXPECT_EQ(PositionOf(silent), PositionOf(heard)) << c.what;
  EXPECT_EQ(silent.direction, heard.direction) << c.what;
}

// The cases cover many forward wraps, steps of 450 over a 200-value ping-pong loop, and a slow
// backward run of 2000 frames. The last is an unlooped voice: 250 + 1.5 * 100 = 400 runs past its
// 300 values, so both copies end cleared.
INSTANTIATE_TEST_SUITE_P(
    Silent, SilentVoiceTest,
    testing::Values(SilentCase{.what = "forward loop, many turns", .loop_type = kLoopForward, .start = 0,
                               .step = 3 * kOne + 12345, .direction = kDirectionForward, .frames = 1000},
                    SilentCase{.what = "ping-pong, steps longer than the loop", .loop_type = kLoopPingPong,
                               .start = 50 * kOne, .step = 450 * kOne + 99, .direction = kDirectionForward,
                               .frames = 77},
                    SilentCase{.what = "ping-pong going backward", .loop_type = kLoopPingPong,
                               .start = 200 * kOne + 5, .step = kOne / 3, .direction = kDirectionBackward,
                               .frames = 2000},
                    SilentCase{.what = "unlooped, runs past its end", .loop_type = kLoopNone, .start = 250 * kOne,
                               .step = kOne + kOne / 2, .direction = kDirectionForward, .frames = 100}));

// The old note of a channel fades on its own voice; once the fade is down to
// nothing the voice is done at once, while a voice its channel still owns plays on
// silently (a later volume brings it back where it would be).
TEST(Mixer, ReleasedVoiceRetiresWhenItsFadeEnds) {
  TestSample s(1000, kLoopForward, 0, 1000, Constant1000);
  for (bool released : {true, false}) {
    MixerVoice voice = SteadyVoice(s.sample, 0, kOne, 255, 255);
    voice.released = released;
    // Volume drops to 0 from full levels, so a 128-frame ramp down starts. Frame 0 is near 1000,
    // frame 127 is still above 0, and every frame from 128 on is silent.
    voice.left_volume = voice.right_volume = 0;
    std::vector<float> out;
    Mix(voice, out, 300);
    EXPECT_GT(out[0], 900.0f) << released;
    EXPECT_GT(out[2 * 127], 0.0f) << released;
    for (int f = 128; f < 300; ++f) ASSERT_EQ(out[2 * f], 0.0f) << f;
    // Only the released voice is cleared once its ramp ends. The other keeps moving: 300 frames at
    // step 1.
    EXPECT_EQ(voice.sample == nullptr, released);
    if (!released) {
      EXPECT_EQ(PositionOf(voice), 300 * kOne);
    }
  }
}

TEST(Mixer, SilentReleasedVoiceRetiresBeforeAnyFrame) {
  TestSample s(1000, kLoopForward, 0, 1000, Constant1000);
  MixerVoice voice = SteadyVoice(s.sample, 5 * kOne, kOne, 0, 0);
  voice.released = true;
  std::vector<float> out;
  // With levels and volumes already 0, a single one-frame call is enough to clear the released
  // voice.
  Mix(voice, out, 1);
  EXPECT_EQ(voice.sample, nullptr);
}

TEST(Mixer, EmptySampleStopsTheVoiceWithoutSound) {
  PlayerState player;
  // Voice 5 points at EmptySample. After MixVoices it is cleared, and the zeroed output stays all
  // zero.
  player.voices[5] = SteadyVoice(EmptySample, 0, kOne);
  std::vector<float> out(2 * 50, 0.0f);
  MixVoices(player, out.data(), 50);
  EXPECT_EQ(player.voices[5].sample, nullptr);
  for (float value : out) EXPECT_EQ(value, 0.0f);
}

TEST(Mixer, OnlyTheFirst64VoicesAreMixed) {
  TestSample s(100, kLoopForward, 0, 100, Constant1000);
  auto player = std::make_unique<PlayerState>();
  // Voice 63 plays on the left only and voice 64 on the right only. After mixing, out holds only
  // voice 63's left 1000, and voice 64 has not moved.
  player->voices[63] = SteadyVoice(s.sample, 0, kOne, 255, 0);
  player->voices[64] = SteadyVoice(s.sample, 0, kOne, 0, 255);
  std::vector<float> out(2 * 10, 0.0f);
  MixVoices(*player, out.data(), 10);
  EXPECT_FLOAT_EQ(out[0], 1000.0f);
  EXPECT_FLOAT_EQ(out[1], 0.0f);
  EXPECT_EQ(player->voices[63].position, 10u);
  EXPECT_EQ(player->voices[64].position, 0u);
}

TEST(Mixer, VoicesAddUp) {
  TestSample s(100, kLoopForward, 0, 100, Constant1000);
  auto player = std::make_unique<PlayerState>();
  player->voices[0] = SteadyVoice(s.sample, 0, kOne, 255, 0);
  player->voices[40] = SteadyVoice(s.sample, 0, kOne, 51, 102);
  std::vector<float> out(2 * 4, 1.0f);
  MixVoices(*player, out.data(), 4);
  // out starts at 1.0 and MixVoices adds into it. Frame 3's left is 1 + 1000 + 1000 * 51/255 =
  // 1201, and its right is 1 + 1000 * 102/255 = 401.
  EXPECT_FLOAT_EQ(out[6], 1.0f + 1000.0f + 200.0f);
  EXPECT_FLOAT_EQ(out[7], 1.0f + 400.0f);
}

TEST(Mixer, NoFramesChangeNothing) {
  TestSample s(100, kLoopForward, 0, 100, Constant1000);
  auto player = std::make_unique<PlayerState>();
  player->voices[0] = SteadyVoice(s.sample, 7 * kOne, kOne);
  float out[4] = {1, 2, 3, 4};
  // A count of 0 and a negative count both leave the output and voice 0's position as they were.
  MixVoices(*player, out, 0);
  MixVoices(*player, out, -3);
  EXPECT_EQ(player->voices[0].position, 7u);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[3], 4.0f);
}

// A tick handler that notes where in the output stream each tick fell: voice 0
// plays a long sample at step 1.0, so its position counts the frames mixed.
struct TickLog {
  // Static so that the plain-function tick handler can reach the player and its log.
  static inline PlayerState* player = nullptr;
  static inline std::vector<uint32_t> frames;
  static inline int speed_up_at = -1;  // tick number that switches to 255 BPM
  static void Tick(Song& song) {
    // The check runs before the push, so speed_up_at = 2 switches the tempo inside the third tick.
    if (static_cast<int>(frames.size()) == speed_up_at) SetBpm(song, 255);
    frames.push_back(player->voices[0].position);
  }
};

struct BlockRig {
  std::unique_ptr<PlayerState> player = std::make_unique<PlayerState>();
  std::vector<float> mix;
  std::vector<int16_t> ring;
  TestSample counter{200000, kLoopNone, 0, 200000, Constant1000};
  Song song{};

  BlockRig() {
    // The mix buffer is stereo over ring_frames plus 64 extra floats. The ring holds 16-bit stereo
    // frames.
    mix.assign(static_cast<size_t>(player->ring_frames) * 2 + 64, 0.0f);
    ring.assign(static_cast<size_t>(player->ring_frames) * 2, 0);
    player->mix_buffer = mix.data();
    player->pcm_ring = ring.data();
    // Voice 0 is silent at step 1.0 over 200000 values, so its position counts the frames mixed so
    // far without reaching the sample's end in these tests.
    player->voices[0] = SteadyVoice(counter.sample, 0, kOne, 0, 0);
    song.tick_handler = TickLog::Tick;
    SetBpm(song, 125);
    player->playing_song = &song;
    TickLog::player = player.get();
    TickLog::frames.clear();
    TickLog::speed_up_at = -1;
  }
};

TEST(FillBlock, TicksFallOnExactFramesAcrossBlockEdges) {
  BlockRig rig;
  for (int b = 0; b < 12; ++b) FillBlock(*rig.player);
  // Each FillBlock call mixes 884 frames, so 12 calls give 10608. At 882 frames per tick, thirteen
  // ticks fall at 0, 882, ..., 10584, each on its exact frame even though block edges fall
  // elsewhere.
  const uint32_t mixed = 12 * 884;
  ASSERT_EQ(rig.player->voices[0].position, mixed);
  std::vector<uint32_t> expected;
  for (uint32_t frame = 0; frame < mixed; frame += 882) expected.push_back(frame);
  EXPECT_EQ(TickLog::frames, expected);
  EXPECT_EQ(rig.player->fill_index, 12);
  // Frames still owed to the next tick: 10584 + 882 - 10608 = 858.
  EXPECT_EQ(rig.song.tick_frames_left, static_cast<int32_t>(expected.back() + 882 - mixed));
}

TEST(FillBlock, TempoSetInATickAlreadyTimesThatTick) {
  BlockRig rig;
  TickLog::speed_up_at = 2;
  for (int b = 0; b < 4; ++b) FillBlock(*rig.player);
  ASSERT_GE(TickLog::frames.size(), 5u);
  EXPECT_EQ(TickLog::frames[1], 882u);
  EXPECT_EQ(TickLog::frames[2], 1764u);
  // Tick 2, at frame 1764, set 255 BPM, and the gap after it is already 432 frames. So tick 3
  // falls at 2196 and tick 4 at 2628.
  EXPECT_EQ(TickLog::frames[3], 1764u + 432);
  EXPECT_EQ(TickLog::frames[4], 1764u + 864);
}

TEST(FillBlock, BlockLandsInItsSlotOfTheRingAndIndexWraps) {
  BlockRig rig;
  // Voice 0 is made audible on the left at full gain with no ramp, so its constant 1000 shows in
  // the ring.
  rig.player->voices[0].left_volume = 255;
  rig.player->voices[0].ramp_left_level = 255 * 256;
  rig.player->voices[0].ramp_left_target = 255;
  rig.player->fill_index = 99;
  FillBlock(*rig.player);
  EXPECT_EQ(rig.player->fill_index, 0);
  // Slot 99 starts 99 blocks of 884 stereo frames into the ring. Filling it wraps fill_index to 0,
  // and the frame just before the slot, at the end of slot 98, stays 0.
  const size_t slot = static_cast<size_t>(99) * 884 * 2;
  EXPECT_EQ(rig.ring[slot], 1000);
  EXPECT_EQ(rig.ring[slot + 1], 0);
  EXPECT_EQ(rig.ring[slot + 2 * 883], 1000);
  EXPECT_EQ(rig.ring[slot - 2], 0);
}

struct PcmCase {
  float in;
  int16_t out;
};

// Lets gtest name a failing case by its input value.
void PrintTo(const PcmCase& c, std::ostream* out) { *out << c.in; }

class ConvertToPcmTest : public testing::TestWithParam<PcmCase> {};

TEST_P(ConvertToPcmTest, RoundsHalvesToEvenAndClips) {
  // Five frames: the first four go through the wide path, the last one alone.
  const std::vector<float> source(10, GetParam().in);
  // Prefilled with 99 so that a value left unwritten would show.
  std::vector<int16_t> destination(10, 99);
  ConvertToPcm(destination.data(), source.data(), 5);
  for (size_t i = 0; i < destination.size(); ++i) EXPECT_EQ(destination[i], GetParam().out) << GetParam().in << " at " << i;
  // PcmValue, the one-value conversion, must agree with ConvertToPcm on every case. Halves go to
  // the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0. 32767.5 would round to 32768
  // and is clipped to 32767.
  EXPECT_EQ(PcmValue(GetParam().in), GetParam().out) << GetParam().in;
}

// Huge values must clip, not wrap through the integer conversion's overflow value;
// NaN gives silence.
INSTANTIATE_TEST_SUITE_P(
    Rounding, ConvertToPcmTest,
    testing::Values(PcmCase{.in = 40000.4f, .out = 32767}, PcmCase{.in = -40000.0f, .out = -32768},
                    PcmCase{.in = 2.5f, .out = 2}, PcmCase{.in = 3.5f, .out = 4}, PcmCase{.in = 0.5f, .out = 0},
                    PcmCase{.in = 1.5f, .out = 2}, PcmCase{.in = 2.49f, .out = 2}, PcmCase{.in = 2.51f, .out = 3},
                    PcmCase{.in = 32767.4f, .out = 32767}, PcmCase{.in = 32767.5f, .out = 32767},
                    PcmCase{.in = -32768.5f, .out = -32768}, PcmCase{.in = 0.0f, .out = 0},
                    PcmCase{.in = -2.5f, .out = -2}, PcmCase{.in = -3.5f, .out = -4},
                    PcmCase{.in = -0.5f, .out = 0}, PcmCase{.in = -32767.6f, .out = -32768},
                    PcmCase{.in = -32769.0f, .out = -32768}, PcmCase{.in = 32768.0f, .out = 32767},
                    PcmCase{.in = 32766.5f, .out = 32766}, PcmCase{.in = -32767.5f, .out = -32768},
                    PcmCase{.in = -0.0f, .out = 0}, PcmCase{.in = 1e-40f, .out = 0},
                    PcmCase{.in = 3e9f, .out = 32767}, PcmCase{.in = -3e9f, .out = -32768},
                    PcmCase{.in = std::numeric_limits<float>::infinity(), .out = 32767},
                    PcmCase{.in = -std::numeric_limits<float>::infinity(), .out = -32768},
                    PcmCase{.in = std::numeric_limits<float>::quiet_NaN(), .out = 0}));

// Every half step across the 16-bit range and past it, each with its neighbours
// one ulp away, plus the special values: the wide path gives what one value at a
// time gives, wherever in a pass the value falls.
TEST(ConvertToPcm, WidePathMatchesOneValueAtATime) {
  std::vector<float> source;
  // Every half from -33000 to 33000, past both 16-bit limits, together with the floats one ulp
  // below and above each.
  for (int32_t halves = -2 * 33000; halves <= 2 * 33000; ++halves) {
    const float value = static_cast<float>(halves) / 2.0f;
    source.insert(source.end(), {std::nextafter(value, -1e9f), value, std::nextafter(value, 1e9f)});
  }
  // 2147483648 and -2147483904 lie just outside the 32-bit integer range. The rest cover NaN, the
  // infinities, the float extremes, the smallest denormal and negative zero.
  for (float special : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::lowest(), std::numeric_limits<float>::denorm_min(), -0.0f,
                        2147483648.0f, -2147483904.0f, 65535.5f, -65536.5f}) {
    source.push_back(special);
  }
  for (size_t shift = 0; shift < 8; ++shift) {
    // Each of the eight shifts of leading zeros puts every value at a different offset in the run.
    std::vector<float> shifted(shift, 0.0f);
    shifted.insert(shifted.end(), source.begin(), source.end());
    // Pads to an even count, since ConvertToPcm takes whole stereo frames.
    if (shifted.size() % 2) shifted.push_back(0.0f);
    std::vector<int16_t> wide(shifted.size(), 99);
    ConvertToPcm(wide.data(), shifted.data(), static_cast<int32_t>(shifted.size() / 2));
    for (size_t i = 0; i < shifted.size(); ++i) {
      ASSERT_EQ(wide[i], PcmValue(shifted[i])) << shifted[i] << " at " << i << ", shift " << shift;
    }
  }
}

}  // namespace
