// Effect commands and the volume column on single channels: memories, limits
// and the arithmetic of each command.
#include "player/channel_effects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "player/player_state.h"
#include "player/sequencer.h"
#include "player/voice_update.h"

namespace {

// A channel playing a sample on a song at speed 6, stepped by hand through one row.
struct EffectFixture : testing::Test {
  // Drives the effect routines directly on channel 0 of a PlayerState, without a sequencer. The
  // fixture fakes one row: it calls VolumeColumnRow and EffectRow for tick 0, then
  // VolumeColumnTick and EffectTick for each later tick, and records what the channel holds after
  // each tick. Update flags and the volume and period offsets are cleared before ticks, so one
  // tick's offsets never carry into the next. Parameterised suites cover the sample offset
  // outcomes, commands that act on tick 0 only, the volume column bytes, and the helpers
  // WaveValue, Vibrato, Tremolo and RetriggerVolume.
  std::unique_ptr<PlayerState> player = std::make_unique<PlayerState>();
  Song song{};
  Instrument instrument{};
  Sample sample{};
  // Bound to player->channels[0] while the fixture is built, so `player` must stay declared above
  // it: members are initialised in declaration order, and after a reorder this would read an empty
  // unique_ptr.
  MusicChannel& channel = player->channels[0];

  void SetUp() override {
    song.speed = 6;
    // Bit 0 picks linear periods, the same way Observe in the conformance test reads song.flags;
    // the Amiga arpeggio test clears it.
    song.flags = 1;
    song.global_volume = 64;
    song.song_length = 1;
    // A 1000-value sample: a 9xx page of 256 values lands inside it at 0x03 (768) and past its end
    // at 0x04 (1024), and the sample offset cases rely on both.
    sample.length = 1000;
    sample.loop_length = 1000;
    sample.loop_type = kLoopNone;
    // Effects write into the voice (start_offset, step, panning), so the channel needs one before
    // any row runs.
    channel.voice = &player->voices[0];
    channel.volume = 32;
    channel.panning = 128;
    // 4608 is the linear-period C-4 used throughout. Period and note_period start equal, so a tone
    // portamento has nothing to do until a test moves one of them.
    channel.period = 4608;
    channel.note_period = 4608;
  }

  // Tick 0 of the cell, then the later ticks up to `last_tick`, as the sequencer
  // orders them; returns the channel's volume after each tick. A cell with a
  // note asks for the note to start, as on the sequencer's tick 0.
  std::vector<int32_t> PlayRow(const NoteCell& cell, int32_t last_tick = 5) {
    std::vector<int32_t> volumes;
    song.tick = 0;
    // Only tick 0 can carry kUpdateStartNote, and effects such as 9xx and 3xx read or clear it
    // there.
    channel.update_flags = cell.note != 0 ? kUpdateStartNote : 0;
    // volume_offset holds one tick's tremolo and is cleared here and on every later tick.
    // period_offset is cleared only on later ticks, so tick 0 sees whatever the previous row left.
    channel.volume_offset = 0;
    // A column byte of 0 is empty, so the tick-0 column routine runs only for a real byte.
    // VolumeColumnTick below still runs on every later tick, byte 0 included.
    if (cell.volume != 0) VolumeColumnRow(channel, cell.volume, true);
    EffectRow(song, channel, cell, instrument, sample);
    volumes.push_back(channel.volume);
    // At speed 6, the default last_tick of 5 gives a row's six ticks. A smaller last_tick stops
    // the row early, and 0 runs tick 0 alone.
    for (song.tick = 1; song.tick <= last_tick; ++song.tick) {
      channel.update_flags = 0;
      channel.volume_offset = 0;
      channel.period_offset = 0;
      VolumeColumnTick(channel, cell.volume, true);
      EffectTick(song, channel, cell, sample);
      volumes.push_back(channel.volume);
    }
    return volumes;
  }
};

// Cell builders: Effect fills only the command, Column only the volume byte, and Extended packs an
// E sub-command into the high nibble, e.g. Extended(0xC, 3) gives parameter 0xC3.
NoteCell Effect(uint8_t effect, uint8_t parameter) {
  return {.note = 0, .instrument = 0, .volume = 0, .effect = effect, .parameter = parameter};
}
NoteCell Column(uint8_t volume) { return {.note = 0, .instrument = 0, .volume = volume, .effect = 0, .parameter = 0}; }
NoteCell Extended(uint8_t sub, uint8_t value) { return Effect(kExtended, uint8_t(sub << 4 | value)); }

TEST_F(EffectFixture, VolumeSlideUpWinsWhenBothNibblesAreSet) {
  // 0x1F has both nibbles set and the up nibble 1 is used. The volume rises 1 on each of the five
  // later ticks, from 32 to 37, and tick 0 leaves it alone.
  EXPECT_EQ(PlayRow(Effect(kVolumeSlide, 0x1F)), (std::vector<int32_t>{32, 33, 34, 35, 36, 37}));
}

TEST_F(EffectFixture, VolumeSlideZeroReusesTheLastSlide) {
  // 0x11 moves up by 1 five times, leaving 37 and setting the slide memory that the 0x00 row then
  // reuses.
  PlayRow(Effect(kVolumeSlide, 0x11));
  EXPECT_EQ(channel.volume, 37);
  EXPECT_EQ(PlayRow(Effect(kVolumeSlide, 0x00)), (std::vector<int32_t>{37, 38, 39, 40, 41, 42}));
}

TEST_F(EffectFixture, VolumeSlideStopsAtItsLimits) {
  channel.volume = 62;
  // 62 + 2 clamps at 64 on the first later tick. From 3, down 2 gives 1 and then clamps at 0.
  EXPECT_EQ(PlayRow(Effect(kVolumeSlide, 0x20)), (std::vector<int32_t>{62, 64, 64, 64, 64, 64}));
  channel.volume = 3;
  EXPECT_EQ(PlayRow(Effect(kVolumeSlide, 0x02)), (std::vector<int32_t>{3, 1, 0, 0, 0, 0}));
}

TEST_F(EffectFixture, EmptySlideOnAFreshChannelStillAsksForAVolumeUpdate) {
  // The slide memory is still empty, so the volume does not move, yet tick 1 must still flag a
  // volume update. last_tick 1 keeps tick 1's flags for the check.
  PlayRow(Effect(kVolumeSlide, 0x00), 1);
  EXPECT_EQ(channel.volume, 32);
  EXPECT_TRUE(channel.update_flags & kUpdateVolume);
}

TEST_F(EffectFixture, SetVolumeHasNoUpperLimit) {
  // 0x50 is 80 and stays 80 here; the mode 8 retrigger test shows a retrigger later bringing 80
  // back to 64.
  PlayRow(Effect(kSetVolume, 0x50), 0);
  EXPECT_EQ(channel.volume, 80);
  EXPECT_TRUE(channel.update_flags & kUpdateVolume);
}

// At speed 6 a portamento moves the period on the 5 later ticks, 4 units per step.
TEST_F(EffectFixture, PortamentoUpMovesTwentyTimesItsParameterPerRow) {
  // Parameter 3 moves 3 × 4 = 12 per later tick, 60 over the row. The second row reuses speed 3
  // starting from 70, giving 58 after one tick; the test then expects the period held at 56 rather
  // than reaching 46.
  PlayRow(Effect(kPortamentoUp, 0x03));
  EXPECT_EQ(channel.period, 4608 - 60);
  channel.period = 70;
  PlayRow(Effect(kPortamentoUp, 0x00));
  EXPECT_EQ(channel.period, 56);
}

TEST_F(EffectFixture, PortamentoDownHasNoLimit) {
  // Nothing bounds 2xx from above: 0xFF adds 255 × 4 = 1020 per later tick, 5100 over the row,
  // giving 35100.
  channel.period = 30000;
  PlayRow(Effect(kPortamentoDown, 0xFF));
  EXPECT_EQ(channel.period, 30000 + 20 * 255);
}

// A slide with no limit of its own, run for ever, must not wrap the period round
// to a high pitch: it stays far out, where the voice plays at the 100 Hz floor.
TEST_F(EffectFixture, EndlessPortamentoDownNeverWrapsToAHighPitch) {
  // 2147483000 is 647 below INT32_MAX, so the 5100 this row adds would overflow a plain int32 sum.
  channel.period = 2147483000;
  PlayRow(Effect(kPortamentoDown, 0xFF));
  EXPECT_GT(channel.period, 100000);
  // With kUpdateFrequency set, UpdateVoice recomputes the step. A fresh voice given 100 Hz by
  // SetVoiceStep is the reference it must match.
  channel.update_flags = kUpdateFrequency;
  UpdateVoice(channel, sample, song);
  MixerVoice at_floor{};
  SetVoiceStep(at_floor, 100);
  EXPECT_EQ(channel.voice->step_fraction, at_floor.step_fraction);
}

TEST_F(EffectFixture, EndlessColumnPanningSlideKeepsThePanningAtAnEdge) {
  // Near INT32_MIN; 0xDF slides left by 15 per step, so an unchecked sum would wrap to a large
  // positive panning.
  channel.panning = -2147483000;
  PlayRow(Column(0xDF));
  EXPECT_LT(channel.panning, 0);
  channel.update_flags = kUpdatePanning;
  channel.pan_env_out = 64;
  // UpdateVoice with kUpdatePanning must turn the far-negative channel panning into voice panning
  // 0, the left edge.
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(channel.voice->panning, 0);
}

// 300 after 305 keeps speed 5; the target is the row's note period.
NoteCell WithNote(NoteCell cell) {
  // Note 49 is C-4 (kCFour in the conformance test). Any non-zero note makes PlayRow raise
  // kUpdateStartNote on tick 0.
  cell.note = 49;
  return cell;
}

TEST_F(EffectFixture, TonePortamentoKeepsItsSpeedAndStopsOnTheTarget) {
  // The target 4708 lies 100 above the period. Speed 5 moves 5 × 4 = 20 per later tick, so after
  // five ticks the period arrives exactly and stops. The target then drops to 4608, 300 keeps
  // speed 5, and two later ticks (last_tick 2) take 40 off 4708.
  channel.note_period = 4608 + 100;
  PlayRow(WithNote(Effect(kTonePortamento, 0x05)));
  EXPECT_EQ(channel.period, 4608 + 100);
  channel.note_period = 4608;
  PlayRow(WithNote(Effect(kTonePortamento, 0x00)), 2);
  EXPECT_EQ(channel.porta_speed, 5);
  EXPECT_EQ(channel.period, 4608 + 100 - 40);
}

TEST_F(EffectFixture, TonePortamentoDoesNotStartTheNote) {
  // A tone portamento glides the note already sounding, so EffectRow must drop both the start and
  // the frequency flags the row came with.
  channel.update_flags = kUpdateStartNote | kUpdateFrequency;
  EffectRow(song, channel, Effect(kTonePortamento, 0x10), instrument, sample);
  EXPECT_EQ(channel.update_flags & (kUpdateStartNote | kUpdateFrequency), 0);
}

// One row of the Vibrato table: waveform goes into wave_control, phase into vibrato_pos and depth
// into vibrato_depth; offset is the expected linear-period result.
struct VibratoCase {
  uint8_t waveform;
  int8_t phase;
  uint8_t depth;
  int32_t offset;
};

class VibratoOffsetTest : public testing::TestWithParam<VibratoCase> {};

TEST_P(VibratoOffsetTest, SetsTheOffsetOfThePhase) {
  MusicChannel channel{};
  channel.wave_control = GetParam().waveform;
  channel.vibrato_pos = GetParam().phase;
  channel.vibrato_depth = GetParam().depth;
  // 999 is a marker value: Vibrato must overwrite period_offset, not add to it.
  channel.period_offset = 999;
  Vibrato(channel, true);
  EXPECT_EQ(channel.period_offset, GetParam().offset);
  // With Amiga periods a larger period is the lower pitch: the same bend has the other sign.
  Vibrato(channel, false);
  EXPECT_EQ(channel.period_offset, -GetParam().offset);
}

// Offsets follow -((WaveValue × depth >> 5) & ~3), the formula the vibrato tick test spells out,
// with positive phases giving negative offsets. Phase 16, depth 15: 255 × 15 = 3825, >> 5 gives
// 119, & ~3 gives 116. Phase 4, depth 8: 97 × 8 >> 5 = 24. A negative phase gives the same size
// with the other sign.
INSTANTIATE_TEST_SUITE_P(Waveforms, VibratoOffsetTest,
                         testing::Values(VibratoCase{.waveform = 0, .phase = 16, .depth = 15, .offset = -116},
                                         VibratoCase{.waveform = 0, .phase = -16, .depth = 15, .offset = 116},
                                         VibratoCase{.waveform = 0, .phase = 0, .depth = 15, .offset = 0},
                                         VibratoCase{.waveform = 0, .phase = 4, .depth = 8, .offset = -24},
                                         VibratoCase{.waveform = 1, .phase = 31, .depth = 8, .offset = -60},
                                         VibratoCase{.waveform = 1, .phase = -32, .depth = 8, .offset = 60},
                                         VibratoCase{.waveform = 2, .phase = 3, .depth = 4, .offset = -28},
                                         VibratoCase{.waveform = 3, .phase = -3, .depth = 4, .offset = 28},
                                         // bit 2 only keeps the phase across notes
                                         VibratoCase{.waveform = 4, .phase = 16, .depth = 15, .offset = -116}));

TEST(WaveValueTest, SineOverAQuarterTurn) {
  std::vector<int32_t> values;
  // Phases 0 to 16 cover a quarter of the sine, rising from 0 to 255.
  for (int32_t phase = 0; phase <= 16; ++phase) values.push_back(WaveValue(0, phase));
  EXPECT_EQ(values, (std::vector<int32_t>{0, 25, 49, 74, 97, 120, 142, 162, 181, 197, 212, 225, 236, 244, 251,
                                          254, 255}));
  // WaveValue returns a magnitude: phase -8 gives the same 181 as phase 8, and -32 gives 0. The
  // caller chooses the sign.
  EXPECT_EQ(WaveValue(0, -8), 181);
  EXPECT_EQ(WaveValue(0, -32), 0);
}

// Tick 1 repeats tick 0's offset; the advanced phase shows from tick 2 on.
TEST_F(EffectFixture, VibratoAdvancesOnlyOnLaterTicks) {
  // Speed 4, depth 15. Ticks 0 and 1 both read phase 0 and give 0. Tick 2 reads phase 4 (97 × 15
  // >> 5 = 45, & ~3 = 44) and tick 3 reads phase 8 (181 × 15 >> 5 = 84).
  std::vector<int32_t> offsets;
  song.tick = 0;
  EffectRow(song, channel, Effect(kVibrato, 0x4F), instrument, sample);
  offsets.push_back(channel.period_offset);
  for (song.tick = 1; song.tick < 4; ++song.tick) {
    EffectTick(song, channel, Effect(kVibrato, 0x4F), sample);
    offsets.push_back(channel.period_offset);
  }
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, 0, -((97 * 15 >> 5) & ~3), -((181 * 15 >> 5) & ~3)}));
}

TEST_F(EffectFixture, VibratoPhaseWrapsIntoTheNegativeHalf) {
  // 30 + 5 = 35 runs past 31 and comes back as 35 - 64 = -29, keeping the phase within 64 steps
  // from -32.
  channel.vibrato_pos = 30;
  channel.vibrato_speed = 5;
  AdvanceVibrato(channel);
  EXPECT_EQ(channel.vibrato_pos, 30 + 5 - 64);
}

// On positive phases the tremolo lifts the volume, but never above 64.
TEST_F(EffectFixture, TremoloPeaksAt64) {
  // Phase 16 with depth 15 gives 255 × 15 >> 6 = 59, but the offset is cut to 64 - 60 = 4; the
  // stored volume stays 60.
  channel.volume = 60;
  channel.tremolo_pos = 16;
  EffectRow(song, channel, Effect(kTremolo, 0x0F), instrument, sample);
  song.tick = 1;
  EffectTick(song, channel, Effect(kTremolo, 0x0F), sample);
  EXPECT_EQ(channel.volume_offset, 4);
  EXPECT_EQ(channel.volume, 60);
}

TEST_F(EffectFixture, TremoloOnNegativePhasesStopsAtSilence) {
  channel.volume = 10;
  channel.tremolo_pos = -16;
  channel.tremolo_depth = 15;
  // At volume 10 the full -59 would go below silence, so the offset stops at -10. At volume 60 it
  // is the whole -59.
  Tremolo(channel);
  EXPECT_EQ(channel.volume_offset, -10);
  channel.volume = 60;
  channel.tremolo_pos = -16;
  Tremolo(channel);
  EXPECT_EQ(channel.volume_offset, -(255 * 15 >> 6));
}

// T21 counts on later ticks only: 3 sounding, 2 silent, 3 sounding. A T13
// given during the sounding phase lengthens only the silent phase after it.
TEST_F(EffectFixture, TremorAlternatesSoundingAndSilentTicks) {
  // Records after each tick whether the tremor leaves the channel sounding. Tick 0 runs EffectRow
  // and is not counted.
  std::vector<bool> sounding;
  auto play = [&](const NoteCell& cell, int ticks) {
    song.tick = 0;
    EffectRow(song, channel, cell, instrument, sample);
    sounding.push_back(!channel.tremor_silent);
    for (song.tick = 1; song.tick < ticks; ++song.tick) {
      EffectTick(song, channel, cell, sample);
      sounding.push_back(!channel.tremor_silent);
    }
  };
  play(Effect(kTremor, 0x21), 9);
  EXPECT_EQ(sounding, (std::vector<bool>{true, true, true, true, false, false, true, true, true}));
  sounding.clear();
  // Resets the tremor count so the next sequence starts from a fresh sounding phase.
  channel.tremor_counter = 0;
  // Two ticks of T21 use up one counted sounding tick. The T13 row then finishes T21's three
  // sounding ticks on its own ticks 1 and 2 and goes silent from tick 3, following its y of 3.
  play(Effect(kTremor, 0x21), 2);
  play(Effect(kTremor, 0x13), 6);
  EXPECT_EQ(sounding, (std::vector<bool>{true, true, true, true, true, false, false, false}));
}

struct RetriggerCase {
  uint8_t mode;
  int32_t volume;
};

class RetriggerVolumeTest : public testing::TestWithParam<RetriggerCase> {};

TEST_P(RetriggerVolumeTest, ChangesTheVolumeByMode) {
  EXPECT_EQ(RetriggerVolume(GetParam().mode, 30), GetParam().volume);
}

// From volume 30: modes 1 to 5 subtract 1, 2, 4, 8 and 16; mode 6 takes two thirds (20) and mode 7
// half (15); modes 0 and 8 leave it; modes 9 to 13 add 1, 2, 4, 8 and 16; mode 14 takes three
// halves (45) and mode 15 doubles it (60).
INSTANTIATE_TEST_SUITE_P(Modes, RetriggerVolumeTest,
                         testing::Values(RetriggerCase{.mode = 0, .volume = 30}, RetriggerCase{.mode = 1, .volume = 29},
                                         RetriggerCase{.mode = 2, .volume = 28}, RetriggerCase{.mode = 3, .volume = 26},
                                         RetriggerCase{.mode = 4, .volume = 22}, RetriggerCase{.mode = 5, .volume = 14},
                                         RetriggerCase{.mode = 6, .volume = 20}, RetriggerCase{.mode = 7, .volume = 15},
                                         RetriggerCase{.mode = 8, .volume = 30}, RetriggerCase{.mode = 9, .volume = 31},
                                         RetriggerCase{.mode = 10, .volume = 32}, RetriggerCase{.mode = 11, .volume = 34},
                                         RetriggerCase{.mode = 12, .volume = 38}, RetriggerCase{.mode = 13, .volume = 46},
                                         RetriggerCase{.mode = 14, .volume = 45}, RetriggerCase{.mode = 15, .volume = 60}));

TEST_F(EffectFixture, MultiRetriggerRestartsEveryIntervalAndLimitsTheVolume) {
  channel.volume = 50;
  std::vector<int32_t> restarts;
  const NoteCell cell = Effect(kMultiRetrigger, 0xD2);  // +16 every 2 ticks
  // Tick 0 stores the retrigger. Restarts land on later ticks 2 and 4 only, and 50 + 16 = 66 is
  // held at 64, where it stays after the second step.
  EffectRow(song, channel, cell, instrument, sample);
  for (song.tick = 1; song.tick < 6; ++song.tick) {
    channel.update_flags = 0;
    EffectTick(song, channel, cell, sample);
    if (channel.update_flags & kUpdateStartNote) restarts.push_back(song.tick);
  }
  EXPECT_EQ(restarts, (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(channel.volume, 64);
}

TEST_F(EffectFixture, MultiRetriggerModeEightRestartsWithinLimitsWithoutChange) {
  channel.volume = 80;  // after a C50
  // E81 on tick 0 stores the parameter, and tick 1's E00 reuses it. Mode 8 adds nothing, yet the
  // restart on tick 1 (interval 1) still brings 80 into range as 64.
  EffectRow(song, channel, Effect(kMultiRetrigger, 0x81), instrument, sample);
  song.tick = 1;
  channel.update_flags = 0;
  EffectTick(song, channel, Effect(kMultiRetrigger, 0x00), sample);
  EXPECT_EQ(channel.volume, 64);
  EXPECT_TRUE(channel.update_flags & kUpdateStartNote);
}

struct SampleOffsetCase {
  uint8_t initial_flags = 0;  // kUpdateStartNote when the row has a note
  uint8_t volume = 0;         // the volume column byte
  uint8_t parameter = 0;
  // Flags that must be set after EffectRow, and flags that must be clear.
  uint8_t flags_set = 0;
  uint8_t flags_clear = 0;
  // Expected voice start_offset and channel offset_memory.
  uint32_t start_offset = 0;
  int32_t memory = 0;
};

// Runs on the EffectFixture's 1000-value sample.
class SampleOffsetTest : public EffectFixture, public testing::WithParamInterface<SampleOffsetCase> {};

// An offset inside the sample waits in the voice for the row's note; a note told
// to start at or past its end starts silent; without a note the offset is only
// remembered, and beside a volume column portamento not even that.
TEST_P(SampleOffsetTest, StartsInsideCutsOrWaits) {
  const SampleOffsetCase& c = GetParam();
  channel.update_flags = c.initial_flags;
  NoteCell cell = Effect(kSampleOffset, c.parameter);
  cell.volume = c.volume;
  EffectRow(song, channel, cell, instrument, sample);
  EXPECT_EQ(channel.update_flags & c.flags_set, c.flags_set);
  EXPECT_EQ(channel.update_flags & c.flags_clear, 0);
  EXPECT_EQ(channel.voice->start_offset, c.start_offset);
  EXPECT_EQ(channel.offset_memory, c.memory);
}

// 0x03 gives 768 < 1000 and starts inside the sample. 0x04 and 0x20 give 1024 and 8192, past the
// end, so kUpdateCutNote joins the start and the voice offset stays 0. Without kUpdateStartNote
// nothing starts or cuts, but the parameter is remembered. With column byte 0xF1 (volume column
// portamento) not even the memory changes.
INSTANTIATE_TEST_SUITE_P(Offsets, SampleOffsetTest,
                         testing::Values(SampleOffsetCase{.initial_flags = kUpdateStartNote, .parameter = 0x03, .flags_set = kUpdateStartNote, .flags_clear = kUpdateCutNote, .start_offset = 768, .memory = 0x03},
                                         SampleOffsetCase{.initial_flags = kUpdateStartNote, .parameter = 0x04, .flags_set = kUpdateStartNote | kUpdateCutNote, .start_offset = 0, .memory = 0x04},
                                         SampleOffsetCase{.initial_flags = kUpdateStartNote, .parameter = 0x20, .flags_set = kUpdateStartNote | kUpdateCutNote, .start_offset = 0, .memory = 0x20},
                                         SampleOffsetCase{.initial_flags = 0, .parameter = 0x03, .flags_clear = kUpdateStartNote | kUpdateCutNote, .start_offset = 0, .memory = 0x03},
                                         SampleOffsetCase{.initial_flags = 0, .parameter = 0x04, .flags_clear = kUpdateStartNote | kUpdateCutNote, .start_offset = 0, .memory = 0x04},
                                         SampleOffsetCase{.initial_flags = 0, .volume = 0xF1, .parameter = 0x03, .flags_clear = kUpdateStartNote | kUpdateCutNote, .start_offset = 0, .memory = 0}));

TEST_F(EffectFixture, SampleOffsetZeroReusesTheLastOffset) {
  // A row without a note only stores 0x02. The next row, with a note and 900, reuses it as 2 × 256
  // = 512.
  EffectRow(song, channel, Effect(kSampleOffset, 0x02), instrument, sample);
  channel.update_flags = kUpdateStartNote;
  EffectRow(song, channel, Effect(kSampleOffset, 0x00), instrument, sample);
  EXPECT_EQ(channel.voice->start_offset, 512u);
}

// E5y tunes its row's note as the sequencer starts it; the song's sample keeps its own finetune.
TEST_F(EffectFixture, SetFinetuneLeavesTheSampleAlone) {
  // E5F runs on a row with no note, so the period stays 4608, and the sample's finetune of -40
  // must not be overwritten.
  sample.finetune = -40;
  PlayRow(Extended(0x5, 0xF));
  EXPECT_EQ(sample.finetune, -40);
  EXPECT_EQ(channel.period, 4608);
}

TEST_F(EffectFixture, NoteCutSilencesFromItsTick) {
  // EC3 zeroes the volume from tick 3; EC0 zeroes it on tick 0 itself.
  EXPECT_EQ(PlayRow(Extended(0xC, 3)), (std::vector<int32_t>{32, 32, 32, 0, 0, 0}));
  channel.volume = 32;
  EXPECT_EQ(PlayRow(Extended(0xC, 0)), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
}

TEST_F(EffectFixture, RetriggerRestartsOnMultiplesWithinTheRow) {
  std::vector<int32_t> restarts;
  // E93 restarts on later ticks that are multiples of 3; at speed 6 only tick 3 falls before the
  // row ends. EffectRow is not called, so tick 0 plays no part here.
  const NoteCell cell = Extended(0x9, 3);
  for (song.tick = 1; song.tick < 6; ++song.tick) {
    channel.update_flags = 0;
    EffectTick(song, channel, cell, sample);
    if (channel.update_flags & kUpdateStartNote) restarts.push_back(song.tick);
  }
  EXPECT_EQ(restarts, (std::vector<int32_t>{3}));
}

struct FineCase {
  NoteCell cell;
  int32_t period;
  int32_t volume;
  int32_t panning;
};

class FineCommandTest : public EffectFixture, public testing::WithParamInterface<FineCase> {};

// Tick-0 commands change the channel once and do nothing on later ticks.
TEST_P(FineCommandTest, ActsOnTickZeroOnly) {
  // PlayRow runs all six ticks, so a command that also acted on later ticks would show several
  // steps instead of one.
  PlayRow(GetParam().cell);
  EXPECT_EQ(channel.period, GetParam().period);
  EXPECT_EQ(channel.volume, GetParam().volume);
  EXPECT_EQ(channel.panning, GetParam().panning);
}

// E1x and E2x move the period once by 4 × x (12 for x = 3). EAx and EBx move the volume by x. E8x
// sets panning to 16 × x (48). X1x and X2x move the period by x alone, while X35 and the unknown
// commands change nothing. 8xx sets the panning to its parameter.
INSTANTIATE_TEST_SUITE_P(
    Commands, FineCommandTest,
    testing::Values(FineCase{.cell = Extended(0x1, 3), .period = 4608 - 12, .volume = 32, .panning = 128},
                    FineCase{.cell = Extended(0x2, 3), .period = 4608 + 12, .volume = 32, .panning = 128},
                    FineCase{.cell = Extended(0xA, 5), .period = 4608, .volume = 37, .panning = 128},
                    FineCase{.cell = Extended(0xB, 5), .period = 4608, .volume = 27, .panning = 128},
                    FineCase{.cell = Extended(0x8, 3), .period = 4608, .volume = 32, .panning = 48},
                    FineCase{.cell = Effect(kExtraFinePortamento, 0x15), .period = 4608 - 5, .volume = 32, .panning = 128},
                    FineCase{.cell = Effect(kExtraFinePortamento, 0x25), .period = 4608 + 5, .volume = 32, .panning = 128},
                    FineCase{.cell = Effect(kExtraFinePortamento, 0x35), .period = 4608, .volume = 32, .panning = 128},
                    FineCase{.cell = Effect(kSetPanning, 0x40), .period = 4608, .volume = 32, .panning = 0x40},
                    // commands the player does not know change nothing
                    FineCase{.cell = Effect(0x12, 0xFF), .period = 4608, .volume = 32, .panning = 128},
                    FineCase{.cell = Effect(0x23, 0xFF), .period = 4608, .volume = 32, .panning = 128},
                    FineCase{.cell = Effect(0xFF, 0xFF), .period = 4608, .volume = 32, .panning = 128}));

TEST_F(EffectFixture, FineVolumeSlidesRememberApart) {
  std::vector<int32_t> volumes;
  // EA6 lifts the volume to 38. EB0 has no memory of its own, so nothing moves. EB2 drops it to
  // 36. EA0 reuses 6 (42) and EB0 reuses 2 (40), showing that the two memories stay apart.
  for (const uint8_t parameter : {0xA6, 0xB0, 0xB2, 0xA0, 0xB0}) {
    PlayRow(Extended(parameter >> 4, parameter & 0x0F));
    volumes.push_back(channel.volume);
  }
  EXPECT_EQ(volumes, (std::vector<int32_t>{38, 38, 36, 42, 40}));
}

TEST_F(EffectFixture, PanningSlideStopsAtTheEdges) {
  // Pxy slides right by x and left by y on each later tick. F0 would add 75 but clamps at 255. P00
  // then reuses F0 from 6 (81), P04 takes off 20, and from 3 the reused 04 clamps at 0.
  channel.panning = 250;
  PlayRow(Effect(kPanningSlide, 0xF0));
  EXPECT_EQ(channel.panning, 255);
  channel.panning = 6;
  PlayRow(Effect(kPanningSlide, 0x00));
  EXPECT_EQ(channel.panning, 6 + 5 * 15);  // the memory still slides right
  PlayRow(Effect(kPanningSlide, 0x04));
  EXPECT_EQ(channel.panning, 6 + 5 * 15 - 5 * 4);
  channel.panning = 3;
  PlayRow(Effect(kPanningSlide, 0x00));
  EXPECT_EQ(channel.panning, 0);
}

TEST_F(EffectFixture, GlobalVolumeIsLimitedTo64AndSlidesFromItsMemory) {
  // G70 is 112, clamped to 64. H03 on tick 0 only stores its value; tick 1's H00 reuses it and
  // lowers 64 by 3.
  PlayRow(Effect(kGlobalVolume, 0x70), 0);
  EXPECT_EQ(song.global_volume, 64);
  PlayRow(Effect(kGlobalVolumeSlide, 0x03), 0);
  song.tick = 1;
  EffectTick(song, channel, Effect(kGlobalVolumeSlide, 0x00), sample);
  EXPECT_EQ(song.global_volume, 61);
}

struct ColumnCase {
  uint8_t byte;
  std::vector<int32_t> volumes;  // after tick 0 and each later tick of a speed 6 row
};

class VolumeColumnTest : public EffectFixture, public testing::WithParamInterface<ColumnCase> {};

TEST_P(VolumeColumnTest, ChangesTheVolumePerTick) {
  // Starting at 40 lets moves in both directions show.
  channel.volume = 40;
  EXPECT_EQ(PlayRow(Column(GetParam().byte)), GetParam().volumes);
}

// Bytes below 0x10, and 0x51 to 0x5F, do nothing. 0x10 to 0x50 set the volume to byte - 0x10. 0x6x
// and 0x7x slide down or up by x on later ticks only (0x7F gives 55, then clamps at 64). 0x8x and
// 0x9x move down or up by x once, on tick 0.
INSTANTIATE_TEST_SUITE_P(Bytes, VolumeColumnTest,
                         testing::Values(ColumnCase{.byte = 0x05, .volumes = {40, 40, 40, 40, 40, 40}},
                                         ColumnCase{.byte = 0x10, .volumes = {0, 0, 0, 0, 0, 0}},
                                         ColumnCase{.byte = 0x50, .volumes = {64, 64, 64, 64, 64, 64}},
                                         ColumnCase{.byte = 0x55, .volumes = {40, 40, 40, 40, 40, 40}},
                                         // 0x65: down 5 on each tick after the first, 25 in all
                                         ColumnCase{.byte = 0x65, .volumes = {40, 35, 30, 25, 20, 15}},
                                         ColumnCase{.byte = 0x7F, .volumes = {40, 55, 64, 64, 64, 64}},
                                         ColumnCase{.byte = 0x83, .volumes = {37, 37, 37, 37, 37, 37}},
                                         ColumnCase{.byte = 0x93, .volumes = {43, 43, 43, 43, 43, 43}}));

TEST_F(EffectFixture, VolumeColumnPanningSlidesAreNotLimited) {
  // Unlike Pxy, these column slides are not clamped: 0xE4 adds six steps of 4 in a speed-6 row
  // (274), and 0xDF takes six steps of 15 (-74). 0xC3 then sets the panning to 3 × 16 = 48.
  channel.panning = 250;
  PlayRow(Column(0xE4));
  EXPECT_EQ(channel.panning, 250 + 6 * 4);
  channel.panning = 16;
  PlayRow(Column(0xDF));
  EXPECT_EQ(channel.panning, 16 - 6 * 15);
  PlayRow(Column(0xC3));
  EXPECT_EQ(channel.panning, 48);
}

TEST_F(EffectFixture, VolumeColumnPortamentoTakesSixteenTimesItsValue) {
  // 0xF2 sets porta_speed to 2 × 16 = 32, which moves the period 32 × 4 = 128 per later tick. Two
  // ticks take 4908 to 4652, still above the 4608 target.
  channel.period = 4608 + 300;
  PlayRow(WithNote(Column(0xF2)), 2);
  EXPECT_EQ(channel.porta_speed, 32);
  EXPECT_EQ(channel.period, 4608 + 300 - 2 * 128);
}

// At speed 6 the ticks left in the row, 5 down to 1, pick the low nibble, the
// high one, the note, and so on.
TEST_F(EffectFixture, ArpeggioCyclesThroughBaseAndBothSemitones) {
  std::vector<int32_t> offsets;
  // Ticks left in the row are 6 - tick. 5 % 3 = 2 picks the low nibble 7 (7 × 64 = 448), 4 % 3 = 1
  // picks the high nibble 4 (256), and 3 % 3 = 0 picks the note.
  for (song.tick = 1; song.tick < 6; ++song.tick) {
    channel.period_offset = 0;
    EffectTick(song, channel, Effect(kArpeggio, 0x47), sample);
    offsets.push_back(channel.period_offset);
  }
  EXPECT_EQ(offsets, (std::vector<int32_t>{7 * 64, 4 * 64, 0, 7 * 64, 4 * 64}));
}

TEST_F(EffectFixture, AmigaArpeggioRaisesThePitchByTheNoteDistance) {
  // With Amiga periods (flags 0) the offset is the step between note periods, 1615 - 1712 = -97.
  // It is negative because a smaller Amiga period is a higher pitch.
  song.flags = 0;
  channel.real_note = 48;
  song.tick = 1;
  EffectTick(song, channel, Effect(kArpeggio, 0x01), sample);  // tick 1 of 6 plays the low nibble
  EXPECT_EQ(channel.period_offset, 1615 - 1712);
}

}  // namespace
