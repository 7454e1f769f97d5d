// Envelope stepping, sustain and loop, envelope positioning, and the fade-out.
#include "player/envelopes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "player/sequencer.h"

namespace {

// Builds an instrument whose only set envelope is the volume one. The points fill volume_points
// from index 0 in list order, and the count is the list's size, so the list must fit that array.
// Sustain, loop start and loop end are point indices, not ticks.
Instrument WithVolumeEnvelope(std::initializer_list<EnvelopePoint> points, uint8_t flags = kEnvelopeOn,
                              uint8_t sustain = 0, uint8_t loop_start = 0, uint8_t loop_end = 0) {
  // Value-initialised, so the panning envelope, the fade-out and every other field start at zero.
  Instrument instrument{};
  int i = 0;
  for (const EnvelopePoint& point : points) instrument.volume_points[i++] = point;
  instrument.volume_point_count = uint8_t(points.size());
  instrument.volume_envelope_flags = flags;
  instrument.volume_sustain_point = sustain;
  instrument.volume_loop_start_point = loop_start;
  instrument.volume_loop_end_point = loop_end;
  return instrument;
}

// A channel as an instrument start leaves it.
MusicChannel StartedChannel() {
  // The channel is zeroed first, then StartInstrument sets the envelope state the tests start
  // from. PanningUsesItsOwnStateFields shows that it leaves vol_env_out at 64 and vol_env_tick at
  // 0.
  MusicChannel channel{};
  StartInstrument(channel, EmptySample);
  return channel;
}

// Steps the volume envelope as the sequencer does (not once it is done) and
// collects the output of each tick.
std::vector<int32_t> VolumeOutputs(MusicChannel& channel, const Instrument& instrument, int ticks) {
  std::vector<int32_t> outputs;
  for (int tick = 0; tick < ticks; ++tick) {
    // Output is still collected on ticks after the envelope is done, so the last value repeats, as
    // the trailing zeros in the tests show.
    if (!channel.vol_env_done) StepEnvelope(channel, VolumeEnvelope(instrument), VolumeCursor(channel), kUpdateVolume);
    outputs.push_back(channel.vol_env_out);
  }
  return outputs;
}

TEST(StepEnvelopeTest, FallingLineReachesZeroAtItsLastPoint) {
  const Instrument instrument = WithVolumeEnvelope({{0, 64}, {10, 0}});
  MusicChannel channel = StartedChannel();
  const std::vector<int32_t> outputs = VolumeOutputs(channel, instrument, 11);
  // Each step outputs the line's height at its tick, rounded down, before moving on. Tick 1 gives
  // 64 - 6.4 = 57.6, so 57, and tick 10 gives the last point's 0.
  EXPECT_EQ(outputs, (std::vector<int32_t>{64, 57, 51, 44, 38, 32, 25, 19, 12, 6, 0}));
  EXPECT_EQ(channel.vol_env_done, 1);
}

TEST(StepEnvelopeTest, EveryStepRequestsTheGivenUpdate) {
  const Instrument instrument = WithVolumeEnvelope({{0, 64}, {10, 0}});
  MusicChannel channel = StartedChannel();
  // Cleared so that the exact comparison shows the step adds only the flag passed in, here
  // kUpdatePanning on a volume envelope.
  channel.update_flags = 0;
  StepEnvelope(channel, VolumeEnvelope(instrument), VolumeCursor(channel), kUpdatePanning);
  EXPECT_EQ(channel.update_flags, kUpdatePanning);
}

// The envelope holds on its sustain point until key-off and then goes on from it.
TEST(StepEnvelopeTest, SustainHoldsUntilKeyOff) {
  // Sustain index 1 is the point (4, 32). Ticks 0..4 fall by 8 a tick from 64 to 32, and then the
  // output stays at 32.
  const Instrument instrument = WithVolumeEnvelope({{0, 64}, {4, 32}, {8, 0}}, kEnvelopeOn | kEnvelopeSustain, 1);
  MusicChannel channel = StartedChannel();
  EXPECT_EQ(VolumeOutputs(channel, instrument, 8), (std::vector<int32_t>{64, 56, 48, 40, 32, 32, 32, 32}));
  // The first step after key-off still outputs 32, the sustain point itself, before the line goes
  // on down toward (8, 0).
  channel.key_released = 1;
  EXPECT_EQ(VolumeOutputs(channel, instrument, 6), (std::vector<int32_t>{32, 24, 16, 8, 0, 0}));
  EXPECT_EQ(channel.vol_env_done, 1);
}

TEST(StepEnvelopeTest, LoopGoesBackToItsStartPoint) {
  // Loop 0..2 spans ticks 0..4. On reaching point 2 the cursor goes back to point 0, whose value
  // is the same 0, so the pattern repeats every four ticks. Point 3 is never reached and the
  // envelope is never done.
  const Instrument instrument =
      WithVolumeEnvelope({{0, 0}, {2, 64}, {4, 0}, {6, 64}}, kEnvelopeOn | kEnvelopeLoop, 0, 0, 2);
  MusicChannel channel = StartedChannel();
  EXPECT_EQ(VolumeOutputs(channel, instrument, 10), (std::vector<int32_t>{0, 32, 64, 32, 0, 32, 64, 32, 0, 32}));
  EXPECT_EQ(channel.vol_env_done, 0);
}

// The loop test comes first: a sustain point that ends the loop does not hold.
TEST(StepEnvelopeTest, LoopEndOnTheSustainPointJumpsInsteadOfHolding) {
  // Same points and loop as LoopGoesBackToItsStartPoint, so the expected outputs are that test's
  // first six.
  const Instrument instrument = WithVolumeEnvelope({{0, 0}, {2, 64}, {4, 0}, {6, 64}},
                                                   kEnvelopeOn | kEnvelopeLoop | kEnvelopeSustain, 2, 0, 2);
  MusicChannel channel = StartedChannel();
  EXPECT_EQ(VolumeOutputs(channel, instrument, 6), (std::vector<int32_t>{0, 32, 64, 32, 0, 32}));
}

TEST(StepEnvelopeTest, SustainOnTheLoopStartHoldsAfterTheJump) {
  const Instrument instrument = WithVolumeEnvelope({{0, 0}, {2, 64}, {4, 0}, {6, 64}},
                                                   kEnvelopeOn | kEnvelopeLoop | kEnvelopeSustain, 1, 1, 2);
  MusicChannel channel = StartedChannel();
  // Point 1 holds at once (sustain); after key-off the loop 1..2 runs.
  EXPECT_EQ(VolumeOutputs(channel, instrument, 4), (std::vector<int32_t>{0, 32, 64, 64}));
  // After release, point 2's own value 0 never shows. On reaching it the output is point 1's 64,
  // so the pattern alternates 64 and 32.
  channel.key_released = 1;
  EXPECT_EQ(VolumeOutputs(channel, instrument, 6), (std::vector<int32_t>{64, 32, 64, 32, 64, 32}));
}

// Points whose x goes backwards are never met; the output stays within 0..64.
TEST(StepEnvelopeTest, PointsWhoseXDoesNotIncreaseKeepTheOutputInRange) {
  const Instrument falling_back = WithVolumeEnvelope({{0, 64}, {10, 0}, {5, 64}, {2, 0}});
  // standing puts two points on x = 4. In both cases 400 ticks run far past every x, and each
  // envelope must end up done.
  const Instrument standing = WithVolumeEnvelope({{0, 0}, {4, 64}, {4, 0}, {9, 64}});
  for (const Instrument& instrument : {falling_back, standing}) {
    MusicChannel channel = StartedChannel();
    for (int32_t out : VolumeOutputs(channel, instrument, 400)) {
      ASSERT_GE(out, 0);
      ASSERT_LE(out, 64);
    }
    EXPECT_EQ(channel.vol_env_done, 1);
  }
}

TEST(StepEnvelopeTest, PointValuesAbove64AreHeldAt64) {
  // Both values exceed 64. Every tick, including those after the last point at x = 4, gives 64.
  const Instrument instrument = WithVolumeEnvelope({{0, 200}, {4, 1000}});
  MusicChannel channel = StartedChannel();
  for (int32_t out : VolumeOutputs(channel, instrument, 6)) EXPECT_EQ(out, 64);
}

TEST(StepEnvelopeTest, PanningUsesItsOwnStateFields) {
  Instrument instrument{};
  instrument.panning_points[0] = {0, 0};
  instrument.panning_points[1] = {2, 64};
  instrument.panning_point_count = 2;
  instrument.panning_envelope_flags = kEnvelopeOn;
  MusicChannel channel = StartedChannel();
  // Two steps over (0, 0)..(2, 64): the second outputs tick 1's 32 and leaves pan_env_tick at 2.
  // The volume fields keep what StartInstrument set.
  StepEnvelope(channel, PanningEnvelope(instrument), PanningCursor(channel), kUpdatePanning);
  StepEnvelope(channel, PanningEnvelope(instrument), PanningCursor(channel), kUpdatePanning);
  EXPECT_EQ(channel.pan_env_out, 32);
  EXPECT_EQ(channel.pan_env_tick, 2);
  EXPECT_EQ(channel.vol_env_out, 64);
  EXPECT_EQ(channel.vol_env_tick, 0);
}

// One SetEnvelopePosition case: the tick to jump to and the expected output, done flag and next
// point. next_point is checked only when done is 0.
struct PositionCase {
  int32_t tick;
  int32_t out;
  uint8_t done;
  int32_t next_point;
};

class SetEnvelopePositionTest : public testing::TestWithParam<PositionCase> {};

TEST_P(SetEnvelopePositionTest, LandsOnTheSegmentOfTheTick) {
  // Points sit at x = 0, 10 and 20. A tick exactly on point 1 still reports point 1 as next, and
  // any tick past 20 marks the envelope done with the last value, 32.
  const Instrument instrument = WithVolumeEnvelope({{0, 64}, {10, 0}, {20, 32}});
  MusicChannel channel = StartedChannel();
  SetEnvelopePosition(VolumeEnvelope(instrument), VolumeCursor(channel), GetParam().tick);
  EXPECT_EQ(channel.vol_env_out, GetParam().out);
  EXPECT_EQ(channel.vol_env_done, GetParam().done);
  if (!GetParam().done) {
    EXPECT_EQ(channel.vol_env_point, GetParam().next_point);
  }
}

INSTANTIATE_TEST_SUITE_P(Ticks, SetEnvelopePositionTest,
                         testing::Values(PositionCase{.tick = 0, .out = 64, .done = 0, .next_point = 1},
                                         PositionCase{.tick = 5, .out = 32, .done = 0, .next_point = 1},
                                         PositionCase{.tick = 10, .out = 0, .done = 0, .next_point = 1},
                                         PositionCase{.tick = 15, .out = 15, .done = 0, .next_point = 2},
                                         PositionCase{.tick = 21, .out = 32, .done = 1, .next_point = 0},
                                         PositionCase{.tick = 255, .out = 32, .done = 1, .next_point = 0}));

TEST(SetEnvelopePositionTest, SteppingGoesOnFromTheNewPosition) {
  const Instrument instrument = WithVolumeEnvelope({{0, 64}, {10, 0}});
  MusicChannel channel = StartedChannel();
  // After jumping to tick 7 the next step outputs 12, the falling line's value at tick 8, so the
  // jump counts as tick 7 already output.
  SetEnvelopePosition(VolumeEnvelope(instrument), VolumeCursor(channel), 7);
  EXPECT_EQ(VolumeOutputs(channel, instrument, 4), (std::vector<int32_t>{12, 6, 0, 0}));
  EXPECT_EQ(channel.vol_env_done, 1);
}

// Fade-out 256 (128 in the file) takes 65536 to 0 in 256 ticks.
TEST(StepFadeoutTest, ReachesZeroAfter256TicksFromKeyOff) {
  Instrument instrument{};
  instrument.fadeout = 256;
  MusicChannel channel = StartedChannel();
  channel.key_released = 1;
  // Each step after key-off takes 256 away, so after 255 steps 65536 - 255 * 256 = 256 is left.
  // The 256th step reaches 0, and a further step keeps it at 0 rather than going below.
  for (int tick = 1; tick <= 255; ++tick) StepFadeout(channel, instrument);
  EXPECT_EQ(channel.fadeout_volume, 256);
  StepFadeout(channel, instrument);
  EXPECT_EQ(channel.fadeout_volume, 0);
  StepFadeout(channel, instrument);
  EXPECT_EQ(channel.fadeout_volume, 0);
}

TEST(StepFadeoutTest, NothingFadesBeforeKeyOff) {
  Instrument instrument{};
  instrument.fadeout = 4000;
  MusicChannel channel = StartedChannel();
  // Cleared so the check below shows that, without key-off, the step asks for no update.
  channel.update_flags = 0;
  StepFadeout(channel, instrument);
  EXPECT_EQ(channel.fadeout_volume, 65536);
  EXPECT_EQ(channel.update_flags, 0);
}

TEST(StepFadeoutTest, AReleasedKeyAsksForAVolumeUpdateEvenWithoutFade) {
  Instrument instrument{};
  MusicChannel channel = StartedChannel();
  channel.key_released = 1;
  channel.update_flags = 0;
  // fadeout is 0 here, so the volume stays at 65536, yet the step still sets kUpdateVolume.
  StepFadeout(channel, instrument);
  EXPECT_EQ(channel.fadeout_volume, 65536);
  EXPECT_EQ(channel.update_flags, kUpdateVolume);
}

}  // namespace
