// Per-tick traces of small modules written with the XM writer: each test opens
// with the behaviour it pins down and compares the trace with rows worked out
// from the player's rules.
#include "player/sequencer_trace.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "player/channel_effects.h"
#include "sequencer_fixture.h"

namespace {

using fixture::Playback;
using fixture::SmallModule;

// The columns a test looks at; the rest of a trace row is left out.
struct Seen {
  int32_t row;
  int32_t tick;
  int32_t period;
  int32_t period_offset;
  int32_t volume;
  int32_t vol_env_out;
  int32_t fadeout_volume;
  int32_t voice;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
  *out << "{row " << s.row << " tick " << s.tick << " period " << s.period << " poff " << s.period_offset
       << " vol " << s.volume << " venv " << s.vol_env_out << " fade " << s.fadeout_volume << " voice " << s.voice
       << "}";
}

std::vector<Seen> TraceChannel(Playback& play, int channel, int ticks) {
  std::vector<Seen> seen;
  for (int i = 0; i < ticks; ++i) {
    const TraceRow r = TraceTick(*play.song, *play.player).at(channel);
    seen.push_back({.row = r.row, .tick = r.tick, .period = r.period, .period_offset = r.period_offset,
                    .volume = r.volume, .vol_env_out = r.vol_env_out, .fadeout_volume = r.fadeout_volume,
                    .voice = r.voice});
  }
  return seen;
}

XmCell Cell(uint8_t note, uint8_t instrument, uint8_t effect = 0, uint8_t parameter = 0, uint8_t volume = 0) {
  return {.note = note, .instrument = instrument, .volume = volume, .effect = effect, .parameter = parameter};
}

constexpr uint8_t kCFour = 49;
constexpr int32_t kCFourPeriod = 4608;
constexpr int32_t kFull = 65536;

// A note's volume follows the envelope 0:64, 10:0 tick by tick across rows,
// at a steady C-4, on the channel's own voice.
TEST(TraceTest, VolumeEnvelopeFallsAcrossRows) {
  XmModule module = SmallModule(1, {4}, 3);
  module.instruments[0].volume_envelope = {.points = {{0, 64}, {10, 0}}, .sustain_point = 0,
                                           .loop_start_point = 0, .loop_end_point = 0, .flags = kEnvelopeOn};
  CellAt(module, 0, 0, 0) = Cell(kCFour, 1);
  Playback play(module);
  EXPECT_EQ(TraceChannel(play, 0, 6), (std::vector<Seen>{
                                          {0, 0, kCFourPeriod, 0, 64, 64, kFull, 0},
                                          {0, 1, kCFourPeriod, 0, 64, 57, kFull, 0},
                                          {0, 2, kCFourPeriod, 0, 64, 51, kFull, 0},
                                          {1, 0, kCFourPeriod, 0, 64, 44, kFull, 0},
                                          {1, 1, kCFourPeriod, 0, 64, 38, kFull, 0},
                                          {1, 2, kCFourPeriod, 0, 64, 32, kFull, 0},
                                      }));
}

// A portamento up slides 4 x 2 units on each later tick; the next note starts
// on the twin voice while the old one fades on voice 0.
TEST(TraceTest, PortamentoThenANewNoteOnTheTwinVoice) {
  XmModule module = SmallModule(1, {4}, 3);
  CellAt(module, 0, 0, 0) = Cell(kCFour, 1, kPortamentoUp, 0x02);
  CellAt(module, 0, 1, 0) = Cell(kCFour + 2, 1);
  CellAt(module, 0, 2, 0) = Cell(kCFour, 0);
  Playback play(module);
  EXPECT_EQ(TraceChannel(play, 0, 7), (std::vector<Seen>{
                                          {0, 0, kCFourPeriod, 0, 64, 64, kFull, 0},
                                          {0, 1, kCFourPeriod - 8, 0, 64, 64, kFull, 0},
                                          {0, 2, kCFourPeriod - 16, 0, 64, 64, kFull, 0},
                                          {1, 0, kCFourPeriod - 128, 0, 64, 64, kFull, 32},
                                          {1, 1, kCFourPeriod - 128, 0, 64, 64, kFull, 32},
                                          {1, 2, kCFourPeriod - 128, 0, 64, 64, kFull, 32},
                                          {2, 0, kCFourPeriod, 0, 64, 64, kFull, 0},
                                      }));
  EXPECT_EQ(play.player->voices[32].volume, 0);
}

// Vibrato 4 with depth 8 on the sine: ticks 0 and 1 share the phase-0 offset,
// then the phase moves by 4 per tick (offsets -24, -44, ...), while the period stays.
TEST(TraceTest, VibratoOffsetsFollowTheSinePhase) {
  XmModule module = SmallModule(1, {4}, 5);
  CellAt(module, 0, 0, 0) = Cell(kCFour, 1, kVibrato, 0x48);
  CellAt(module, 0, 1, 0) = Cell(0, 0, kVibrato, 0x00);
  Playback play(module);
  const int32_t p4 = (97 * 8 >> 5) & ~3;    // phase 4: 24
  const int32_t p8 = (181 * 8 >> 5) & ~3;   // phase 8: 44
  const int32_t p12 = (236 * 8 >> 5) & ~3;  // phase 12: 56
  const int32_t p16 = (255 * 8 >> 5) & ~3;  // phase 16: 60
  const int32_t p20 = (236 * 8 >> 5) & ~3;  // phase 20 mirrors 12
  EXPECT_EQ(TraceChannel(play, 0, 7), (std::vector<Seen>{
                                          {0, 0, kCFourPeriod, 0, 64, 64, kFull, 0},
                                          {0, 1, kCFourPeriod, 0, 64, 64, kFull, 0},
                                          {0, 2, kCFourPeriod, -p4, 64, 64, kFull, 0},
                                          {0, 3, kCFourPeriod, -p8, 64, 64, kFull, 0},
                                          {0, 4, kCFourPeriod, -p12, 64, 64, kFull, 0},
                                          {1, 0, kCFourPeriod, -p16, 64, 64, kFull, 0},
                                          {1, 1, kCFourPeriod, -p16, 64, 64, kFull, 0},
                                      }));
  EXPECT_EQ(TraceChannel(play, 0, 1)[0].period_offset, -p20);
}

// Key-off on an instrument with a sustained envelope releases it and fades by
// 2 x 1000 per tick from the key-off tick on.
TEST(TraceTest, KeyOffReleasesSustainAndFadesOut) {
  XmModule module = SmallModule(1, {4}, 2);
  XmInstrument& instrument = module.instruments[0];
  instrument.volume_envelope = {.points = {{0, 32}, {1, 64}, {5, 0}}, .sustain_point = 1, .loop_start_point = 0,
                                .loop_end_point = 0, .flags = kEnvelopeOn | kEnvelopeSustain};
  instrument.fadeout = 1000;
  CellAt(module, 0, 0, 0) = Cell(kCFour, 1);
  CellAt(module, 0, 1, 0) = Cell(97, 0);
  Playback play(module);
  EXPECT_EQ(TraceChannel(play, 0, 6), (std::vector<Seen>{
                                          {0, 0, kCFourPeriod, 0, 64, 32, kFull, 0},
                                          {0, 1, kCFourPeriod, 0, 64, 64, kFull, 0},
                                          {1, 0, kCFourPeriod, 0, 64, 64, kFull - 2000, 0},
                                          {1, 1, kCFourPeriod, 0, 64, 48, kFull - 4000, 0},
                                          {2, 0, kCFourPeriod, 0, 64, 32, kFull - 6000, 0},
                                          {2, 1, kCFourPeriod, 0, 64, 16, kFull - 8000, 0},
                                      }));
}

// Amiga arpeggio 0x37: offsets are the distances to the periods 3 and 7 semitones
// up (1439 and 1142 from 1712). At speed 4 the ticks left in the row, 3, 2 and 1,
// pick the note, the low nibble and the high one.
TEST(TraceTest, AmigaArpeggioUsesPeriodDistances) {
  XmModule module = SmallModule(1, {4}, 4);
  module.linear_periods = false;
  CellAt(module, 0, 0, 0) = Cell(kCFour, 1, kArpeggio, 0x37);
  Playback play(module);
  EXPECT_EQ(TraceChannel(play, 0, 4), (std::vector<Seen>{
                                          {0, 0, 1712, 0, 64, 64, kFull, 0},
                                          {0, 1, 1712, 0, 64, 64, kFull, 0},
                                          {0, 2, 1712, 1142 - 1712, 64, 64, kFull, 0},
                                          {0, 3, 1712, 1439 - 1712, 64, 64, kFull, 0},
                                      }));
}

// A pattern delay of one row at speed 3 keeps the row for 6 ticks, numbered on
// past the speed; the arpeggio counts the ticks left down from the speed again
// in the repeat.
TEST(TraceTest, PatternDelayCountsTicksOnAndTheArpeggioFollows) {
  XmModule module = SmallModule(2, {4}, 3);
  CellAt(module, 0, 0, 0) = Cell(kCFour, 1, kArpeggio, 0x47);
  CellAt(module, 0, 0, 1) = Cell(0, 0, kExtended, 0xE1);
  Playback play(module);
  EXPECT_EQ(TraceChannel(play, 0, 7), (std::vector<Seen>{
                                          {0, 0, kCFourPeriod, 0, 64, 64, kFull, 0},
                                          {0, 1, kCFourPeriod, 7 * 64, 64, 64, kFull, 0},
                                          {0, 2, kCFourPeriod, 4 * 64, 64, 64, kFull, 0},
                                          {0, 3, kCFourPeriod, 0, 64, 64, kFull, 0},
                                          {0, 4, kCFourPeriod, 7 * 64, 64, 64, kFull, 0},
                                          {0, 5, kCFourPeriod, 4 * 64, 64, 64, kFull, 0},
                                          {1, 0, kCFourPeriod, 0, 64, 64, kFull, 0},
                                      }));
}

// Every channel comes out in channel order on every tick, each with its own voice.
TEST(TraceTest, EveryChannelHasALinePerTick) {
  XmModule module = SmallModule(3, {4}, 2);
  CellAt(module, 0, 0, 2) = Cell(kCFour, 1);
  Playback play(module);
  for (int tick = 0; tick < 3; ++tick) {
    const std::vector<TraceRow> rows = TraceTick(*play.song, *play.player);
    ASSERT_EQ(rows.size(), 3u);
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_EQ(rows[channel].channel, channel);
      EXPECT_EQ(rows[channel].voice, channel);
    }
    EXPECT_EQ(rows[0].volume, 0);
    EXPECT_EQ(rows[2].volume, 64);
  }
}

TEST(TraceTest, FormattedLineCarriesEveryColumnInHeaderOrder) {
  const TraceRow row{.order_position = 2, .row = 17, .tick = 3, .channel = 1, .note = 48, .instrument = 0,
                     .period = 4608, .period_offset = -24, .volume = 64, .volume_offset = -5, .panning = 128,
                     .vol_env_out = 57, .pan_env_out = 32, .fadeout_volume = 65536, .voice = 33, .step = 0,
                     .step_fraction = 814485521};
  EXPECT_EQ(FormatTraceRow(row), "  2  17    3  1   48   0   4608  -24  64   -5 128   57   32 65536    33 0:0814485521");
  EXPECT_EQ(TraceHeader().find("pos row tick ch note ins period poff vol voff pan venv penv"), 0u);
}

}  // namespace
