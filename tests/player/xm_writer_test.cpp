// The XM writer: header layout, cell packing, delta-coded sample bytes, and
// modules that come back from the loader as they were written.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "memory_module.h"
#include "player/song.h"
#include "xmwriter/xm_writer.h"

namespace {

// Reads size bytes starting at offset as a little-endian number, lowest byte first; bytes {0x04,
// 0x01} at offset 58 give 0x0104.
uint32_t Little(const std::vector<uint8_t>& bytes, size_t offset, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

// One channel and one pattern of a single row, played once.
XmModule OneRowModule() {
  XmModule module;
  module.channels = 1;
  AddPattern(module, 1);
  module.orders = {0};
  return module;
}

// The 17-byte ID text comes first, then the name in a 20-byte field from 17, the 0x1A byte at 37
// and a 20-byte tracker field. The version sits at 58, and the header size at 60 counts from 60
// itself. The song length, restart position, channels, patterns, instruments, flags, speed and BPM
// follow as 16-bit fields, then the order table from 80.
TEST(XmWriter, HeaderHoldsTheModulesFields) {
  XmModule module;
  module.name = "header check";
  module.channels = 12;
  module.linear_periods = true;
  module.restart_position = 1;
  module.speed = 5;
  module.bpm = 150;
  module.orders = {2, 0, 1, 2};
  for (int p = 0; p < 3; ++p) AddPattern(module, 8);
  module.instruments.resize(2);
  const std::vector<uint8_t> bytes = WriteXm(module);
  // Only the name's 12 characters are compared, not the padding after them.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 17), "Extended Module: ");
  EXPECT_EQ(std::string(bytes.begin() + 17, bytes.begin() + 29), "header check");
  EXPECT_EQ(bytes[37], 0x1A);
  EXPECT_EQ(Little(bytes, 58, 2), 0x0104u);
  EXPECT_EQ(Little(bytes, 60, 4), 276u);
  EXPECT_EQ(Little(bytes, 64, 2), 4u);
  EXPECT_EQ(Little(bytes, 66, 2), 1u);
  EXPECT_EQ(Little(bytes, 68, 2), 12u);
  EXPECT_EQ(Little(bytes, 70, 2), 3u);
  EXPECT_EQ(Little(bytes, 72, 2), 2u);
  EXPECT_EQ(Little(bytes, 74, 2), 1u);
  EXPECT_EQ(Little(bytes, 76, 2), 5u);
  EXPECT_EQ(Little(bytes, 78, 2), 150u);
  // Bytes 80 to 83 hold the four orders 2, 0, 1, 2; byte 84, past the song length, must be zero.
  EXPECT_EQ(bytes[80], 2);
  EXPECT_EQ(bytes[83], 2);
  EXPECT_EQ(bytes[84], 0);
}

struct PackCase {
  const char* what;
  XmCell cell;
  std::vector<uint8_t> packed;
};

class CellPackingTest : public testing::TestWithParam<PackCase> {};

TEST_P(CellPackingTest, CellIsWrittenInItsShortestForm) {
  XmModule module = OneRowModule();
  CellAt(module, 0, 0, 0) = GetParam().cell;
  const std::vector<uint8_t> bytes = WriteXm(module);
  // The song header ends at 60 + 276 = 336, where the first pattern header begins: 4-byte header
  // length (9), packing byte at +4, row count at +5, packed size at +7, data from +9.
  const size_t pattern = 60 + 276;
  EXPECT_EQ(Little(bytes, pattern, 4), 9u);
  EXPECT_EQ(Little(bytes, pattern + 5, 2), 1u);
  ASSERT_EQ(Little(bytes, pattern + 7, 2), GetParam().packed.size()) << GetParam().what;
  // With no instruments the packed pattern data runs to the end of the file, so everything after
  // the header is taken.
  const std::vector<uint8_t> packed(bytes.begin() + pattern + 9, bytes.end());
  EXPECT_EQ(packed, GetParam().packed) << GetParam().what;
}

// Each mask byte has bit 7 set and one bit per field present (0x01 note, 0x02 instrument, 0x04
// volume, 0x08 effect, 0x10 parameter), so 0x98 = 0x80 | 0x08 | 0x10. A cell whose five fields are
// all present is stored as five plain bytes, unless the note has bit 7 set and would be read as a
// mask. An empty cell leaves the pattern with zero data bytes.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellPackingTest,
    testing::Values(PackCase{.what = "note only", .cell = {.note = 49}, .packed = {0x81, 49}},
                    PackCase{.what = "effect and parameter", .cell = {.effect = 0x0F, .parameter = 0x7D},
                             .packed = {0x98, 0x0F, 0x7D}},
                    PackCase{.what = "all five fields",
                             .cell = {.note = 97, .instrument = 3, .volume = 0x40, .effect = 1, .parameter = 2},
                             .packed = {97, 3, 0x40, 1, 2}},
                    PackCase{.what = "a note with bit 7 needs the mask form",
                             .cell = {.note = 200, .instrument = 3, .volume = 0x40, .effect = 1, .parameter = 2},
                             .packed = {0x9F, 200, 3, 0x40, 1, 2}},
                    PackCase{.what = "an empty pattern stores no data", .cell = {}, .packed = {}}));

// Each stored value is the difference from the previous sample, wrapped to the sample width. For 8
// bits: 10, 5−10 = 0xFB, −3−5 = 0xF8, 127+3 = 130 = 0x82, −128−127 = −255 ≡ 0x01. For 16 bits:
// 1000 = E8 03, −2000 = 30 F8, 33767 = E7 83, −65535 ≡ 01 00.
TEST(XmWriter, SampleDataIsDeltaEncoded) {
  XmModule module = OneRowModule();
  XmInstrument instrument;
  XmSample eight;
  eight.data = {10, 5, -3, 127, -128};
  XmSample sixteen;
  sixteen.bits = 16;
  sixteen.data = {1000, -1000, 32767, -32768};
  instrument.samples = {eight, sixteen};
  module.instruments.push_back(instrument);
  const std::vector<uint8_t> bytes = WriteXm(module);
  const std::vector<uint8_t> expected = {10, 0xFB, 0xF8, 0x82, 0x01,             // 8-bit deltas
                                         0xE8, 0x03, 0x30, 0xF8, 0xE7, 0x83, 0x01, 0x00};  // 16-bit deltas
  ASSERT_GE(bytes.size(), expected.size());
  // Sample data follows all sample headers of the instrument, so both samples' bytes end the file,
  // in order.
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(expected.size()), bytes.end()), expected);
  // A one-row empty pattern adds only its 9-byte header; the instrument header then takes 263
  // bytes before the 40-byte sample headers. Length is at +0 in bytes, and the type byte at +14
  // has 0x10 for 16-bit.
  const size_t headers = 60 + 276 + 9 + 263;
  EXPECT_EQ(Little(bytes, headers, 4), 5u);
  EXPECT_EQ(bytes[headers + 14], 0x00);
  EXPECT_EQ(Little(bytes, headers + 40, 4), 8u);
  EXPECT_EQ(bytes[headers + 40 + 14], 0x10);
}

TEST(XmWriter, LoopsAreWrittenInBytes) {
  XmModule module = OneRowModule();
  XmInstrument instrument;
  XmSample sample;
  sample.bits = 16;
  sample.data.assign(50, 0);
  sample.loop = XmLoop::PingPong;
  sample.loop_start = 10;
  sample.loop_length = 30;
  instrument.samples = {sample};
  module.instruments.push_back(instrument);
  const std::vector<uint8_t> bytes = WriteXm(module);
  const size_t header = 60 + 276 + 9 + 263;
  // The 50 16-bit frames are written as 100 bytes; loop start 10 becomes 20 and loop length 30
  // becomes 60. Type 0x12 is 16-bit (0x10) plus ping-pong loop (0x02).
  EXPECT_EQ(Little(bytes, header, 4), 100u);
  EXPECT_EQ(Little(bytes, header + 4, 4), 20u);
  EXPECT_EQ(Little(bytes, header + 8, 4), 60u);
  EXPECT_EQ(bytes[header + 14], 0x12);
}

// A module of random cells, several patterns and instruments comes back cell for cell.
TEST(XmWriter, RandomPatternsSurviveALoad) {
  // A fixed seed keeps every run's module the same, so a failure repeats.
  std::mt19937 random(7);
  XmModule module;
  module.channels = 9;
  for (int p = 0; p < 4; ++p) {
    const int rows = 1 + static_cast<int>(random() % 80);
    AddPattern(module, rows);
    for (XmCell& cell : module.patterns[p].cells) {
      // About one cell in three stays empty.
      if (random() % 3 == 0) continue;
      // Notes reach 97, which the loader reports as 255, as checked below.
      cell.note = static_cast<uint8_t>(random() % 98);
      cell.instrument = static_cast<uint8_t>(random() % 129);
      cell.volume = static_cast<uint8_t>(random() % 3 == 0 ? 0 : random());
      cell.effect = static_cast<uint8_t>(random() % 36);
      cell.parameter = static_cast<uint8_t>(random() % 2 == 0 ? 0 : random());
    }
  }
  module.orders = {3, 1, 0, 2, 1};
  // The loaded song is freed at the end; an early assertion failure returns before that.
  Song* song = LoadSongFromBytes(WriteXm(module));
  ASSERT_NE(song, nullptr);
  ASSERT_EQ(song->pattern_count, 4);
  for (int p = 0; p < 4; ++p) {
    const XmPattern& written = module.patterns[p];
    ASSERT_EQ(song->patterns[p].row_count, written.rows);
    for (size_t i = 0; i < written.cells.size(); ++i) {
      const XmCell& w = written.cells[i];
      // Written and loaded cells are compared at the same flat index.
      const NoteCell& r = song->patterns[p].cells[i];
      EXPECT_EQ(r.note, w.note == 97 ? 255 : w.note) << p << ":" << i;
      EXPECT_EQ(r.instrument, w.instrument) << p << ":" << i;
      EXPECT_EQ(r.volume, w.volume) << p << ":" << i;
      EXPECT_EQ(r.effect, w.effect) << p << ":" << i;
      EXPECT_EQ(r.parameter, w.parameter) << p << ":" << i;
    }
  }
  FreeSong(song);
}

TEST(XmWriter, SavedFileHoldsTheSameBytes) {
  XmModule module;
  AddPattern(module, 4);
  module.orders = {0};
  const std::string path = testing::TempDir() + "xm_writer_saved.xm";
  ASSERT_TRUE(SaveXm(module, path));
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // The module's file must fit in 4096 bytes; whatever is read is kept and the rest dropped.
  std::vector<uint8_t> read(4096);
  read.resize(std::fread(read.data(), 1, read.size(), file));
  std::fclose(file);
  // The file is removed before the comparison, so a failing check leaves nothing behind.
  std::remove(path.c_str());
  EXPECT_EQ(read, WriteXm(module));
  // Saving into a directory that does not exist must report failure.
  EXPECT_FALSE(SaveXm(module, "/nonexistent-directory/x.xm"));
}

}  // namespace
