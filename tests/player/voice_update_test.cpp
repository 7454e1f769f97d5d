// Periods, frequencies, auto-vibrato and what the voice update writes into the voices.
#include "player/voice_update.h"

#include <gtest/gtest.h>

#include <memory>

#include "player/player_state.h"

namespace {

// One row of a period table: the note index, the finetune, and the period the function must return
// for them.
struct PeriodCase {
  int32_t note;
  int32_t finetune;
  int32_t period;
};

class LinearPeriodTest : public testing::TestWithParam<PeriodCase> {};

// 64 units per semitone, half the finetune truncated toward zero.
TEST_P(LinearPeriodTest, GivesThePeriod) {
  EXPECT_EQ(LinearPeriod(GetParam().note, GetParam().finetune), GetParam().period);
}

// Traced: note 48 is 48 semitones above note 0, so 7680 - 48 × 64 = 4608. A finetune of -3 halves
// to -1 and raises the period to 4609. On note 49, a finetune of -128 halves to -64, cancels the
// semitone and lands back on 4608.
INSTANTIATE_TEST_SUITE_P(Notes, LinearPeriodTest,
                         testing::Values(PeriodCase{.note = 48, .finetune = 0, .period = 4608},
                                         PeriodCase{.note = 48, .finetune = -3, .period = 4609},
                                         PeriodCase{.note = 48, .finetune = 3, .period = 4607},
                                         PeriodCase{.note = 0, .finetune = 0, .period = 7680},
                                         PeriodCase{.note = 49, .finetune = -128, .period = 4608}));

// Amiga periods fall as notes rise, but not by a fixed step per semitone: each octave halves them.
class AmigaPeriodTest : public testing::TestWithParam<PeriodCase> {};

TEST_P(AmigaPeriodTest, GivesThePeriod) {
  EXPECT_EQ(AmigaPeriod(GetParam().note, GetParam().finetune), GetParam().period);
}

// Note 0 is four octaves below note 48, so its period is 1712 × 16 = 27392. A finetune of ±64
// moves note 48 about halfway to a neighbour: 1664 lies between 1712 and 1615, and 1762 between
// 1712 and 1813.
INSTANTIATE_TEST_SUITE_P(Notes, AmigaPeriodTest,
                         testing::Values(PeriodCase{.note = 0, .finetune = 0, .period = 27392},
                                         PeriodCase{.note = 47, .finetune = 0, .period = 1813},
                                         PeriodCase{.note = 48, .finetune = 0, .period = 1712},
                                         PeriodCase{.note = 49, .finetune = 0, .period = 1615},
                                         PeriodCase{.note = 95, .finetune = 0, .period = 113},
                                         PeriodCase{.note = 48, .finetune = 64, .period = 1664},
                                         PeriodCase{.note = 48, .finetune = -64, .period = 1762},
                                         PeriodCase{.note = 0, .finetune = -64, .period = 28161}));

// One conversion case: the period, an offset such as an arpeggio or vibrato adds, whether the
// linear table applies, and the frequency expected in hertz.
struct FrequencyCase {
  int32_t period;
  int32_t offset;
  bool linear;
  int64_t hertz;
};

class PeriodFrequencyTest : public testing::TestWithParam<FrequencyCase> {};

TEST_P(PeriodFrequencyTest, GivesTheFrequency) {
  const FrequencyCase& c = GetParam();
  EXPECT_EQ(PeriodFrequency(c.period, c.offset, c.linear), c.hertz);
}

// In linear mode 768 units make an octave, so 4608 + 768 halves 8363 Hz to 4181. A positive offset
// raises the pitch: 64 units, one semitone, turn 8363 into 8860.
INSTANTIATE_TEST_SUITE_P(
    Modes, PeriodFrequencyTest,
    testing::Values(FrequencyCase{.period = 4608, .offset = 0, .linear = true, .hertz = 8363},
                    // an arpeggio offset of one semitone on C-4
                    FrequencyCase{.period = 4608, .offset = 64, .linear = true, .hertz = 8860},
                    FrequencyCase{.period = 4608 + 768, .offset = 0, .linear = true, .hertz = 4181},
                    FrequencyCase{.period = 1712, .offset = 0, .linear = false, .hertz = 8363},
                    // in Amiga mode the offset adds to the period
                    FrequencyCase{.period = 1712, .offset = 1712, .linear = false, .hertz = 4181}));

// At 8363 Hz the voice moves less than one sample value per output frame, so the whole part of the
// step stays 0 and all of it is carried in step_fraction.
TEST(SetVoiceStepTest, CFourPlaysAtThePublishedStep) {
  MixerVoice voice{};
  SetVoiceStep(voice, 8363);
  EXPECT_EQ(voice.step, 0u);
  EXPECT_EQ(voice.step_fraction, 814485521u);
}

// In these cases, 99 Hz, zero and a negative frequency all give exactly the step of 100 Hz. A
// slide that drives the frequency to zero or below therefore leaves the voice playing at 100 Hz.
TEST(SetVoiceStepTest, FrequenciesBelowAHundredPlayAtAHundred) {
  MixerVoice at_hundred{};
  SetVoiceStep(at_hundred, 100);
  for (int64_t hertz : {99, 0, -5000}) {
    MixerVoice voice{};
    SetVoiceStep(voice, hertz);
    EXPECT_EQ(voice.step, at_hundred.step) << hertz;
    EXPECT_EQ(voice.step_fraction, at_hundred.step_fraction) << hertz;
  }
}

// The mixer relies on steps below 256 values per frame, however far a slide went.
TEST(SetVoiceStepTest, HugeFrequenciesKeepTheStepBelow256) {
  MixerVoice voice{};
  // A negative linear period and an Amiga period of 1 both give frequencies far too high for the
  // step. Each is clamped to exactly 255 rather than wrapped.
  SetVoiceStep(voice, PeriodFrequency(-100000, 0, true));
  EXPECT_EQ(voice.step, 255u);
  SetVoiceStep(voice, PeriodFrequency(1, 0, false));
  EXPECT_EQ(voice.step, 255u);
}

// One wave sample: the vibrato type byte, a phase in 0..255, and the value AutoVibratoWave must
// return.
struct WaveCase {
  uint8_t type;
  int32_t phase;
  int32_t value;
};

class AutoVibratoWaveTest : public testing::TestWithParam<WaveCase> {};

TEST_P(AutoVibratoWaveTest, GivesTheWaveValue) {
  EXPECT_EQ(AutoVibratoWave(GetParam().type, GetParam().phase), GetParam().value);
}

// Type 0 is a sine peaking at ±63 on the quarter turns. Type 1 is a square, +64 through phase 127
// and -64 from 128. Type 2 falls from 0 to -64 over the first half, jumps to +64 and falls back to
// 0. Type 3 rises to 64 by phase 128, jumps to -64 and climbs back to -1.
INSTANTIATE_TEST_SUITE_P(Waves, AutoVibratoWaveTest,
                         testing::Values(WaveCase{.type = 0, .phase = 0, .value = 0},
                                         WaveCase{.type = 0, .phase = 64, .value = 63},
                                         WaveCase{.type = 0, .phase = 192, .value = -63},
                                         WaveCase{.type = 1, .phase = 127, .value = 64},
                                         WaveCase{.type = 1, .phase = 128, .value = -64},
                                         WaveCase{.type = 2, .phase = 0, .value = 0},
                                         WaveCase{.type = 2, .phase = 1, .value = -1},
                                         WaveCase{.type = 2, .phase = 127, .value = -64},
                                         WaveCase{.type = 2, .phase = 128, .value = 64},
                                         WaveCase{.type = 2, .phase = 255, .value = 0},
                                         WaveCase{.type = 3, .phase = 0, .value = 0},
                                         WaveCase{.type = 3, .phase = 1, .value = 0},
                                         WaveCase{.type = 3, .phase = 127, .value = 63},
                                         WaveCase{.type = 3, .phase = 128, .value = 64},
                                         WaveCase{.type = 3, .phase = 129, .value = -64},
                                         WaveCase{.type = 3, .phase = 255, .value = -1},
                                         // undefined types give no vibrato at all
                                         WaveCase{.type = 4, .phase = 64, .value = 0},
                                         WaveCase{.type = 255, .phase = 128, .value = 0}));

// vibrato_sweep is left at zero here, and the full depth already applies on the first call.
TEST(AutoVibratoTest, SineAtQuarterTurnAddsDepthScaledPeak) {
  Instrument instrument{};
  instrument.vibrato_depth = 8;
  instrument.vibrato_rate = 3;
  MusicChannel channel{};
  channel.auto_vibrato_pos = 64;
  channel.period_offset = 10;
  AutoVibrato(channel, instrument, true);
  EXPECT_EQ(channel.period_offset, 10 + 7);  // (63 x 8) >> 6
  // The phase advances by vibrato_rate after the wave value is taken: the offset came from phase
  // 64, and the stored phase is 64 + 3.
  EXPECT_EQ(channel.auto_vibrato_pos, 67);
  // Changing period_offset alone would not reach the mixer; the frequency flag is what makes
  // UpdateVoice recompute the voice's step.
  EXPECT_TRUE(channel.update_flags & kUpdateFrequency);
}

// 250 + 10 = 260 is stored as 260 - 256 = 4, which keeps the phase in the 0..255 range the wave
// function reads.
TEST(AutoVibratoTest, PhaseWrapsPast255) {
  Instrument instrument{};
  instrument.vibrato_rate = 10;
  MusicChannel channel{};
  channel.auto_vibrato_pos = 250;
  AutoVibrato(channel, instrument, true);
  EXPECT_EQ(channel.auto_vibrato_pos, 4);
}

// The sweep counter counts the tick before it is used, so the depth grows to
// full over vibrato_sweep ticks, a quarter on the first of four.
TEST(AutoVibratoTest, SweepGrowsTheDepthLinearly) {
  Instrument instrument{};
  instrument.vibrato_type = 1;  // square: +64 for the whole first half
  instrument.vibrato_depth = 16;
  instrument.vibrato_sweep = 4;
  instrument.vibrato_rate = 1;
  MusicChannel channel{};
  std::vector<int32_t> offsets;
  for (int tick = 0; tick < 6; ++tick) {
    // AutoVibrato adds to period_offset rather than setting it, so the test clears it before each
    // tick to read that tick's contribution alone.
    channel.period_offset = 0;
    AutoVibrato(channel, instrument, true);
    offsets.push_back(channel.period_offset);
  }
  // Full strength is (64 × 16) >> 6 = 16, and ticks one to four give 1/4, 2/4, 3/4 and 4/4 of it.
  // The rate of 1 keeps the phase inside the square's positive half for all six ticks.
  EXPECT_EQ(offsets, (std::vector<int32_t>{4, 8, 12, 16, 16, 16}));
}

// A player of the test's own, with channel 0 on voice 0 and a sample to play.
struct VoiceFixture : testing::Test {
  std::unique_ptr<PlayerState> player = std::make_unique<PlayerState>();
  Song song{};
  Sample sample{};
  // Bound to player's channel 0 while the fixture is constructed. This works because player is
  // declared above it, and members initialize in declaration order.
  MusicChannel& channel = player->channels[0];

  void SetUp() override {
    // Each voice gets its own index so that the handover tests can check which voice of a pair
    // took the note.
    for (int i = 0; i < kVoiceCount; ++i) player->voices[i].index = i;
    channel.voice = &player->voices[0];
    // flags 1 makes period 4608 read as a linear period, C-4 at 8363 Hz; the Amiga-mode test below
    // clears it.
    song.flags = 1;
    song.global_volume = 64;
    // A 1000-value sample with no loop, long enough for the start offsets the note tests use.
    sample.length = 1000;
    sample.loop_start = 0;
    sample.loop_length = 1000;
    sample.loop_type = kLoopNone;
    // Every volume factor starts at its full value, and pan_env_out starts at 32, the envelope's
    // neutral middle. Each test then changes just the factor it checks.
    channel.volume = 64;
    channel.vol_env_out = 64;
    channel.pan_env_out = 32;
    channel.fadeout_volume = 65536;
    channel.panning = 128;
    channel.period = 4608;
  }
};

// Left takes 255 - panning and right takes panning, each multiplied by the voice volume over 255.
// At 128 both sides get 63: 127 × 127 / 255 on the left and 128 × 127 / 255 on the right.
TEST_F(VoiceFixture, FullVolumeCentredGivesHalfScaleSplitInTwo) {
  player->voices[0].panning = 128;
  channel.update_flags = kUpdateVolume;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(player->voices[0].volume, 127);  // 127.5 truncated
  EXPECT_EQ(player->voices[0].left_volume, 127 * 127 / 255);
  EXPECT_EQ(player->voices[0].right_volume, 128 * 127 / 255);
}

struct VolumeCase {
  int32_t volume;
  int32_t volume_offset;
  int32_t envelope;
  int32_t fadeout;
  int32_t global;
  int32_t voice_volume;
};

class VolumeFormulaTest : public VoiceFixture, public testing::WithParamInterface<VolumeCase> {};

// Every case matches 127.5 × (volume + volume_offset) / 64 × envelope / 64 × fadeout / 65536 ×
// global / 64, truncated. For example, volume 80 gives 159.375 and so 159, and global 16 gives
// 31.875 and so 31.
TEST_P(VolumeFormulaTest, MultipliesEveryFactor) {
  const VolumeCase& c = GetParam();
  channel.volume = c.volume;
  channel.volume_offset = c.volume_offset;
  channel.vol_env_out = c.envelope;
  channel.fadeout_volume = c.fadeout;
  song.global_volume = c.global;
  channel.update_flags = kUpdateVolume;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(player->voices[0].volume, c.voice_volume);
}

INSTANTIATE_TEST_SUITE_P(
    Factors, VolumeFormulaTest,
    testing::Values(VolumeCase{.volume = 64, .volume_offset = 0, .envelope = 64, .fadeout = 65536, .global = 64, .voice_volume = 127},
                    VolumeCase{.volume = 32, .volume_offset = 0, .envelope = 64, .fadeout = 65536, .global = 64, .voice_volume = 63},
                    VolumeCase{.volume = 60, .volume_offset = 4, .envelope = 64, .fadeout = 65536, .global = 64, .voice_volume = 127},
                    VolumeCase{.volume = 64, .volume_offset = 0, .envelope = 32, .fadeout = 65536, .global = 64, .voice_volume = 63},
                    VolumeCase{.volume = 64, .volume_offset = 0, .envelope = 64, .fadeout = 32768, .global = 64, .voice_volume = 63},
                    VolumeCase{.volume = 64, .volume_offset = 0, .envelope = 64, .fadeout = 65536, .global = 16, .voice_volume = 31},
                    VolumeCase{.volume = 64, .volume_offset = -64, .envelope = 64, .fadeout = 65536, .global = 64, .voice_volume = 0},
                    // Cxx has no upper limit: C50 is louder than full volume
                    VolumeCase{.volume = 80, .volume_offset = 0, .envelope = 64, .fadeout = 65536, .global = 64, .voice_volume = 159}));

struct PanningCase {
  int32_t panning;
  int32_t envelope;
  int32_t voice_panning;
};

class PanningFormulaTest : public VoiceFixture, public testing::WithParamInterface<PanningCase> {};

// The envelope's reach shrinks towards the edges and the result stays in 0..255.
TEST_P(PanningFormulaTest, AppliesTheEnvelopeWithinLimits) {
  channel.panning = GetParam().panning;
  channel.pan_env_out = GetParam().envelope;
  channel.update_flags = kUpdatePanning;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(player->voices[0].panning, GetParam().voice_panning);
}

// At the centre, each envelope step above 32 moves panning by 4 (33 gives 132). At 64 each step
// moves it by 2 (40 gives 64 + 8 × 2 = 80). At the hard edges 0 and 255, the envelope moves
// nothing.
INSTANTIATE_TEST_SUITE_P(Limits, PanningFormulaTest,
                         testing::Values(PanningCase{.panning = 128, .envelope = 32, .voice_panning = 128},
                                         PanningCase{.panning = 128, .envelope = 0, .voice_panning = 0},
                                         PanningCase{.panning = 128, .envelope = 64, .voice_panning = 255},
                                         PanningCase{.panning = 128, .envelope = 33, .voice_panning = 132},
                                         PanningCase{.panning = 0, .envelope = 64, .voice_panning = 0},
                                         PanningCase{.panning = 255, .envelope = 0, .voice_panning = 255},
                                         PanningCase{.panning = 64, .envelope = 40, .voice_panning = 80},
                                         // column slides leave panning unlimited; the voice is not
                                         PanningCase{.panning = 300, .envelope = 32, .voice_panning = 255},
                                         PanningCase{.panning = -20, .envelope = 32, .voice_panning = 0}));

// Panning follows the XM convention: 0 is hard left, 255 hard right.
TEST_F(VoiceFixture, PanningSplitsTheVoiceVolume) {
  // Panning 200 leaves 55 for the left side: 55 × 100 / 255 = 21 on the left and 100 × 200 / 255 =
  // 78 on the right.
  player->voices[0].volume = 100;
  channel.panning = 200;
  channel.update_flags = kUpdatePanning;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(player->voices[0].left_volume, 55 * 100 / 255);
  EXPECT_EQ(player->voices[0].right_volume, 100 * 200 / 255);
}

TEST_F(VoiceFixture, HardPanningSilencesTheOtherSide) {
  player->voices[0].volume = 100;
  // Each extreme position gives one side the whole voice volume of 100 and the other side none.
  for (int32_t panning : {0, 255}) {
    channel.panning = panning;
    channel.update_flags = kUpdatePanning;
    UpdateVoice(channel, sample, song);
    EXPECT_EQ(player->voices[0].left_volume, panning == 0 ? 100 : 0) << panning;
    EXPECT_EQ(player->voices[0].right_volume, panning == 255 ? 100 : 0) << panning;
  }
}

// The frequency path gives the same step as SetVoiceStep(voice, 8363) above, so linear period 4608
// becomes 8363 Hz on the way.
TEST_F(VoiceFixture, LinearCFourSetsThePublishedStep) {
  channel.update_flags = kUpdateFrequency;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(player->voices[0].step, 0u);
  EXPECT_EQ(player->voices[0].step_fraction, 814485521u);
}

TEST_F(VoiceFixture, ZeroPeriodSumLeavesTheStepAlone) {
  // With flags 0 the Amiga table applies. Period 100 plus offset -100 sums to 0, and the update
  // then keeps the step the voice already had, 3 and 77.
  song.flags = 0;
  player->voices[0].step = 3;
  player->voices[0].step_fraction = 77;
  channel.period = 100;
  channel.period_offset = -100;
  channel.update_flags = kUpdateFrequency;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(player->voices[0].step, 3u);
  EXPECT_EQ(player->voices[0].step_fraction, 77u);
}

// The voice has no sample, so the note takes voice 0 itself. start_offset is used once as the play
// position and then reset to 0, and any ramp left on the voice is cleared.
TEST_F(VoiceFixture, NoteOnASilentVoiceStartsThereFromItsOffset) {
  player->voices[0].start_offset = 300;
  player->voices[0].ramp_left_level = 5000;
  player->voices[0].ramp_frames_left = 20;
  channel.update_flags = kUpdateStartNote;
  UpdateVoice(channel, sample, song);
  const MixerVoice& voice = player->voices[0];
  EXPECT_EQ(channel.voice, &player->voices[0]);
  EXPECT_EQ(voice.sample, &sample);
  EXPECT_EQ(voice.position, 300u);
  EXPECT_EQ(voice.start_offset, 0u);
  EXPECT_EQ(voice.direction, kDirectionForward);
  EXPECT_EQ(voice.ramp_left_level, 0);
  EXPECT_EQ(voice.ramp_frames_left, 0);
}

// The sounding note fades on the voice it was on while the new one starts on the
// twin, at the offset a 9xx left in the voice.
TEST_F(VoiceFixture, NoteOnASoundingVoiceHandsOverToTheTwin) {
  Sample old_sample = sample;
  MixerVoice& old_voice = player->voices[0];
  old_voice.sample = &old_sample;
  old_voice.position = 640;
  old_voice.volume = 100;
  old_voice.left_volume = 50;
  old_voice.right_volume = 49;
  old_voice.panning = 128;
  old_voice.start_offset = 512;
  channel.update_flags = kUpdateStartNote | kUpdateVolume;
  UpdateVoice(channel, sample, song);

  // ASSERT rather than EXPECT, because the checks after it treat voices[32] as the channel's new
  // voice, which holds only after the handover.
  ASSERT_EQ(channel.voice, &player->voices[32]);
  // The old voice keeps its sample and position but is silenced on both sides and marked released.
  EXPECT_EQ(old_voice.sample, &old_sample);
  EXPECT_EQ(old_voice.position, 640u);
  EXPECT_EQ(old_voice.volume, 0);
  EXPECT_EQ(old_voice.left_volume, 0);
  EXPECT_EQ(old_voice.right_volume, 0);
  EXPECT_TRUE(old_voice.released);
  // The twin starts at 512, the offset stored on the old voice. It gets volume 127 because
  // kUpdateVolume was set in the same call, and it ends with panning 128.
  const MixerVoice& twin = player->voices[32];
  EXPECT_FALSE(twin.released);
  EXPECT_EQ(twin.index, 32);
  EXPECT_EQ(twin.sample, &sample);
  EXPECT_EQ(twin.position, 512u);
  EXPECT_EQ(twin.volume, 127);
  EXPECT_EQ(twin.panning, 128);
}

// The pairing works both ways: a note on sounding voice 32 moves back to voice 0 and releases
// voice 32.
TEST_F(VoiceFixture, TwinOfAnUpperVoiceIsTheLowerOne) {
  player->voices[32].sample = &sample;
  channel.voice = &player->voices[32];
  channel.update_flags = kUpdateStartNote;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(channel.voice, &player->voices[0]);
  EXPECT_EQ(player->voices[0].index, 0);
  EXPECT_TRUE(player->voices[32].released);
}

TEST_F(VoiceFixture, OffsetAtOrPastTheLoopEndStartsAtZero) {
  // The loop end is loop_start + loop_length = 300, even with the fixture's kLoopNone. An offset
  // of 300 or more falls back to 0, while 299 is kept.
  sample.loop_start = 100;
  sample.loop_length = 200;  // loop end 300
  for (uint32_t offset : {300u, 4000u}) {
    // Each round starts from a fresh voice, because a voice still holding the sample would count
    // as sounding and would hand the note over to its twin.
    player->voices[0] = MixerVoice{};
    player->voices[0].start_offset = offset;
    channel.voice = &player->voices[0];
    channel.update_flags = kUpdateStartNote;
    UpdateVoice(channel, sample, song);
    EXPECT_EQ(player->voices[0].position, 0u) << offset;
  }
  player->voices[0] = MixerVoice{};
  player->voices[0].start_offset = 299;
  channel.update_flags = kUpdateStartNote;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(player->voices[0].position, 299u);
}

}  // namespace
