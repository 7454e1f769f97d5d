// XM writer: header, packed patterns, instruments with envelopes and
// delta-encoded 8- or 16-bit samples, all little-endian.
#include "xmwriter/xm_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The 276 is the 20 bytes of fields from the header-size field to the tempo, plus the 256-byte
// order table that WriteHeader always writes.
constexpr uint32_t kHeaderSize = 276;      // from offset 60: fields up to the end of the order table
// The 9 bytes are the length field (4), the packing type (1), the row count (2) and the packed
// size (2); WritePattern subtracts one when the row count is a single byte.
constexpr uint32_t kPatternHeaderSize = 9;
// The 263 bytes are 4+22+1+2+4 leading fields, a 96-byte note map, two 48-byte envelopes, 14 bytes
// of counts, points and flags, 4 vibrato bytes, a 2-byte fadeout and 22 reserved bytes, matching
// what WriteInstrumentHeaders emits.
constexpr uint32_t kInstrumentHeaderSize = 263;
// The 40 bytes are three 4-byte fields, six single bytes and a 22-byte name.
constexpr uint32_t kSampleHeaderSize = 40;
// Written in the sample header byte after the relative note when a sample is ADPCM, and 0
// otherwise.
constexpr uint8_t kAdpcmMark = 0xAD;
// Steps of the ADPCM table: fine near zero, coarse enough to follow a square wave.
constexpr int8_t kAdpcmDeltas[16] = {0, 1, 2, 4, 8, 16, 32, 64, -1, -2, -4, -8, -16, -32, -64, -128};

// Appends values little-endian to a growing buffer; U8 keeps only the low byte of its argument.
struct ByteWriter {
  std::vector<uint8_t> bytes;

  void U8(uint32_t value) { bytes.push_back(static_cast<uint8_t>(value)); }
  void U16(uint32_t value) {
    U8(value & 0xFF);
    U8((value >> 8) & 0xFF);
  }
  void U32(uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  // A text field of exactly `size` bytes, padded with zeros.
  void Text(const std::string& text, size_t size) {
    // Longer text is cut to `size` bytes with no terminator, so a name of exactly 20 characters
    // fills its field.
    for (size_t i = 0; i < size; ++i) U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  }
  void Zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
  void Append(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
};

void WriteHeader(ByteWriter& out, const XmModule& module) {
  out.Text("Extended Module: ", 17);
  out.Text(module.name, 20);
  out.U8(0x1A);
  out.Text(module.tracker_name, 20);
  out.U16(module.version);
  // The count starts at offset 60, which is 17 + 20 + 1 + 20 + 2 bytes of the fields above.
  out.U32(kHeaderSize);
  out.U16(static_cast<uint32_t>(module.orders.size()));
  out.U16(module.restart_position);
  out.U16(static_cast<uint32_t>(module.channels));
  out.U16(static_cast<uint32_t>(module.patterns.size()));
  out.U16(static_cast<uint32_t>(module.instruments.size()));
  out.U16(module.linear_periods ? 1 : 0);
  out.U16(module.speed);
  out.U16(module.bpm);
  // The table is padded with zeros up to 256 entries, and any orders past 256 are dropped.
  for (size_t i = 0; i < 256; ++i) out.U8(i < module.orders.size() ? module.orders[i] : 0);
}

// One cell in packed form: a mask byte naming the fields that follow, or all
// five bytes when every field is set (which is shorter).
void PackCell(std::vector<uint8_t>& out, const XmCell& cell) {
  const uint8_t fields[5] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter};
  uint8_t mask = 0;
  for (int i = 0; i < 5; ++i) {
    if (fields[i] != 0) mask |= static_cast<uint8_t>(1 << i);
  }
  // The raw form is only taken when the note lacks the high bit, because a first byte with bit 7
  // set is read as a mask. For example, {49, 1, 0x40, 0x0C, 0x20} gives 5 raw bytes, a cell with
  // only note 49 gives 0x81 49, and an empty cell gives 0x80.
  if (mask == 0x1F && cell.note < 0x80) {
    out.insert(out.end(), fields, fields + 5);
    return;
  }
  out.push_back(static_cast<uint8_t>(0x80 | mask));
  for (int i = 0; i < 5; ++i) {
    if (mask & (1 << i)) out.push_back(fields[i]);
  }
}

std::vector<uint8_t> PackPattern(const XmPattern& pattern, int channels) {
  // Raw bytes bypass both rows and cells, so the caller must make them match the rows written in
  // the header.
  if (!pattern.raw_packed.empty()) return pattern.raw_packed;
  const size_t cell_count = static_cast<size_t>(pattern.rows) * static_cast<size_t>(channels);
  bool any = false;
  for (size_t i = 0; i < cell_count && i < pattern.cells.size(); ++i) {
    const XmCell& c = pattern.cells[i];
    any = any || c.note || c.instrument || c.volume || c.effect || c.parameter;
  }
  std::vector<uint8_t> packed;
  if (!any) return packed;  // a pattern without data is stored with packed size 0
  const XmCell empty;
  // Cells past the end of the vector are packed as empty, one 0x80 byte each, so a 64-row,
  // 4-channel pattern always packs 256 cells.
  for (size_t i = 0; i < cell_count; ++i) PackCell(packed, i < pattern.cells.size() ? pattern.cells[i] : empty);
  return packed;
}

void WritePattern(ByteWriter& out, const XmPattern& pattern, const XmModule& module) {
  const std::vector<uint8_t> packed = PackPattern(pattern, module.channels);
  const bool row_byte = module.version == 0x0102;
  // The padding is counted in the length and then written as zeros, so a reader that skips by this
  // length still lands on the packed data.
  out.U32(kPatternHeaderSize - (row_byte ? 1 : 0) + module.pattern_header_padding);
  out.U8(0);
  if (row_byte) {
    // The one-byte form stores rows minus one, so 64 rows is written as 63.
    out.U8(static_cast<uint32_t>(pattern.rows - 1));
  } else {
    out.U16(static_cast<uint32_t>(pattern.rows));
  }
  out.U16(static_cast<uint32_t>(packed.size()));
  out.Zeros(module.pattern_header_padding);
  out.Append(packed);
}

void WriteEnvelopePoints(ByteWriter& out, const XmEnvelope& envelope) {
  for (size_t i = 0; i < 12; ++i) {
    // Missing points are written as (0, 0), so each envelope always takes 48 bytes.
    const XmEnvelopePoint point = i < envelope.points.size() ? envelope.points[i] : XmEnvelopePoint{};
    out.U16(point.x);
    out.U16(point.y);
  }
}

uint8_t EnvelopePointCount(const XmEnvelope& envelope) {
  // The count is capped at 12, the same cap WriteEnvelopePoints uses, so it never names points
  // that were not written.
  return static_cast<uint8_t>(std::min<size_t>(envelope.points.size(), 12));
}

uint32_t BytesPerValue(const XmSample& sample) { return sample.bits == 16 ? 2 : 1; }

uint8_t SampleTypeByte(const XmSample& sample) {
  if (sample.type_byte >= 0) return static_cast<uint8_t>(sample.type_byte);
  // The loop kind fills the low bits, and 16-bit sets 0x10, so a 16-bit ping-pong sample gives
  // 0x12.
  uint8_t type = static_cast<uint8_t>(sample.loop);
  if (sample.bits == 16) type |= 0x10;
  return type;
}

void WriteSampleHeader(ByteWriter& out, const XmSample& sample) {
  const uint32_t unit = BytesPerValue(sample);
  const bool looped = sample.loop != XmLoop::None;
  // Loop fields are stored in bytes. A 16-bit loop start of 100 values becomes 200, and an
  // unlooped sample gets 0 unless an override is given.
  const uint32_t loop_start = sample.loop_start_bytes >= 0 ? static_cast<uint32_t>(sample.loop_start_bytes)
                                                           : (looped ? sample.loop_start * unit : 0);
  const uint32_t loop_length = sample.loop_length_bytes >= 0 ? static_cast<uint32_t>(sample.loop_length_bytes)
                                                             : (looped ? sample.loop_length * unit : 0);
  // For ADPCM samples this still counts values, one byte each, not the 16 + ceil(n/2) bytes that
  // are actually stored.
  out.U32(static_cast<uint32_t>(sample.data.size()) * unit);
  out.U32(loop_start);
  out.U32(loop_length);
  out.U8(sample.volume);
  out.U8(static_cast<uint8_t>(sample.finetune));
  out.U8(SampleTypeByte(sample));
  out.U8(sample.panning);
  out.U8(static_cast<uint8_t>(sample.relative_note));
  out.U8(sample.adpcm ? kAdpcmMark : 0);
  out.Text(sample.name, 22);
}

// Each value is stored as its difference from the previous one, modulo 2^bits.
void WriteSampleData(ByteWriter& out, const XmSample& sample) {
  // The ADPCM path ignores `bits` and clamps the values to 8-bit inside EncodeAdpcm.
  if (sample.adpcm) {
    out.Append(EncodeAdpcm(sample.data));
    return;
  }
  int32_t previous = 0;
  for (int16_t value : sample.data) {
    // With values 10 and 5 the stored deltas are 10 and -5, written as 0x0A, 0xFB in 8-bit or
    // 0x000A, 0xFFFB in 16-bit.
    const uint32_t delta = static_cast<uint32_t>(value - previous);
    if (sample.bits == 16) {
      out.U16(delta & 0xFFFF);
    } else {
      out.U8(delta & 0xFF);
    }
    previous = value;
  }
}

void WriteInstrumentHeaders(ByteWriter& out, const XmInstrument& instrument) {
  out.U32(kInstrumentHeaderSize);
  out.Text(instrument.name, 22);
  out.U8(0);
  out.U16(static_cast<uint32_t>(instrument.samples.size()));
  out.U32(kSampleHeaderSize);
  // All 96 map entries are always written, one byte per note.
  for (uint8_t slot : instrument.note_sample_map) out.U8(slot);
  WriteEnvelopePoints(out, instrument.volume_envelope);
  WriteEnvelopePoints(out, instrument.panning_envelope);
  out.U8(EnvelopePointCount(instrument.volume_envelope));
  out.U8(EnvelopePointCount(instrument.panning_envelope));
  out.U8(instrument.volume_envelope.sustain_point);
  out.U8(instrument.volume_envelope.loop_start_point);
  out.U8(instrument.volume_envelope.loop_end_point);
  out.U8(instrument.panning_envelope.sustain_point);
  out.U8(instrument.panning_envelope.loop_start_point);
  out.U8(instrument.panning_envelope.loop_end_point);
  out.U8(instrument.volume_envelope.flags);
  out.U8(instrument.panning_envelope.flags);
  out.U8(instrument.vibrato_type);
  out.U8(instrument.vibrato_sweep);
  out.U8(instrument.vibrato_depth);
  out.U8(instrument.vibrato_rate);
  out.U16(instrument.fadeout);
  out.Zeros(22);  // reserved
  // All sample headers of an instrument come first, and their data is written separately by
  // WriteInstrumentData in the same order.
  for (const XmSample& sample : instrument.samples) WriteSampleHeader(out, sample);
}

void WriteInstrumentData(ByteWriter& out, const XmInstrument& instrument) {
  for (const XmSample& sample : instrument.samples) WriteSampleData(out, sample);
}

// The delta that brings `current` closest to `target` without leaving -128..127.
int BestAdpcmNibble(int current, int target) {
  // Index 0 adds nothing and always stays in range, so it is the fallback. Ties keep the earlier
  // index. From 0 toward 5, the delta 4 (index 3) wins over 8.
  int best = 0;
  for (int i = 1; i < 16; ++i) {
    const int reached = current + kAdpcmDeltas[i];
    if (reached < -128 || reached > 127) continue;
    if (std::abs(target - reached) < std::abs(target - (current + kAdpcmDeltas[best]))) best = i;
  }
  return best;
}

}  // namespace

std::vector<uint8_t> EncodeAdpcm(const std::vector<int16_t>& values) {
  std::vector<uint8_t> stored(kAdpcmDeltas, kAdpcmDeltas + 16);
  // Two values share a byte, so 5 values take 16 + 3 = 19 bytes.
  stored.resize(16 + (values.size() + 1) / 2, 0);
  int current = 0;
  for (size_t k = 0; k < values.size(); ++k) {
    const int nibble = BestAdpcmNibble(current, std::clamp<int>(values[k], -128, 127));
    current += kAdpcmDeltas[nibble];
    // Even positions use the low nibble and odd ones the high nibble; OR works because resize
    // zero-filled these bytes.
    stored[16 + k / 2] |= static_cast<uint8_t>(nibble << (k % 2 == 0 ? 0 : 4));
  }
  return stored;
}

std::vector<int16_t> DecodeAdpcm(const std::vector<uint8_t>& stored, size_t count) {
  std::vector<int16_t> values;
  int8_t current = 0;
  // The loop stops early when `stored` runs out, so the result can be shorter than `count`.
  for (size_t k = 0; k < count && 16 + k / 2 < stored.size(); ++k) {
    const int nibble = (stored[16 + k / 2] >> (k % 2 == 0 ? 0 : 4)) & 0x0F;
    // Deltas come from the stored table, not kAdpcmDeltas, and the sum wraps within int8.
    current = static_cast<int8_t>(current + static_cast<int8_t>(stored[static_cast<size_t>(nibble)]));
    values.push_back(current);
  }
  return values;
}

int AddPattern(XmModule& module, int rows) {
  XmPattern pattern;
  pattern.rows = rows;
  // The cells are sized by the channel count at the time of the call, so changing `channels`
  // afterwards misaligns CellAt and packing.
  pattern.cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(module.channels));
  module.patterns.push_back(std::move(pattern));
  return static_cast<int>(module.patterns.size()) - 1;
}

XmCell& CellAt(XmModule& module, int pattern, int row, int channel) {
  XmPattern& target = module.patterns.at(static_cast<size_t>(pattern));
  // Only the flat index is bounds-checked, so a channel past `channels` addresses the next row; an
  // index outside the pattern throws std::out_of_range.
  return target.cells.at(static_cast<size_t>(row) * static_cast<size_t>(module.channels) +
                         static_cast<size_t>(channel));
}

std::vector<uint8_t> WriteXm(const XmModule& module) {
  ByteWriter out;
  WriteHeader(out, module);
  // Every version below 0x0104, not only 0x0102 and 0x0103, takes the older layout.
  if (module.version < 0x0104) {
    for (const XmInstrument& instrument : module.instruments) WriteInstrumentHeaders(out, instrument);
    for (const XmPattern& pattern : module.patterns) WritePattern(out, pattern, module);
    for (const XmInstrument& instrument : module.instruments) WriteInstrumentData(out, instrument);
    return out.bytes;
  }
  for (const XmPattern& pattern : module.patterns) WritePattern(out, pattern, module);
  for (const XmInstrument& instrument : module.instruments) {
    WriteInstrumentHeaders(out, instrument);
    WriteInstrumentData(out, instrument);
  }
  return out.bytes;
}

// The whole file is built in memory before anything is written.
bool SaveXm(const XmModule& module, const std::string& path) { return SaveBytes(WriteXm(module), path); }

bool SaveBytes(const std::vector<uint8_t>& bytes, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose is always called, and a failed close also yields false, since buffered bytes may only
  // fail to reach the file when it is closed.
  return std::fclose(file) == 0 && written;
}
