// The row and tick machine: which row plays when, position commands, and what
// a row's cell does to its channel on tick 0 and the ticks after.
#include "player/sequencer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "player/channel_effects.h"
#include "sequencer_fixture.h"

namespace {

using fixture::Playback;
using fixture::SmallModule;
using Position = std::pair<int32_t, int32_t>;  // order position, row

XmCell Note(uint8_t note, uint8_t instrument = 0, uint8_t effect = 0, uint8_t parameter = 0, uint8_t volume = 0) {
  return {.note = note, .instrument = instrument, .volume = volume, .effect = effect, .parameter = parameter};
}
XmCell Command(uint8_t effect, uint8_t parameter) { return Note(0, 0, effect, parameter); }

constexpr uint8_t kCFour = 49;
constexpr uint8_t kKeyOffCell = 97;

// The (position, row) of every row start over `ticks` ticks.
std::vector<Position> RowStarts(Playback& play, int ticks) {
  std::vector<Position> starts;
  for (int i = 0; i < ticks; ++i) {
    if (play.Tick() == 0) starts.push_back({play.song->order_position, play.song->row});
  }
  return starts;
}

// Plays row starts until `count` rows have begun.
std::vector<Position> FirstRows(Playback& play, int count) {
  std::vector<Position> starts;
  while (int(starts.size()) < count) {
    if (play.Tick() == 0) starts.push_back({play.song->order_position, play.song->row});
  }
  return starts;
}

TEST(SequencerTest, RowsLastSpeedTicksAndFollowEachOther) {
  Playback play(SmallModule(1, {3}, 4));
  ASSERT_TRUE(play.song);
  EXPECT_EQ(RowStarts(play, 12), (std::vector<Position>{{0, 0}, {0, 1}, {0, 2}}));
}

// After the last row of a one-position song, row 0 of position 0 follows and
// speed and tempo stay as the song left them.
TEST(SequencerTest, SongWrapsToTheRestartPositionKeepingSpeedAndTempo) {
  XmModule module = SmallModule(1, {2});
  CellAt(module, 0, 1, 0) = Command(kSpeedOrTempo, 0x03);
  CellAt(module, 0, 0, 0) = Command(kSpeedOrTempo, 0x50);
  Playback play(module);
  EXPECT_EQ(FirstRows(play, 4), (std::vector<Position>{{0, 0}, {0, 1}, {0, 0}, {0, 1}}));
  EXPECT_EQ(play.song->speed, 3);
  EXPECT_EQ(play.song->bpm, 0x50);
}

TEST(SequencerTest, NaturalEndGoesToTheRestartPosition) {
  XmModule module = SmallModule(1, {1, 1, 1});
  module.restart_position = 1;
  Playback play(module);
  EXPECT_EQ(FirstRows(play, 6), (std::vector<Position>{{0, 0}, {1, 0}, {2, 0}, {1, 0}, {2, 0}, {1, 0}}));
}

// A restart position outside the song must not reach an order entry that names
// no pattern: play starts over at position 0.
TEST(SequencerTest, RestartPositionPastTheSongStartsOver) {
  XmModule module = SmallModule(1, {1, 1});
  Playback play(module);
  play.song->restart_position = 7;
  play.song->order_table[7] = 200;
  EXPECT_EQ(FirstRows(play, 4), (std::vector<Position>{{0, 0}, {1, 0}, {0, 0}, {1, 0}}));
}

struct JumpCase {
  std::vector<std::pair<int, XmCell>> cells;  // channel, cell on row 0 of position 0
  Position next;
};

class PositionCommandTest : public testing::TestWithParam<JumpCase> {};

// Position commands of one row, in channel order, choose the next row.
TEST_P(PositionCommandTest, ChooseTheNextRow) {
  XmModule module = SmallModule(4, {64, 64, 64, 64, 64, 64, 64});
  module.restart_position = 3;
  for (const auto& [channel, cell] : GetParam().cells) CellAt(module, 0, 0, channel) = cell;
  Playback play(module);
  EXPECT_EQ(FirstRows(play, 2)[1], GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PositionCommandTest,
    testing::Values(
        JumpCase{.cells = {{0, Command(kPositionJump, 5)}, {3, Command(kPatternBreak, 0x12)}}, .next = {5, 12}},
        JumpCase{.cells = {{0, Command(kPatternBreak, 0x12)}, {3, Command(kPositionJump, 5)}}, .next = {5, 0}},
        JumpCase{.cells = {{1, Command(kPatternBreak, 0x12)}, {2, Command(kPatternBreak, 0x30)}}, .next = {1, 30}},
        // 10 x 7 + 15 = 85 is past 63
        JumpCase{.cells = {{0, Command(kPatternBreak, 0x7F)}}, .next = {1, 0}},
        JumpCase{.cells = {{2, Command(kPositionJump, 7)}}, .next = {0, 0}},
        JumpCase{.cells = {{2, Command(kPositionJump, 200)}}, .next = {0, 0}},
        JumpCase{.cells = {{0, Command(kPositionJump, 6)}, {1, Command(kPatternBreak, 0x63)}}, .next = {6, 63}}));

TEST(SequencerTest, BreakOnTheLastPositionGoesToPositionZeroNotTheRestart) {
  XmModule module = SmallModule(1, {4, 4, 4});
  module.restart_position = 2;
  CellAt(module, 2, 0, 0) = Command(kPatternBreak, 0x02);
  Playback play(module);
  EXPECT_EQ(FirstRows(play, 10)[9], (Position{0, 2}));
}

// A break into a shorter pattern would read past its cells: the row counts as
// the pattern's end, so the next position begins.
TEST(SequencerTest, BreakPastTheEndOfTheNextPatternMovesOn) {
  XmModule module = SmallModule(1, {4, 16, 8});
  CellAt(module, 0, 0, 0) = Command(kPatternBreak, 0x40);
  Playback play(module);
  EXPECT_EQ(FirstRows(play, 3), (std::vector<Position>{{0, 0}, {2, 0}, {2, 1}}));
}

// E60 on row 4 and E62 on row 8: rows 4..8 play three times, then row 9.
TEST(SequencerTest, PatternLoopRepeatsItsRows) {
  XmModule module = SmallModule(2, {16}, 1);
  CellAt(module, 0, 4, 1) = Command(kExtended, 0x60);
  CellAt(module, 0, 8, 1) = Command(kExtended, 0x62);
  Playback play(module);
  std::vector<int32_t> rows;
  for (const Position& start : FirstRows(play, 19)) rows.push_back(start.second);
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 4, 5, 6, 7, 8, 4, 5, 6, 7, 8}));
  EXPECT_EQ(FirstRows(play, 1)[0].second, 9);
  EXPECT_EQ(play.channel(1).loop_count, 0);
}

// A loop start from another pattern can lie past this one's end.
TEST(SequencerTest, PatternLoopBackPastThePatternEndMovesOn) {
  XmModule module = SmallModule(1, {32, 8, 4}, 1);
  CellAt(module, 0, 20, 0) = Command(kExtended, 0x60);
  CellAt(module, 1, 2, 0) = Command(kExtended, 0x61);
  Playback play(module);
  const std::vector<Position> starts = FirstRows(play, 32 + 4);
  EXPECT_EQ(starts[32 + 2], (Position{1, 2}));
  EXPECT_EQ(starts[32 + 3], (Position{2, 0}));
}

// Speed 6 with EE2: 18 ticks on the row, a portamento slides on the 17 after tick 0.
TEST(SequencerTest, PatternDelayStretchesTheRowWithoutReadingItAgain) {
  XmModule module = SmallModule(2, {4});
  CellAt(module, 0, 0, 0) = Note(kCFour, 1, kPortamentoUp, 0x01);
  CellAt(module, 0, 0, 1) = Command(kExtended, 0xE2);
  Playback play(module);
  std::vector<int32_t> ticks;
  do {
    ticks.push_back(play.Tick());
  } while (play.song->tick != 0);
  EXPECT_EQ(ticks.size(), 18u);
  EXPECT_EQ(ticks.back(), 17);
  EXPECT_EQ(play.channel(0).period, 4608 - 17 * 4);
  EXPECT_EQ(play.Tick(), 0);
  EXPECT_EQ(play.song->row, 1);
}

TEST(SequencerTest, SpeedZeroStartsARowOnEveryTick) {
  XmModule module = SmallModule(1, {8});
  CellAt(module, 0, 0, 0) = Command(kSpeedOrTempo, 0x00);
  Playback play(module);
  EXPECT_EQ(RowStarts(play, 4), (std::vector<Position>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
}

struct TempoCase {
  uint8_t parameter;
  int32_t speed;
  int32_t bpm;
  int32_t frames_per_tick;
};

class SpeedOrTempoTest : public testing::TestWithParam<TempoCase> {};

TEST_P(SpeedOrTempoTest, SetsSpeedBelow32AndTempoFrom32) {
  XmModule module = SmallModule(1, {8});
  CellAt(module, 0, 0, 0) = Command(kSpeedOrTempo, GetParam().parameter);
  Playback play(module);
  play.Tick();
  EXPECT_EQ(play.song->speed, GetParam().speed);
  EXPECT_EQ(play.song->bpm, GetParam().bpm);
  EXPECT_EQ(play.song->frames_per_tick, GetParam().frames_per_tick);
}

INSTANTIATE_TEST_SUITE_P(Parameters, SpeedOrTempoTest,
                         testing::Values(TempoCase{.parameter = 0x1F, .speed = 31, .bpm = 125, .frames_per_tick = 882},
                                         TempoCase{.parameter = 0x20, .speed = 6, .bpm = 32, .frames_per_tick = 3445},
                                         TempoCase{.parameter = 0xFF, .speed = 6, .bpm = 255, .frames_per_tick = 432}));

TEST(SequencerTest, NewSpeedAlreadyGovernsItsOwnRow) {
  XmModule module = SmallModule(1, {8});
  CellAt(module, 0, 0, 0) = Command(kSpeedOrTempo, 0x02);
  Playback play(module);
  EXPECT_EQ(RowStarts(play, 6), (std::vector<Position>{{0, 0}, {0, 1}, {0, 2}}));
}

TEST(SequencerTest, NoteSetsPeriodAndStartsTheSample) {
  XmModule module = SmallModule(1, {4});
  CellAt(module, 0, 0, 0) = Note(kCFour, 1);
  Playback play(module);
  play.Tick();
  const MusicChannel& channel = play.channel(0);
  EXPECT_EQ(channel.note, 48);
  EXPECT_EQ(channel.instrument, 0);
  EXPECT_EQ(channel.period, 4608);
  EXPECT_EQ(channel.volume, 64);
  EXPECT_NE(channel.voice->sample, nullptr);
  EXPECT_EQ(channel.voice->step_fraction, 814485521u);
}

TEST(SequencerTest, RelativeNoteAndFinetuneShiftTheNotePeriod) {
  XmModule module = SmallModule(1, {4});
  module.instruments[0] = fixture::PlainInstrument(fixture::LoopedSquare(64, -12, -8));
  CellAt(module, 0, 0, 0) = Note(kCFour, 1);
  Playback play(module);
  play.Tick();
  EXPECT_EQ(play.channel(0).real_note, 36);
  EXPECT_EQ(play.channel(0).period, 4608 + 768 + 4);
}

TEST(SequencerTest, NoteWithoutAnyInstrumentYetIsSilent) {
  XmModule module = SmallModule(1, {4});
  CellAt(module, 0, 0, 0) = Note(kCFour);
  Playback play(module);
  play.Tick();
  EXPECT_EQ(play.channel(0).voice->volume, 0);
}

TEST(SequencerTest, InstrumentPastTheCountPlaysTheEmptyInstrumentSilently) {
  XmModule module = SmallModule(1, {4});
  CellAt(module, 0, 0, 0) = Note(kCFour, 9);
  Playback play(module);
  play.Tick();
  EXPECT_EQ(play.channel(0).volume, 0);
  EXPECT_EQ(play.channel(0).voice->sample, &EmptySample);
}

// Cell values 98..254 are not notes; they neither start nor change anything.
TEST(SequencerTest, NoteValuesPastTheNoteRangeAreNoNote) {
  XmModule module = SmallModule(1, {4});
  CellAt(module, 0, 0, 0) = Note(kCFour, 1);
  Playback play(module);
  play.song->patterns[0].cells[1].note = 120;
  play.Ticks(6);
  MixerVoice* voice = play.channel(0).voice;
  play.Tick();
  EXPECT_EQ(play.channel(0).note, 48);
  EXPECT_EQ(play.channel(0).voice, voice);
  EXPECT_EQ(play.channel(0).period, 4608);
}

// Only the first 32 channels of a wider row are played, each from its own column.
TEST(SequencerTest, ChannelsPast32AreIgnored) {
  XmModule module = SmallModule(32, {2});
  Playback play(module);
  Song& song = *play.song;
  constexpr int kWide = 40;
  delete[] song.patterns[0].cells;
  song.patterns[0].cells = new NoteCell[2 * kWide]{};
  song.channel_count = kWide;
  song.patterns[0].cells[31] = NoteCell{.note = kCFour, .instrument = 1, .volume = 0, .effect = 0, .parameter = 0};
  song.patterns[0].cells[kWide + 31] = NoteCell{.note = kCFour + 12, .instrument = 0, .volume = 0, .effect = 0, .parameter = 0};
  play.Ticks(7);
  EXPECT_EQ(play.channel(31).note, 60);
  song.channel_count = 32;  // the cells were allocated for a wider song; free them as that
}

// Key-off (a key-off note or K00) on an instrument without a volume envelope
// silences it on tick 0, through the channel volume.
TEST(SequencerTest, KeyOffWithoutVolumeEnvelopeSilencesAtOnce) {
  for (const XmCell& off : {Note(kKeyOffCell), Command(kKeyOff, 0x00)}) {
    XmModule module = SmallModule(1, {4});
    CellAt(module, 0, 0, 0) = Note(kCFour, 1);
    CellAt(module, 0, 1, 0) = off;
    Playback play(module);
    play.Ticks(7);
    EXPECT_EQ(play.channel(0).key_released, 1);
    EXPECT_EQ(play.channel(0).volume, 0);
    EXPECT_EQ(play.channel(0).voice->volume, 0);
  }
}

// With an envelope, key-off releases the sustain and starts the fade-out on the same tick.
TEST(SequencerTest, KeyOffReleasesSustainAndStartsFadeout) {
  XmModule module = SmallModule(1, {4});
  XmInstrument& instrument = module.instruments[0];
  instrument.volume_envelope = {.points = {{0, 64}, {2, 48}, {6, 0}}, .sustain_point = 1, .loop_start_point = 0,
                                .loop_end_point = 0, .flags = kEnvelopeOn | kEnvelopeSustain};
  instrument.fadeout = 100;  // 200 per tick once loaded
  CellAt(module, 0, 0, 0) = Note(kCFour, 1);
  CellAt(module, 0, 1, 0) = Note(kKeyOffCell);
  Playback play(module);
  play.Ticks(6);
  EXPECT_EQ(play.channel(0).vol_env_out, 48);
  EXPECT_EQ(play.channel(0).fadeout_volume, 65536);
  play.Tick();
  EXPECT_EQ(play.channel(0).fadeout_volume, 65536 - 200);
  EXPECT_EQ(play.channel(0).vol_env_out, 48);
  play.Tick();
  EXPECT_EQ(play.channel(0).vol_env_out, 36);
  EXPECT_EQ(play.channel(0).fadeout_volume, 65536 - 400);
}

// 3xx with a note and an instrument restarts the instrument's volume and
// envelopes, but keeps note, period and the playing sample.
TEST(SequencerTest, PortamentoNoteWithInstrumentRestartsEnvelopesNotTheSample) {
  XmModule module = SmallModule(1, {4});
  module.instruments[0].volume_envelope = {.points = {{0, 64}, {4, 0}}, .sustain_point = 0, .loop_start_point = 0,
                                           .loop_end_point = 0, .flags = kEnvelopeOn};
  CellAt(module, 0, 0, 0) = Note(kCFour, 1, kSetVolume, 0x20);
  CellAt(module, 0, 1, 0) = Note(kCFour + 2, 1, kTonePortamento, 0x04);
  Playback play(module);
  play.Ticks(6);
  EXPECT_EQ(play.channel(0).vol_env_out, 0);
  MixerVoice* voice = play.channel(0).voice;
  const uint32_t position = voice->position;
  play.Tick();
  const MusicChannel& channel = play.channel(0);
  EXPECT_EQ(channel.voice, voice);
  EXPECT_EQ(voice->position, position);
  EXPECT_EQ(channel.note, 48);
  EXPECT_EQ(channel.period, 4608);
  EXPECT_EQ(channel.porta_target, 4608 - 128);
  EXPECT_EQ(channel.volume, 64);
  EXPECT_EQ(channel.vol_env_out, 64);
  play.Tick();
  EXPECT_EQ(play.channel(0).period, 4608 - 16);
}

TEST(SequencerTest, TremoloOffsetStaysInTheVolumeOnTheNextRow) {
  XmModule module = SmallModule(1, {4}, 3);
  CellAt(module, 0, 0, 0) = Note(kCFour, 1, kTremolo, 0x8F, 0x30);
  Playback play(module);
  play.Ticks(3);
  const int32_t offset = play.channel(0).volume_offset;
  ASSERT_NE(offset, 0);
  play.Tick();
  EXPECT_EQ(play.channel(0).volume, 32 + offset);
}

TEST(SequencerTest, TremoloContinuingOnTheNextRowKeepsTheVolume) {
  XmModule module = SmallModule(1, {4}, 3);
  CellAt(module, 0, 0, 0) = Note(kCFour, 1, kTremolo, 0x8F, 0x30);
  CellAt(module, 0, 1, 0) = Command(kTremolo, 0x00);
  Playback play(module);
  play.Ticks(4);
  EXPECT_EQ(play.channel(0).volume, 32);
}

// ED3 at speed 6 starts the note on tick 3; without an instrument number the channel keeps its volume.
TEST(SequencerTest, NoteDelayStartsTheNoteOnItsTick) {
  XmModule module = SmallModule(1, {4});
  module.instruments[0] = fixture::PlainInstrument(fixture::LoopedSquare(40));
  CellAt(module, 0, 0, 0) = Note(kCFour, 1, kSetVolume, 0x10);
  CellAt(module, 0, 1, 0) = Note(kCFour + 12, 0, kExtended, 0xD3);
  Playback play(module);
  play.Ticks(6);
  MixerVoice* first_voice = play.channel(0).voice;
  std::vector<int32_t> periods;
  std::vector<MixerVoice*> voices;
  for (int tick = 0; tick < 6; ++tick) {
    play.Tick();
    periods.push_back(play.channel(0).period);
    voices.push_back(play.channel(0).voice);
  }
  EXPECT_EQ(periods, (std::vector<int32_t>{4608, 4608, 4608, 3840, 3840, 3840}));
  EXPECT_EQ(voices[2], first_voice);
  EXPECT_NE(voices[3], first_voice);
  EXPECT_EQ(play.channel(0).volume, 16);
}

TEST(SequencerTest, NoteDelayZeroPlaysTheNoteAtOnce) {
  XmModule module = SmallModule(1, {4});
  CellAt(module, 0, 0, 0) = Note(kCFour, 1);
  CellAt(module, 0, 1, 0) = Note(kCFour + 12, 1, kExtended, 0xD0);
  Playback play(module);
  play.Ticks(6);
  MixerVoice* voice = play.channel(0).voice;
  play.Tick();
  EXPECT_NE(play.channel(0).voice, voice);
  EXPECT_EQ(play.channel(0).period, 3840);
}

// E93 at speed 6 restarts on tick 3 only: ticks 0 and 6 belong to other rows.
TEST(SequencerTest, RetriggerRestartsOnlyWithinItsRow) {
  XmModule module = SmallModule(1, {4});
  CellAt(module, 0, 0, 0) = Note(kCFour, 1, kExtended, 0x93);
  Playback play(module);
  std::vector<int32_t> switches;
  MixerVoice* voice = nullptr;
  for (int tick = 0; tick < 12; ++tick) {
    play.Tick();
    if (play.channel(0).voice != voice) switches.push_back(tick);
    voice = play.channel(0).voice;
  }
  EXPECT_EQ(switches, (std::vector<int32_t>{0, 3}));
}

TEST(SequencerTest, NoteCutSilencesTheVoiceFromItsTick) {
  XmModule module = SmallModule(1, {4});
  CellAt(module, 0, 0, 0) = Note(kCFour, 1, kExtended, 0xC3);
  Playback play(module);
  std::vector<int32_t> volumes;
  for (int tick = 0; tick < 6; ++tick) {
    play.Tick();
    volumes.push_back(play.channel(0).voice->volume);
  }
  EXPECT_EQ(volumes, (std::vector<int32_t>{127, 127, 127, 0, 0, 0}));
}

// Without a note the offset is only remembered: the next note starts at 0, and
// one with 900 at the remembered offset.
TEST(SequencerTest, SampleOffsetWithoutANoteIsOnlyRemembered) {
  XmModule module = SmallModule(1, {4}, 1);
  module.instruments[0].samples[0].data.resize(4096, 100);
  module.instruments[0].samples[0].loop_length = 4096;
  CellAt(module, 0, 0, 0) = Command(kSampleOffset, 0x04);
  CellAt(module, 0, 1, 0) = Note(kCFour, 1);
  CellAt(module, 0, 2, 0) = Note(kCFour, 1, kSampleOffset, 0x00);
  Playback play(module);
  play.Ticks(2);
  EXPECT_EQ(play.channel(0).voice->position, 0u);
  play.Tick();
  EXPECT_EQ(play.channel(0).voice->position, 1024u);
}

// The note told to start past its sample's end is silent; the one that sounded
// before it is handed over to the twin voice and fades as for any new note.
TEST(SequencerTest, SampleOffsetPastTheEndStartsTheNoteSilent) {
  XmModule module = SmallModule(1, {4}, 1);
  CellAt(module, 0, 0, 0) = Note(kCFour, 1);
  CellAt(module, 0, 2, 0) = Note(kCFour, 1, kSampleOffset, 0x01);  // 256 >= 64 values
  Playback play(module);
  play.Ticks(2);
  MixerVoice* old_voice = play.channel(0).voice;
  ASSERT_NE(old_voice->sample, nullptr);
  play.Tick();
  EXPECT_NE(play.channel(0).voice, old_voice);
  EXPECT_EQ(play.channel(0).voice->sample, nullptr);
  EXPECT_EQ(old_voice->volume, 0);
}

// E5F tunes its own row's note 7/8 of a semitone up (finetune 112); later notes
// of the sample, on any channel, play its own finetune again.
TEST(SequencerTest, SetFinetuneTunesOnlyItsRowsNote) {
  XmModule module = SmallModule(2, {4}, 1);
  CellAt(module, 0, 0, 0) = Note(kCFour, 1, kExtended, 0x5F);
  CellAt(module, 0, 1, 1) = Note(kCFour, 1);
  CellAt(module, 0, 2, 0) = Note(kCFour, 1, kExtended, 0x50);
  Playback play(module);
  play.Tick();
  EXPECT_EQ(play.channel(0).period, 4608 - 56);
  play.Tick();
  EXPECT_EQ(play.channel(1).period, 4608);
  play.Tick();
  EXPECT_EQ(play.channel(0).period, 4608 + 64);
  EXPECT_EQ(play.song->instruments[0].samples[0]->finetune, 0);
}

TEST(SequencerTest, AmigaSongUsesAmigaPeriods) {
  XmModule module = SmallModule(1, {4});
  module.linear_periods = false;
  CellAt(module, 0, 0, 0) = Note(kCFour, 1);
  Playback play(module);
  play.Tick();
  EXPECT_EQ(play.channel(0).period, 1712);
}

// A volume column slide leaves the row's first tick alone, like the effect column's.
TEST(SequencerTest, VolumeColumnSlideRunsOnTheRowsLaterTicks) {
  XmModule module = SmallModule(1, {4});
  CellAt(module, 0, 0, 0) = Note(kCFour, 1, 0, 0, 0x65);
  Playback play(module);
  std::vector<int32_t> volumes;
  for (int tick = 0; tick < 6; ++tick) {
    play.Tick();
    volumes.push_back(play.channel(0).volume);
  }
  EXPECT_EQ(volumes, (std::vector<int32_t>{64, 59, 54, 49, 44, 39}));
}

// The voice volume of a channel on each of `ticks` ticks.
std::vector<int32_t> VoiceVolumes(Playback& play, int channel, int ticks) {
  std::vector<int32_t> volumes;
  for (int tick = 0; tick < ticks; ++tick) {
    play.Tick();
    volumes.push_back(play.channel(channel).voice->volume);
  }
  return volumes;
}

// T21 at speed 6 counts from the row's second tick: three ticks on, then the fifth and sixth off.
TEST(SequencerTest, TremorSilencesTheFifthAndSixthTicks) {
  XmModule module = SmallModule(1, {4});
  CellAt(module, 0, 0, 0) = Note(kCFour, 1, kTremor, 0x21);
  Playback play(module);
  EXPECT_EQ(VoiceVolumes(play, 0, 6), (std::vector<int32_t>{127, 127, 127, 127, 0, 0}));
}

TEST(SequencerTest, MultiRetriggerModeZeroOnlyRestarts) {
  XmModule module = SmallModule(1, {4});
  CellAt(module, 0, 0, 0) = Note(kCFour, 1, kMultiRetrigger, 0x02);
  Playback play(module);
  std::vector<int32_t> switches;
  MixerVoice* voice = nullptr;
  for (int tick = 0; tick < 6; ++tick) {
    play.Tick();
    if (play.channel(0).voice != voice) switches.push_back(tick);
    voice = play.channel(0).voice;
    EXPECT_EQ(play.channel(0).volume, 64);
  }
  EXPECT_EQ(switches, (std::vector<int32_t>{0, 2, 4}));
}

// A global volume change reaches every channel on its own tick, those before
// the channel that made it as well as those after.
TEST(SequencerTest, GlobalVolumeReachesEveryChannelOnItsTick) {
  XmModule module = SmallModule(3, {4}, 3);
  CellAt(module, 0, 0, 0) = Note(kCFour, 1);
  CellAt(module, 0, 0, 2) = Note(kCFour, 1);
  CellAt(module, 0, 1, 1) = Command(kGlobalVolume, 0x20);
  Playback play(module);
  play.Ticks(3);
  std::vector<int32_t> lower;
  std::vector<int32_t> higher;
  for (int tick = 0; tick < 4; ++tick) {
    play.Tick();
    lower.push_back(play.channel(0).voice->volume);
    higher.push_back(play.channel(2).voice->volume);
  }
  EXPECT_EQ(lower, (std::vector<int32_t>{63, 63, 63, 63}));
  EXPECT_EQ(higher, (std::vector<int32_t>{63, 63, 63, 63}));
}

TEST(SequencerTest, ResetPlaybackPutsEachChannelOnItsOwnVoice) {
  Playback play(SmallModule(3, {4}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(play.channel(i).voice, &play.player->voices[i]);
  EXPECT_EQ(play.player->voices[40].index, 40);
  EXPECT_EQ(play.player->voices[40].step, 1u);
  EXPECT_EQ(play.song->next_row, -1);
  EXPECT_EQ(play.song->frames_per_tick, 882);
}

}  // namespace
