// Writes XM modules from plain records: the composer's modules and the player's
// test fixtures come from here. Samples are delta-encoded, cells packed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct XmCell {
  uint8_t note = 0;        // 0 none, 1..96 (49 is C-4), 97 key-off
  uint8_t instrument = 0;  // 0 none, 1..128
  uint8_t volume = 0;      // volume column byte
  uint8_t effect = 0;      // effect type
  uint8_t parameter = 0;
};

struct XmPattern {
  int rows = 64;
  std::vector<XmCell> cells;  // rows x channels, row by row; missing cells are empty
  // When not empty, written as the packed data instead of packing cells (for odd fixtures).
  std::vector<uint8_t> raw_packed;
};

struct XmEnvelopePoint {
  uint16_t x = 0;  // ticks
  uint16_t y = 0;  // 0..64
};

struct XmEnvelope {
  std::vector<XmEnvelopePoint> points;  // at most 12 are written
  uint8_t sustain_point = 0;
  uint8_t loop_start_point = 0;
  uint8_t loop_end_point = 0;
  uint8_t flags = 0;  // bit 0 on, bit 1 sustain, bit 2 loop
};

enum class XmLoop : uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct XmSample {
  std::string name;
  int bits = 8;                 // 8: values -128..127, 16: values -32768..32767
  std::vector<int16_t> data;    // plain sample values; the writer delta-encodes them
  XmLoop loop = XmLoop::None;
  uint32_t loop_start = 0;      // sample values
  uint32_t loop_length = 0;     // sample values
  uint8_t volume = 64;          // 0..64
  int8_t finetune = 0;
  uint8_t panning = 128;        // 0..255
  int8_t relative_note = 0;     // semitones
  // Overrides for fixtures that need bytes a normal sample never has; -1 = computed.
  int type_byte = -1;
  int64_t loop_start_bytes = -1;
  int64_t loop_length_bytes = -1;
  // 8-bit only: stored as 4-bit ADPCM (a table of 16 deltas, then a nibble per
  // value), which keeps the values only as closely as the table can step.
  bool adpcm = false;
};

struct XmInstrument {
  std::string name;
  std::vector<XmSample> samples;            // all of them are written, even more than 16
  std::array<uint8_t, 96> note_sample_map{};  // note n (1..96) plays sample map[n-1]
  XmEnvelope volume_envelope;
  XmEnvelope panning_envelope;
  uint8_t vibrato_type = 0;
  uint8_t vibrato_sweep = 0;
  uint8_t vibrato_depth = 0;
  uint8_t vibrato_rate = 0;
  uint16_t fadeout = 0;                     // as stored in the file
};

struct XmModule {
  std::string name;
  std::string tracker_name = "qrb42m xmwriter";
  int channels = 4;                 // 1..32 for the player; written as given
  bool linear_periods = true;
  uint16_t restart_position = 0;
  uint16_t speed = 6;               // ticks per row
  uint16_t bpm = 125;
  std::vector<uint8_t> orders;      // pattern number per song position
  std::vector<XmPattern> patterns;
  std::vector<XmInstrument> instruments;
  // 0x0104 stores patterns, then each instrument with its sample data; 0x0102 and
  // 0x0103 store every instrument's headers, then the patterns, then all sample
  // data; 0x0102 keeps a pattern's row count minus one in a single byte.
  uint16_t version = 0x0104;
  // Bytes of padding after each pattern header, counted in its length field.
  uint32_t pattern_header_padding = 0;
};

// Adds a pattern of `rows` empty rows and returns its number.
int AddPattern(XmModule& module, int rows);
// The cell of (row, channel) of a pattern made by AddPattern.
XmCell& CellAt(XmModule& module, int pattern, int row, int channel);

// The 16 deltas and the nibbles (low nibble first) that an ADPCM sample stores
// for `values`, chosen greedily; DecodeAdpcm gives back what a player hears.
std::vector<uint8_t> EncodeAdpcm(const std::vector<int16_t>& values);
std::vector<int16_t> DecodeAdpcm(const std::vector<uint8_t>& stored, size_t count);

// The module as XM file bytes.
std::vector<uint8_t> WriteXm(const XmModule& module);
// Writes the bytes to a file; false when it cannot be written.
bool SaveBytes(const std::vector<uint8_t>& bytes, const std::string& path);
bool SaveXm(const XmModule& module, const std::string& path);
