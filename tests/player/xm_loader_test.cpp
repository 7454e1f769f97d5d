// The XM loader: cell unpacking, pattern bookkeeping, sample conversion, loop
// rules and the modules it refuses. Fixtures come from the XM writer.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "memory_module.h"
#include "player/module_io.h"
#include "player/song.h"
#include "xmwriter/xm_writer.h"

namespace {

// Lets unique_ptr release a loaded song through FreeSong.
struct SongDeleter {
  void operator()(Song* song) const { FreeSong(song); }
};
using SongPtr = std::unique_ptr<Song, SongDeleter>;

// Builds the file bytes with the XM writer and loads them; a refused module comes back as a null
// SongPtr.
SongPtr Load(const XmModule& module) { return SongPtr(LoadSongFromBytes(WriteXm(module))); }

// A module with a single pattern and one order entry playing it, so each test adds only what it
// examines. The defaults are 2 channels of 4 rows.
XmModule OnePatternModule(int channels = 2, int rows = 4) {
  XmModule module;
  module.channels = channels;
  AddPattern(module, rows);
  module.orders = {0};
  return module;
}

// Values step by 300 from -3000 in 16 bits and by 5 from -60 in 8 bits, so each index has its own
// value and a test can spot any one of them. For example, index 19 of a 16-bit ramp is 2700.
XmSample RampSample(int count, int bits = 16) {
  XmSample sample;
  sample.bits = bits;
  for (int i = 0; i < count; ++i) sample.data.push_back(static_cast<int16_t>(bits == 16 ? i * 300 - 3000 : i * 5 - 60));
  return sample;
}

// Wraps one sample in one instrument on top of the one-pattern module; after loading it is
// instruments[0].samples[0].
XmModule OneSampleModule(const XmSample& sample) {
  XmModule module = OnePatternModule();
  XmInstrument instrument;
  instrument.samples.push_back(sample);
  module.instruments.push_back(instrument);
  return module;
}

// Compares, one by one, the five fields the cell decoder fills.
bool SameCell(const NoteCell& a, const NoteCell& b) {
  return a.note == b.note && a.instrument == b.instrument && a.volume == b.volume && a.effect == b.effect &&
         a.parameter == b.parameter;
}

// Packed bytes of channel 0 are followed by a known cell in channel 1, which only
// comes out right when the decoder took exactly the bytes channel 0 needed.
struct PackedCellCase {
  // Label printed with a failure, so the failing case can be identified.
  const char* what;
  // The packed bytes for channel 0 of the pattern's single row.
  std::vector<uint8_t> packed;
  NoteCell expected;
};

class PackedCellTest : public testing::TestWithParam<PackedCellCase> {};

TEST_P(PackedCellTest, DecodesTheCellAndConsumesExactlyItsBytes) {
  const PackedCellCase& c = GetParam();
  XmModule module = OnePatternModule(2, 1);
  module.patterns[0].raw_packed = c.packed;
  // Mask 0x89 carries note and effect but no parameter, so the follower decodes as note 33, effect
  // 0x0F and parameter 0.
  const std::vector<uint8_t> follower = {0x80 | 0x01 | 0x08, 33, 0x0F};  // note 33, effect F
  module.patterns[0].raw_packed.insert(module.patterns[0].raw_packed.end(), follower.begin(), follower.end());
  SongPtr song = Load(module);
  ASSERT_NE(song, nullptr);
  const NoteCell* cells = song->patterns[0].cells;
  EXPECT_TRUE(SameCell(cells[0], c.expected)) << c.what;
  EXPECT_TRUE(SameCell(cells[1], NoteCell{.note = 33, .instrument = 0, .volume = 0, .effect = 0x0F, .parameter = 0}))
      << c.what;
}

// Mask bits 0x01, 0x02, 0x04, 0x08 and 0x10 flag note, instrument, volume, effect and parameter,
// as the 0x83 and 0x9C cases show. Note 97 maps to 255, key-off, while 98, 127 and 255 become no
// note. Instrument 200 is dropped but 128 is kept.
INSTANTIATE_TEST_SUITE_P(
    Cells, PackedCellTest,
    testing::Values(
        PackedCellCase{.what = "mask 0x80 is an empty cell", .packed = {0x80}, .expected = {}},
        PackedCellCase{.what = "mask 0x83 holds note and instrument only",
                       .packed = {0x83, 49, 2},
                       .expected = {.note = 49, .instrument = 2}},
        PackedCellCase{.what = "mask 0x9C holds volume, effect and parameter",
                       .packed = {0x9C, 0x40, 0x0A, 0x12},
                       .expected = {.volume = 0x40, .effect = 0x0A, .parameter = 0x12}},
        PackedCellCase{.what = "a byte without bit 7 starts a full cell",
                       .packed = {60, 3, 0x20, 0x04, 0x35},
                       .expected = {.note = 60, .instrument = 3, .volume = 0x20, .effect = 4, .parameter = 0x35}},
        PackedCellCase{.what = "note 97 is key-off", .packed = {0x81, 97}, .expected = {.note = 255}},
        PackedCellCase{.what = "instrument 200 is none", .packed = {0x82, 200}, .expected = {}},
        PackedCellCase{.what = "instrument 128 stays", .packed = {0x82, 128}, .expected = {.instrument = 128}},
        PackedCellCase{.what = "note 98 is no note", .packed = {0x81, 98}, .expected = {}},
        PackedCellCase{.what = "note 127 in a full cell is no note",
                       .packed = {127, 1, 0, 0, 0},
                       .expected = {.instrument = 1}},
        PackedCellCase{.what = "note 255 in the file is no note", .packed = {0x81, 255}, .expected = {}}));

TEST(XmLoader, PatternWithPackedSizeZeroIsEmptyWithItsOwnRowCount) {
  // Pattern 0 is left with no cells filled, and the writer stores it with packed size 0, as the
  // assertion below confirms.
  XmModule module = OnePatternModule(3, 32);
  const int second = AddPattern(module, 5);
  CellAt(module, second, 4, 2) = {.note = 12, .instrument = 1};
  module.orders = {0, 1};
  const std::vector<uint8_t> bytes = WriteXm(module);
  // The first pattern is stored with packed size 0: bytes 7..8 of its header.
  const size_t first_pattern = 60 + 276;
  // A little-endian 16-bit read: byte 7 is the low half and byte 8 the high half.
  ASSERT_EQ(bytes[first_pattern + 7] | bytes[first_pattern + 8] << 8, 0);
  SongPtr song(LoadSongFromBytes(bytes));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->patterns[0].row_count, 32);
  // An empty pattern still gets all 32 × 3 cells, each one blank.
  for (int i = 0; i < 32 * 3; ++i) EXPECT_TRUE(SameCell(song->patterns[0].cells[i], NoteCell{})) << i;
  EXPECT_EQ(song->patterns[1].row_count, 5);
  // Cells are laid out row by row, so row 4, channel 2 of a 3-channel pattern is index 4 × 3 + 2 =
  // 14.
  EXPECT_TRUE(SameCell(song->patterns[1].cells[4 * 3 + 2], NoteCell{.note = 12, .instrument = 1}));
}

TEST(XmLoader, OrdersBeyondTheStoredPatternsAddEmpty64RowPatterns) {
  XmModule module;
  module.channels = 4;
  for (int p = 0; p < 10; ++p) AddPattern(module, 16);
  // Orders 12 and 11 point past the ten stored patterns 0..9. The loader adds patterns 10, 11 and
  // 12, so both counts become 13, one more than the highest order entry.
  module.orders = {0, 3, 12, 9, 11};
  SongPtr song = Load(module);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->used_pattern_count, 13);
  EXPECT_EQ(song->pattern_count, 13);
  // A stored pattern keeps its own row count; the added patterns get 64 rows.
  EXPECT_EQ(song->patterns[9].row_count, 16);
  for (int p = 10; p < 13; ++p) {
    EXPECT_EQ(song->patterns[p].row_count, 64) << p;
    ASSERT_NE(song->patterns[p].cells, nullptr);
    for (int i = 0; i < 64 * 4; ++i) EXPECT_TRUE(SameCell(song->patterns[p].cells[i], NoteCell{}));
  }
}

// The counts follow the highest pattern number played, not the number of order entries: two
// entries for pattern 0 still give 1.
TEST(XmLoader, OnlyPlayedOrderEntriesCountTowardsUsedPatterns) {
  XmModule module = OnePatternModule();
  module.orders = {0, 0};
  SongPtr song = Load(module);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->used_pattern_count, 1);
  EXPECT_EQ(song->pattern_count, 1);
}

TEST(XmLoader, HeaderFieldsArriveInTheSong) {
  XmModule module = OnePatternModule(7, 8);
  AddPattern(module, 8);
  module.orders = {1, 0, 1};
  module.restart_position = 2;
  module.speed = 3;
  module.bpm = 140;
  // linear_periods false shows up as flags 0. initial_global_volume comes out as 64 although the
  // test never sets it.
  module.linear_periods = false;
  SongPtr song = Load(module);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->song_length, 3);
  EXPECT_EQ(song->restart_position, 2);
  EXPECT_EQ(song->channel_count, 7);
  EXPECT_EQ(song->default_speed, 3);
  EXPECT_EQ(song->default_bpm, 140);
  EXPECT_EQ(song->flags, 0);
  EXPECT_EQ(song->order_table[0], 1);
  EXPECT_EQ(song->order_table[2], 1);
  EXPECT_EQ(song->initial_global_volume, 64);
  EXPECT_EQ(song->tick_handler, &SequencerTick);
}

// bits_in_file matches the 0x10 bit of type_byte in every row below.
struct SampleTypeCase {
  int type_byte;
  uint8_t loop_type;
  uint8_t bits_in_file;
};

class SampleTypeTest : public testing::TestWithParam<SampleTypeCase> {};

TEST_P(SampleTypeTest, TypeByteSelectsLoop) {
  const SampleTypeCase& c = GetParam();
  XmSample sample = RampSample(40, c.bits_in_file);
  // The header holds loop fields either way; these rows show that the type byte alone decides the
  // loop.
  sample.loop = XmLoop::Forward;  // loop fields in the header; the type byte decides
  sample.loop_start = 4;
  sample.loop_length = 16;
  sample.type_byte = c.type_byte;
  SongPtr song = Load(OneSampleModule(sample));
  ASSERT_NE(song, nullptr);
  const Sample& loaded = *song->instruments[0].samples[0];
  // Low bits 0 give no loop, 1 forward, and 2 or 3 ping-pong. Every sample loads as 16-bit, and an
  // unlooped one reports loop_start 0 with the whole length, 40, as its loop length.
  EXPECT_EQ(loaded.loop_type, c.loop_type);
  EXPECT_EQ(loaded.bits, 16);
  EXPECT_EQ(loaded.length, 40u);
  if (c.loop_type == kLoopNone) {
    EXPECT_EQ(loaded.loop_start, 0u);
    EXPECT_EQ(loaded.loop_length, 40u);
  } else {
    EXPECT_EQ(loaded.loop_start, 4u);
    EXPECT_EQ(loaded.loop_length, 16u);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, SampleTypeTest,
                         testing::Values(SampleTypeCase{.type_byte = 0, .loop_type = kLoopNone, .bits_in_file = 8},
                                         SampleTypeCase{.type_byte = 1, .loop_type = kLoopForward, .bits_in_file = 8},
                                         SampleTypeCase{.type_byte = 2, .loop_type = kLoopPingPong, .bits_in_file = 8},
                                         SampleTypeCase{.type_byte = 3, .loop_type = kLoopPingPong, .bits_in_file = 8},
                                         SampleTypeCase{.type_byte = 0x11, .loop_type = kLoopForward, .bits_in_file = 16},
                                         SampleTypeCase{.type_byte = 0x13, .loop_type = kLoopPingPong, .bits_in_file = 16}));

// A one-byte loop length is half a 16-bit value, less than one value, so the loop is dropped. The
// start then reads 0, and the length covers all 30 values.
TEST(XmLoader, SixteenBitSampleWithOneByteLoopHasNoLoop) {
  XmSample sample = RampSample(30, 16);
  sample.loop = XmLoop::Forward;
  sample.loop_start_bytes = 10;
  sample.loop_length_bytes = 1;
  SongPtr song = Load(OneSampleModule(sample));
  ASSERT_NE(song, nullptr);
  const Sample& loaded = *song->instruments[0].samples[0];
  EXPECT_EQ(loaded.loop_type, kLoopNone);
  EXPECT_EQ(loaded.loop_start, 0u);
  EXPECT_EQ(loaded.loop_length, 30u);
}

// The first sample has no data. If bytes were read for it, the second sample would start in the
// wrong place and its values would not match.
TEST(XmLoader, EmptySampleReadsNoDataAndTheNextSampleStillArrives) {
  XmModule module = OnePatternModule();
  XmInstrument instrument;
  instrument.samples.push_back(XmSample{});
  instrument.samples.push_back(RampSample(12, 8));
  module.instruments.push_back(instrument);
  SongPtr song = Load(module);
  ASSERT_NE(song, nullptr);
  const Instrument& loaded = song->instruments[0];
  EXPECT_EQ(loaded.sample_count, 2);
  EXPECT_EQ(loaded.samples[0]->data, nullptr);
  EXPECT_EQ(loaded.samples[0]->length, 0u);
  const Sample& second = *loaded.samples[1];
  ASSERT_EQ(second.length, 12u);
  // 8-bit values come out multiplied by 256, in the high byte.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(second.data[k], instrument.samples[1].data[k] * 256) << k;
}

// The file holds 8-bit deltas; the song holds the running sum in the high byte.
TEST(XmLoader, EightBitDeltasBecomeSixteenBitValues) {
  XmSample sample;
  sample.bits = 8;
  // Jumps such as 127 to -128 need a delta that only fits when it wraps within 8 bits.
  sample.data = {0, 127, -128, -1, 1, 100, -100, 42};
  SongPtr song = Load(OneSampleModule(sample));
  ASSERT_NE(song, nullptr);
  const Sample& loaded = *song->instruments[0].samples[0];
  ASSERT_EQ(loaded.length, sample.data.size());
  for (size_t k = 0; k < sample.data.size(); ++k) {
    EXPECT_EQ(loaded.data[k], static_cast<int16_t>(sample.data[k] * 256)) << k;
    EXPECT_EQ(loaded.data[k] & 0xFF, 0) << k;
  }
  // The kSampleSlack values past the end read as zero.
  for (uint32_t k = 0; k < kSampleSlack; ++k) EXPECT_EQ(loaded.data[loaded.length + k], 0);
}

TEST(XmLoader, SixteenBitValuesSurviveDeltaCodingAcrossTheWrap) {
  XmSample sample;
  sample.bits = 16;
  // Jumps such as 32767 to -32768 need deltas that only fit modulo 16 bits, yet every value comes
  // back exactly.
  sample.data = {32767, -32768, 0, -1, 12345, -23456, 32767, 1};
  SongPtr song = Load(OneSampleModule(sample));
  ASSERT_NE(song, nullptr);
  const Sample& loaded = *song->instruments[0].samples[0];
  ASSERT_EQ(loaded.length, sample.data.size());
  for (size_t k = 0; k < sample.data.size(); ++k) EXPECT_EQ(loaded.data[k], sample.data[k]) << k;
}

// Which stored value the loaded sample must hold at its loop end.
struct GuardCase {
  XmLoop loop;
  int expected_from;  // index whose value the guard copies, -1 for zero
};

class GuardValueTest : public testing::TestWithParam<GuardCase> {};

TEST_P(GuardValueTest, ValueAtLoopEndServesInterpolation) {
  XmSample sample = RampSample(24, 16);
  sample.loop = GetParam().loop;
  sample.loop_start = 4;
  sample.loop_length = 16;
  SongPtr song = Load(OneSampleModule(sample));
  ASSERT_NE(song, nullptr);
  const Sample& loaded = *song->instruments[0].samples[0];
  // Loop start 4 and length 16 put the loop end at 20.
  const uint32_t end = LoopEnd(loaded);
  const int16_t expected = GetParam().expected_from < 0 ? 0 : sample.data[GetParam().expected_from];
  // A forward loop's guard copies the loop start, index 4, where playback jumps back to. A
  // ping-pong guard copies index 19, the last value inside the loop.
  EXPECT_EQ(loaded.data[end], expected);
  // Ramp values differ at every index, so this shows that the value at 20 was overwritten.
  EXPECT_NE(sample.data[end], expected);  // the guard really replaced the value
}

INSTANTIATE_TEST_SUITE_P(Loops, GuardValueTest,
                         testing::Values(GuardCase{.loop = XmLoop::Forward, .expected_from = 4},
                                         GuardCase{.loop = XmLoop::PingPong, .expected_from = 19}));

// With no loop, LoopEnd is the sample length, and the value there comes from the zeroed slack.
TEST(XmLoader, UnloopedSampleEndsOnZeroSlack) {
  SongPtr song = Load(OneSampleModule(RampSample(24, 16)));
  ASSERT_NE(song, nullptr);
  const Sample& loaded = *song->instruments[0].samples[0];
  EXPECT_EQ(LoopEnd(loaded), 24u);
  EXPECT_EQ(loaded.data[24], 0);
}

struct LoopClampCase {
  const char* what;
  uint32_t loop_start;
  uint32_t loop_length;
  uint8_t loop_type;
  uint32_t expected_start;
  uint32_t expected_length;
};

class LoopClampTest : public testing::TestWithParam<LoopClampCase> {};

// A loop running past the 20-value sample is cut to end at 20. A loop starting past the sample is
// dropped, and the sample then reports loop_start 0 and its full length.
TEST_P(LoopClampTest, LoopStaysInsideTheSample) {
  const LoopClampCase& c = GetParam();
  XmSample sample = RampSample(20, 16);
  sample.loop = XmLoop::Forward;
  sample.loop_start = c.loop_start;
  sample.loop_length = c.loop_length;
  SongPtr song = Load(OneSampleModule(sample));
  ASSERT_NE(song, nullptr);
  const Sample& loaded = *song->instruments[0].samples[0];
  EXPECT_EQ(loaded.loop_type, c.loop_type) << c.what;
  EXPECT_EQ(loaded.loop_start, c.expected_start) << c.what;
  EXPECT_EQ(loaded.loop_length, c.expected_length) << c.what;
  EXPECT_LE(LoopEnd(loaded), loaded.length) << c.what;
}

// Start 10 with length 100 becomes 10 + 10, and the huge length from start 10 is cut the same way.
// Start 30 lies beyond the 20 values, so there is no loop.
INSTANTIATE_TEST_SUITE_P(
    Loops, LoopClampTest,
    testing::Values(LoopClampCase{.what = "inside", .loop_start = 2, .loop_length = 10, .loop_type = kLoopForward,
                                  .expected_start = 2, .expected_length = 10},
                    LoopClampCase{.what = "to the end", .loop_start = 5, .loop_length = 15,
                                  .loop_type = kLoopForward, .expected_start = 5, .expected_length = 15},
                    LoopClampCase{.what = "past the end is cut", .loop_start = 10, .loop_length = 100,
                                  .loop_type = kLoopForward, .expected_start = 10, .expected_length = 10},
                    LoopClampCase{.what = "length wrapping 32 bits is cut", .loop_start = 10,
                                  .loop_length = 0x7FFFFFFF, .loop_type = kLoopForward, .expected_start = 10,
                                  .expected_length = 10},
                    LoopClampCase{.what = "starting past the end means no loop", .loop_start = 30,
                                  .loop_length = 4, .loop_type = kLoopNone, .expected_start = 0,
                                  .expected_length = 20}));

TEST(XmLoader, InstrumentFieldsArriveAndFadeoutIsDoubled) {
  XmModule module = OnePatternModule();
  XmInstrument instrument;
  instrument.samples.push_back(RampSample(8, 8));
  instrument.samples.push_back(RampSample(8, 8));
  // Every note maps to sample 1 except note 0, which maps to sample 0, and note 95, which maps to
  // slot 20 where no sample is stored. The map loads as stored, including the 20.
  instrument.note_sample_map.fill(1);
  instrument.note_sample_map[0] = 0;
  instrument.note_sample_map[95] = 20;
  instrument.volume_envelope = {.points = {{0, 64}, {10, 32}, {30, 0}}, .sustain_point = 1, .loop_start_point = 0,
                                .loop_end_point = 2, .flags = 7};
  instrument.panning_envelope = {.points = {{0, 0}, {5, 64}}, .sustain_point = 0, .loop_start_point = 0,
                                 .loop_end_point = 1, .flags = 3};
  instrument.vibrato_type = 2;
  instrument.vibrato_sweep = 9;
  instrument.vibrato_depth = 4;
  instrument.vibrato_rate = 33;
  instrument.fadeout = 0x9001;  // doubled within 16 bits: 0x2002
  module.instruments.push_back(instrument);
  SongPtr song = Load(module);
  ASSERT_NE(song, nullptr);
  const Instrument& loaded = song->instruments[0];
  EXPECT_EQ(loaded.note_sample_map[0], 0);
  EXPECT_EQ(loaded.note_sample_map[1], 1);
  EXPECT_EQ(loaded.note_sample_map[95], 20);
  EXPECT_EQ(loaded.volume_point_count, 3);
  EXPECT_EQ(loaded.volume_points[1].x, 10);
  EXPECT_EQ(loaded.volume_points[1].y, 32);
  EXPECT_EQ(loaded.volume_points[2].x, 30);
  EXPECT_EQ(loaded.volume_sustain_point, 1);
  EXPECT_EQ(loaded.volume_loop_end_point, 2);
  EXPECT_EQ(loaded.volume_envelope_flags, 7);
  EXPECT_EQ(loaded.panning_point_count, 2);
  EXPECT_EQ(loaded.panning_points[1].y, 64);
  EXPECT_EQ(loaded.panning_envelope_flags, 3);
  EXPECT_EQ(loaded.vibrato_type, 2);
  EXPECT_EQ(loaded.vibrato_sweep, 9);
  EXPECT_EQ(loaded.vibrato_depth, 4);
  EXPECT_EQ(loaded.vibrato_rate, 33);
  // 0x9001 × 2 = 0x12002, and only its low 16 bits, 0x2002, are kept.
  EXPECT_EQ(loaded.fadeout, 0x2002);
  // VolumeEnvelope and PanningEnvelope build an Envelope from the instrument's volume or panning
  // fields.
  const Envelope volume = VolumeEnvelope(loaded);
  EXPECT_EQ(volume.points, loaded.volume_points);
  EXPECT_EQ(volume.loop_end_point, 2);
  EXPECT_EQ(PanningEnvelope(loaded).flags, 3);
}

// One envelope header, the point count expected after loading, and the flags that must survive the
// checks.
struct EnvelopeRuleCase {
  const char* what;
  std::vector<XmEnvelopePoint> points;
  uint8_t sustain;
  uint8_t loop_start;
  uint8_t loop_end;
  uint8_t flags;
  uint8_t expected_count;
  uint8_t expected_flags;
};

class EnvelopeRuleTest : public testing::TestWithParam<EnvelopeRuleCase> {};

TEST_P(EnvelopeRuleTest, EnvelopeThatIsOnHasItsPoints) {
  const EnvelopeRuleCase& c = GetParam();
  XmModule module = OnePatternModule();
  XmInstrument instrument;
  instrument.samples.push_back(RampSample(4, 8));
  instrument.volume_envelope = {.points = c.points, .sustain_point = c.sustain, .loop_start_point = c.loop_start,
                                .loop_end_point = c.loop_end, .flags = c.flags};
  module.instruments.push_back(instrument);
  std::vector<uint8_t> bytes = WriteXm(module);
  // The writer stores at most 12 points, so for the 13-point case only the count byte is raised.
  if (c.points.size() > 12) {
    // The writer keeps to 12 points; make the count byte claim more.
    const size_t count_offset = 60 + 276 + 9 + 225;
    bytes[count_offset] = static_cast<uint8_t>(c.points.size());
  }
  SongPtr song(LoadSongFromBytes(bytes));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->instruments[0].volume_point_count, c.expected_count) << c.what;
  EXPECT_EQ(song->instruments[0].volume_envelope_flags, c.expected_flags) << c.what;
}

// Flag bit 1 turns the envelope on, bit 2 adds sustain and bit 4 adds the loop. A sustain point
// past the last point clears bit 2 (7 becomes 5). A loop end past the last point, or a loop end
// before its start, clears bit 4. Fewer than two points clear all flags.
INSTANTIATE_TEST_SUITE_P(
    Envelopes, EnvelopeRuleTest,
    testing::Values(
        EnvelopeRuleCase{.what = "one point switches it off", .points = {{0, 64}}, .sustain = 0, .loop_start = 0,
                         .loop_end = 0, .flags = 1, .expected_count = 1, .expected_flags = 0},
        EnvelopeRuleCase{.what = "no points switches it off", .points = {}, .sustain = 0, .loop_start = 0,
                         .loop_end = 0, .flags = 7, .expected_count = 0, .expected_flags = 0},
        EnvelopeRuleCase{.what = "two points keep it", .points = {{0, 64}, {9, 0}}, .sustain = 1, .loop_start = 0,
                         .loop_end = 1, .flags = 7, .expected_count = 2, .expected_flags = 7},
        EnvelopeRuleCase{.what = "sustain on a missing point drops sustain", .points = {{0, 64}, {9, 0}},
                         .sustain = 2, .loop_start = 0, .loop_end = 1, .flags = 7, .expected_count = 2,
                         .expected_flags = 5},
        EnvelopeRuleCase{.what = "loop to a missing point drops the loop", .points = {{0, 64}, {9, 0}},
                         .sustain = 0, .loop_start = 0, .loop_end = 5, .flags = 7, .expected_count = 2,
                         .expected_flags = 3},
        EnvelopeRuleCase{.what = "a loop running backwards drops the loop", .points = {{0, 64}, {4, 9}, {9, 0}},
                         .sustain = 0, .loop_start = 2, .loop_end = 1, .flags = 5, .expected_count = 3,
                         .expected_flags = 1},
        EnvelopeRuleCase{.what = "more than 12 points are cut to 12",
                         .points = std::vector<XmEnvelopePoint>(13, XmEnvelopePoint{.x = 1, .y = 2}),
                         .sustain = 11, .loop_start = 0, .loop_end = 11, .flags = 7, .expected_count = 12,
                         .expected_flags = 7}));

// An instrument with no samples is followed by one with a sample, to check that the next
// instrument's slots are still filled.
TEST(XmLoader, InstrumentWithoutSamplesPointsEverySlotAtTheEmptySample) {
  XmModule module = OnePatternModule();
  module.instruments.push_back(XmInstrument{});
  XmInstrument second;
  second.samples.push_back(RampSample(5, 8));
  module.instruments.push_back(second);
  SongPtr song = Load(module);
  ASSERT_NE(song, nullptr);
  ASSERT_EQ(song->instrument_count, 2);
  EXPECT_EQ(song->instruments[0].sample_count, 0);
  // Every slot of the empty instrument points at the shared EmptySample rather than being null.
  for (Sample* slot : song->instruments[0].samples) EXPECT_EQ(slot, &EmptySample);
  EXPECT_EQ(song->instruments[1].sample_count, 1);
  EXPECT_NE(song->instruments[1].samples[0], &EmptySample);
  // The slots past the one stored sample also point at EmptySample.
  for (int s = 1; s < kInstrumentSamples; ++s) EXPECT_EQ(song->instruments[1].samples[s], &EmptySample);
  EXPECT_EQ(song->instruments[1].samples[0]->length, 5u);
}

TEST(XmLoader, SampleHeaderFieldsArrive) {
  XmSample sample = RampSample(6, 16);
  sample.volume = 48;
  // The negative finetune and relative note survive as signed values.
  sample.finetune = -16;
  sample.panning = 200;
  sample.relative_note = -12;
  SongPtr song = Load(OneSampleModule(sample));
  ASSERT_NE(song, nullptr);
  const Sample& loaded = *song->instruments[0].samples[0];
  EXPECT_EQ(loaded.volume, 48);
  EXPECT_EQ(loaded.finetune, -16);
  EXPECT_EQ(loaded.panning, 200);
  EXPECT_EQ(loaded.relative_note, -12);
}

struct RefusalCase {
  const char* what;
  // Each factory builds a fresh module that breaks one limit.
  XmModule (*make)();
};

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, ModuleIsRefused) { EXPECT_EQ(Load(GetParam().make()), nullptr) << GetParam().what; }

// Channels run 1..32, so 33 and 0 are refused.
XmModule ThirtyThreeChannels() { return OnePatternModule(33, 4); }
XmModule NoChannels() { return OnePatternModule(0, 4); }
XmModule NoOrders() {
  XmModule module = OnePatternModule();
  module.orders.clear();
  return module;
}
// Rows per pattern run 1..256, so 257 and 0 are refused.
XmModule TooManyRows() { return OnePatternModule(2, 257); }
XmModule NoRows() { return OnePatternModule(2, 0); }

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest,
                         testing::Values(RefusalCase{.what = "more than 32 channels", .make = ThirtyThreeChannels},
                                         RefusalCase{.what = "no channels", .make = NoChannels},
                                         RefusalCase{.what = "no order entries", .make = NoOrders},
                                         RefusalCase{.what = "more than 256 rows", .make = TooManyRows},
                                         RefusalCase{.what = "no rows", .make = NoRows}));

// 32, the channel limit itself, still loads.
TEST(XmLoader, ThirtyTwoChannelsAreAccepted) {
  SongPtr song = Load(OnePatternModule(32, 2));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->channel_count, 32);
}

// Sixteen samples in one instrument load, and all 16 are counted.
TEST(XmLoader, SixteenSamplesAreAccepted) {
  XmModule module = OnePatternModule();
  XmInstrument full;
  full.samples.assign(16, RampSample(3, 8));
  module.instruments.push_back(full);
  SongPtr song = Load(module);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->instruments[0].sample_count, 16);
}

TEST(XmLoader, BadSignatureOrShortFileIsRefused) {
  std::vector<uint8_t> bytes = WriteXm(OnePatternModule());
  // Byte 9 lies within the signature text, so changing it refuses the file. A file holding only
  // its first 16 bytes is refused too, and so is an empty one.
  bytes[9] = 'm';
  EXPECT_EQ(LoadSongFromBytes(bytes), nullptr);
  const std::vector<uint8_t> signature_only(bytes.begin(), bytes.begin() + 16);
  EXPECT_EQ(LoadSongFromBytes(signature_only), nullptr);
  EXPECT_EQ(LoadSongFromBytes({}), nullptr);
}

TEST(XmLoader, RestartPositionOutsideThePlayedOrdersBecomesZero) {
  XmModule module = OnePatternModule();
  // Three order entries are positions 0..2, so restart 3 falls outside and becomes 0, while 2 is
  // kept.
  module.orders = {0, 0, 0};
  module.restart_position = 3;
  SongPtr song = Load(module);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->restart_position, 0);
  module.restart_position = 2;
  song = Load(module);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->restart_position, 2);
}

TEST(XmLoader, LoadingTwiceGivesIndependentSongs) {
  const std::vector<uint8_t> bytes = WriteXm(OneSampleModule(RampSample(16, 16)));
  SongPtr first(LoadSongFromBytes(bytes));
  SongPtr second(LoadSongFromBytes(bytes));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Two loads of the same bytes share no pattern, instrument or sample buffers. Changing sample
  // data and a header field in one leaves the other as loaded.
  EXPECT_NE(first->patterns, second->patterns);
  EXPECT_NE(first->instruments, second->instruments);
  Sample& a = *first->instruments[0].samples[0];
  const Sample& b = *second->instruments[0].samples[0];
  ASSERT_NE(a.data, b.data);
  const int16_t before = b.data[3];
  a.data[3] = static_cast<int16_t>(before + 1);
  a.finetune = 99;
  EXPECT_EQ(b.data[3], before);
  EXPECT_EQ(b.finetune, 0);
}

// A module cut short inside data it needs is refused; one that ends inside the
// headers of its trailing instruments, before their sample count says they hold
// samples, loads with those instruments empty.
TEST(XmLoader, TruncationIsRefusedUnlessOnlyTrailingInstrumentHeadersAreMissing) {
  XmModule module = OneSampleModule(RampSample(20, 16));
  CellAt(module, 0, 1, 1) = {.note = 40, .instrument = 1, .volume = 0x30};
  XmModule without_instruments = module;
  without_instruments.instruments.clear();
  const size_t first_instrument = WriteXm(without_instruments).size();
  // The first byte past the first instrument's sample count field. From there on the instrument
  // says it holds a sample, and a cut before that sample's data ends is refused.
  const size_t sample_count_read = first_instrument + 29;  // size, name, type, sample count
  // The size of the module with just the one instrument, which is where its sample data ends.
  const size_t sample_read = WriteXm(module).size();
  // Two default instruments with no samples follow, so cuts past sample_read fall inside their
  // headers.
  module.instruments.resize(3);  // two empty instruments after the one with a sample
  const std::vector<uint8_t> bytes = WriteXm(module);
  // Every possible length from 0 to the full file is tried.
  for (size_t length = 0; length <= bytes.size(); ++length) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    SongPtr song(LoadSongFromBytes(cut));
    // A cut is refused if it comes before any instrument bytes, or after the first instrument's
    // sample count but before its sample data is complete.
    const bool refused = length < first_instrument || (length >= sample_count_read && length < sample_read);
    if (refused) {
      EXPECT_EQ(song, nullptr) << "cut to " << length << " bytes";
      continue;
    }
    ASSERT_NE(song, nullptr) << "cut to " << length << " bytes";
    ASSERT_EQ(song->instrument_count, 3);
    // Cuts between first_instrument and sample_count_read load the first instrument with no
    // samples, since its count was never read.
    const bool has_sample = length >= sample_read;
    EXPECT_EQ(song->instruments[0].sample_count, has_sample ? 1 : 0) << "cut to " << length << " bytes";
    if (has_sample) {
      // Index 19 is the last value, 19 × 300 - 3000 = 2700, so the sample arrived whole.
      EXPECT_EQ(song->instruments[0].samples[0]->data[19], 19 * 300 - 3000);
    }
    for (int i = 1; i < 3; ++i) {
      EXPECT_EQ(song->instruments[i].sample_count, 0);
      EXPECT_EQ(song->instruments[i].samples[0], &EmptySample);
    }
  }
}

// Older versions store the instruments before the patterns, and 0x0102 keeps a
// pattern's row count minus one in one byte: the song comes out the same.
class VersionTest : public testing::TestWithParam<uint16_t> {};

// Pattern 0 has 4 rows and pattern 1 has 3, played in order 1, 0, with one 8-bit sample and a cell
// in each pattern. Every version must give the same song.
TEST_P(VersionTest, OlderLayoutsLoadTheSameSong) {
  XmModule module = OneSampleModule(RampSample(12, 8));
  AddPattern(module, 3);
  module.orders = {1, 0};
  CellAt(module, 0, 3, 1) = {.note = 40, .instrument = 1, .volume = 0x30, .effect = 0x0C, .parameter = 7};
  CellAt(module, 1, 2, 0) = {.note = 97};
  module.version = GetParam();
  SongPtr song = Load(module);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->patterns[0].row_count, 4);
  EXPECT_EQ(song->patterns[1].row_count, 3);
  // Row 3, channel 1 of a 2-channel pattern is cell 3 × 2 + 1 = 7. The key-off note 97 in pattern
  // 1 comes out as 255.
  EXPECT_TRUE(SameCell(song->patterns[0].cells[3 * 2 + 1],
                       NoteCell{.note = 40, .instrument = 1, .volume = 0x30, .effect = 0x0C, .parameter = 7}));
  EXPECT_EQ(song->patterns[1].cells[2 * 2].note, 255);
  ASSERT_EQ(song->instruments[0].sample_count, 1);
  // The last sample value, 11 × 5 - 60 = -5, loads as -5 × 256 = -1280.
  EXPECT_EQ(song->instruments[0].samples[0]->data[11], (11 * 5 - 60) * 256);
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionTest, testing::Values(0x0102, 0x0103, 0x0104));

// The pattern header says how long it is; the packed data starts after it.
TEST(XmLoader, LongerPatternHeaderIsSkippedByItsLengthField) {
  XmModule module = OnePatternModule(2, 4);
  CellAt(module, 0, 1, 1) = {.note = 40, .instrument = 1};
  // Seven extra bytes at the end of the pattern header. Reading them as cells would shift the cell
  // at row 1, channel 1 away from index 3.
  module.pattern_header_padding = 7;
  SongPtr song = Load(module);
  ASSERT_NE(song, nullptr);
  EXPECT_TRUE(SameCell(song->patterns[0].cells[1 * 2 + 1], NoteCell{.note = 40, .instrument = 1}));
  EXPECT_TRUE(SameCell(song->patterns[0].cells[0], NoteCell{}));
}

// ADPCM: a table of 16 deltas, then a nibble per value, low nibble first. These
// values step by table entries only, so they come back exactly; an odd count
// leaves half a byte, and the sample after it must still start in the right place.
TEST(XmLoader, AdpcmSampleDecodesAndTheNextSampleFollowsIt) {
  XmSample packed;
  packed.bits = 8;
  packed.adpcm = true;
  // The differences between values are 1, 2, 4 … 64, then -1, -2 … -128: fifteen different steps,
  // so each fits one table entry. Fifteen values fill seven bytes and half of an eighth.
  packed.data = {1, 3, 7, 15, 31, 63, 127, 126, 124, 120, 112, 96, 64, 0, -128};
  XmModule module = OneSampleModule(packed);
  // A plain 8-bit sample after the packed one shows that the loader moved past the half-used last
  // byte.
  module.instruments[0].samples.push_back(RampSample(6, 8));
  SongPtr song = Load(module);
  ASSERT_NE(song, nullptr);
  ASSERT_EQ(song->instruments[0].sample_count, 2);
  const Sample& first = *song->instruments[0].samples[0];
  ASSERT_EQ(first.length, packed.data.size());
  // Each decoded value is multiplied by 256, like unpacked 8-bit data.
  for (size_t k = 0; k < packed.data.size(); ++k) EXPECT_EQ(first.data[k], packed.data[k] * 256) << k;
  const Sample& second = *song->instruments[0].samples[1];
  for (int k = 0; k < 6; ++k) EXPECT_EQ(second.data[k], (k * 5 - 60) * 256) << k;
}

// An instrument may store more than 16 samples: the note map can name any of
// 256 slots, so those are kept; samples past the 256th are read past, and the
// next instrument still arrives.
TEST(XmLoader, SamplesPastTheSixteenthAreKeptUpToTheLastSlot) {
  struct Case {
    int stored;
    int kept;
  };
  // All 20 stored samples are kept. Of 258, only the first 256 are kept, and the other two are
  // read past.
  for (const Case c : {Case{20, 20}, Case{258, 256}}) {
    XmModule module = OnePatternModule();
    XmInstrument crowded;
    // Lengths of 3 + s % 20 and alternating 8 and 16 bits make each sample's size differ from its
    // neighbour's, so a slip when reading past one shows up in a later sample.
    for (int s = 0; s < c.stored; ++s) crowded.samples.push_back(RampSample(3 + s % 20, s % 2 == 0 ? 8 : 16));
    // Slot 18 lies past the sixteenth slot, and slot 15 is the last of the first sixteen.
    crowded.note_sample_map.fill(18);
    crowded.note_sample_map[0] = 15;
    module.instruments.push_back(crowded);
    module.instruments.push_back(OneSampleModule(RampSample(5, 16)).instruments[0]);
    SongPtr song = Load(module);
    ASSERT_NE(song, nullptr) << c.stored;
    EXPECT_EQ(song->instruments[0].sample_count, c.kept);
    // Sample 15 is 3 + 15 = 18 values long and sample 18 is 3 + 18 = 21. The last kept sample, 19
    // or 255, is 22 or 18 values long.
    EXPECT_EQ(song->instruments[0].samples[15]->length, 18u);
    EXPECT_EQ(song->instruments[0].samples[18]->length, 21u);
    EXPECT_EQ(song->instruments[0].samples[c.kept - 1]->length, uint32_t(3 + (c.kept - 1) % 20));
    ASSERT_EQ(song->instruments[1].sample_count, 1);
    // Index 4 of the next instrument's 16-bit ramp is 4 × 300 - 3000 = -1800, so reading resumed
    // at that instrument.
    EXPECT_EQ(song->instruments[1].samples[0]->data[4], 4 * 300 - 3000);
  }
}

TEST(XmLoader, HugeSizesInHeadersRefuseInsteadOfReadingElsewhere) {
  XmModule module = OneSampleModule(RampSample(20, 16));
  const std::vector<uint8_t> good = WriteXm(module);
  // The start of the first instrument header in this writer's output; the sample length sits 263
  // bytes into it.
  const size_t instrument = 60 + 276 + 9;
  struct Patch {
    size_t offset;
    uint32_t value;
  };
  // Each patch puts a size near the 32-bit limit into one header field, and loading must fail
  // instead of seeking or reading by that size.
  const Patch patches[] = {
      {60, 0xFFFFFFF0},                  // header size
      {instrument, 0xFFFFFFFF},          // instrument header size
      {instrument + 263, 0x7FFFFFFF},    // sample length in bytes
      {instrument + 263, 0xFFFFFFFE},
  };
  for (const Patch& patch : patches) {
    std::vector<uint8_t> bytes = good;
    // Writes the value little-endian over four bytes.
    for (int i = 0; i < 4; ++i) bytes[patch.offset + i] = static_cast<uint8_t>(patch.value >> (8 * i));
    Song* song = LoadSongFromBytes(bytes);
    EXPECT_EQ(song, nullptr) << patch.offset << " = " << patch.value;
    FreeSong(song);
  }
}

// Random bytes after a valid signature: whatever loads keeps the invariants the
// player relies on; under the sanitizers nothing reads outside its buffers.
TEST(XmLoader, RandomBytesLoadSafely) {
  // A fixed seed, so every run tries the same 300 altered files.
  std::mt19937 random(42);
  const std::vector<uint8_t> valid = WriteXm(OneSampleModule(RampSample(32, 8)));
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = valid;
    // One to eight bytes are overwritten in each round.
    const int flips = 1 + static_cast<int>(random() % 8);
    // Offsets start at 17, so the first 17 bytes stay as written and the signature survives.
    for (int f = 0; f < flips; ++f) bytes[17 + random() % (bytes.size() - 17)] = static_cast<uint8_t>(random());
    Song* song = LoadSongFromBytes(bytes);
    if (song != nullptr) {
      // Whatever loads must have 1..kMaxChannels channels, no fewer patterns than it plays,
      // envelopes within kEnvelopePoints, and every loop ending inside its sample.
      EXPECT_GE(song->channel_count, 1);
      EXPECT_LE(song->channel_count, kMaxChannels);
      EXPECT_GE(song->pattern_count, song->used_pattern_count);
      for (int i = 0; i < song->instrument_count; ++i) {
        const Instrument& instrument = song->instruments[i];
        EXPECT_LE(instrument.volume_point_count, kEnvelopePoints);
        for (int s = 0; s < instrument.sample_count; ++s) EXPECT_LE(LoopEnd(*instrument.samples[s]), instrument.samples[s]->length);
      }
    }
    FreeSong(song);
  }
}

TEST(XmLoader, MissingResourceOrReaderGivesNoSong) {
  InstallResourceModuleIo();
  // With the resource reader installed, a resource number that does not exist gives no song.
  EXPECT_EQ(LoadSong(-12345), nullptr);
  // A set with a null second function leaves open and read both null, not just the missing one, so
  // LoadSong has nothing to read with.
  SetModuleIo(MemoryFileOpen, nullptr, MemoryFileRead, MemoryFileSeek, MemoryFileTell);
  EXPECT_EQ(CurrentModuleIo().open, nullptr);
  EXPECT_EQ(CurrentModuleIo().read, nullptr);
  EXPECT_EQ(LoadSong(107), nullptr);
  // Installing the resource reader again restores MemoryFileOpen as the open function.
  InstallResourceModuleIo();
  EXPECT_EQ(CurrentModuleIo().open, &MemoryFileOpen);
}

TEST(MemoryFile, MissingResourceIsAnEmptyFileNotNull) {
  // A missing resource still opens, as a file of zero bytes: reading gives 0 and leaves the buffer
  // as it was.
  void* file = MemoryFileOpen(-12345);
  ASSERT_NE(file, nullptr);
  uint8_t byte = 7;
  EXPECT_EQ(MemoryFileRead(&byte, 1, file), 0);
  EXPECT_EQ(byte, 7);
  MemoryFileClose(file);
}

// A starting position, a seek, and where the position must end up in a 10-byte file.
struct SeekCase {
  int32_t from;
  int32_t offset;
  int origin;
  int32_t expected;
};

class MemoryFileSeekTest : public testing::TestWithParam<SeekCase> {};

TEST_P(MemoryFileSeekTest, PositionStaysWithinTheData) {
  const uint8_t data[10] = {};
  MemoryFile* file = NewMemoryFile(data, sizeof data);
  // The position is set directly, so each case starts from 5.
  file->position = GetParam().from;
  MemoryFileSeek(file, GetParam().offset, GetParam().origin);
  EXPECT_EQ(MemoryFileTell(file), GetParam().expected);
  MemoryFileClose(file);
}

// Seeks land inside 0..10. A seek to 30 from the start and 6 past position 5 both stop at 10. -1
// from the start and -9 from position 5 stop at 0, and -2147483647 from the end stops at 0 too.
INSTANTIATE_TEST_SUITE_P(Seeks, MemoryFileSeekTest,
                         testing::Values(SeekCase{.from = 5, .offset = 3, .origin = kSeekSet, .expected = 3},
                                         SeekCase{.from = 5, .offset = 3, .origin = kSeekCurrent, .expected = 8},
                                         SeekCase{.from = 5, .offset = -2, .origin = kSeekEnd, .expected = 8},
                                         SeekCase{.from = 5, .offset = 30, .origin = kSeekSet, .expected = 10},
                                         SeekCase{.from = 5, .offset = 6, .origin = kSeekCurrent, .expected = 10},
                                         SeekCase{.from = 5, .offset = -1, .origin = kSeekSet, .expected = 0},
                                         SeekCase{.from = 5, .offset = -9, .origin = kSeekCurrent, .expected = 0},
                                         SeekCase{.from = 5, .offset = -2147483647, .origin = kSeekEnd, .expected = 0}));

TEST(MemoryFile, ReadStopsAtTheEnd) {
  const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
  MemoryFile* file = NewMemoryFile(data, sizeof data);
  uint8_t buffer[8] = {};
  EXPECT_EQ(MemoryFileRead(buffer, 4, file), 4);
  // Only 2 of the 4 requested bytes remain, so the second read returns 2 and writes only buffer[0]
  // and buffer[1].
  EXPECT_EQ(MemoryFileRead(buffer, 4, file), 2);
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(buffer[1], 6);
  EXPECT_EQ(buffer[2], 3);  // untouched beyond what was delivered
  EXPECT_EQ(MemoryFileRead(buffer, 4, file), 0);
  // A negative count reads nothing, and the position stays at the end, 6.
  EXPECT_EQ(MemoryFileRead(buffer, -3, file), 0);
  EXPECT_EQ(MemoryFileTell(file), 6);
  MemoryFileClose(file);
}

}  // namespace
