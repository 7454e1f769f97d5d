// Reads an XM module through the installed ModuleIo into a Song. Refuses modules
// that are cut short or whose sizes would make the player index past its tables.
#include "player/xm_loader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "player/module_io.h"
#include "player/song.h"

namespace {

constexpr char kSignature[] = "Extended Module: ";
constexpr int kSignatureLength = 17;
constexpr int kMaxStoredPatterns = 256;
constexpr int kMaxRows = 256;
constexpr int kEmptyPatternRows = 64;
constexpr uint8_t kFileKeyOff = 97;
constexpr uint8_t kKeyOff = 255;
constexpr uint8_t kMaxInstrumentNumber = 128;
constexpr uint16_t kVersionWithRowByte = 0x0102;
constexpr uint16_t kFirstVersionWithValuesAfterHeaders = 0x0104;
constexpr uint8_t kAdpcmMark = 0xAD;
constexpr int kAdpcmTableSize = 16;

// A cursor over the reader that remembers whether every read was complete.
struct Reader {
  const ModuleIo& io;
  void* handle;
  int64_t size;     // bytes in the module
  bool complete;    // every read so far delivered all it asked for

  void Seek(int64_t position) {
    if (position < 0) position = 0;
    if (position > size) position = size;
    io.seek(handle, static_cast<int32_t>(position), kSeekSet);
  }
  int64_t Tell() const { return io.tell(handle); }
  bool Read(void* destination, int64_t count) {
    if (count < 0 || count > Remaining()) {
      complete = false;
      return false;
    }
    if (count > 0 && io.read(destination, static_cast<int32_t>(count), handle) != count) complete = false;
    return complete;
  }
  int64_t Remaining() const { return size - Tell(); }
  uint8_t U8() {
    uint8_t value = 0;
    Read(&value, 1);
    return value;
  }
  uint16_t U16() {
    uint8_t bytes[2] = {};
    Read(bytes, 2);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  }
  uint32_t U32() {
    uint8_t bytes[4] = {};
    Read(bytes, 4);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  }
};

int64_t ModuleSize(const ModuleIo& io, void* handle) {
  io.seek(handle, 0, kSeekEnd);
  const int64_t size = io.tell(handle);
  io.seek(handle, 0, kSeekSet);
  return size;
}

uint16_t LittleU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

bool ReadSignature(Reader& in) {
  char signature[kSignatureLength] = {};
  in.Seek(0);
  return in.Read(signature, kSignatureLength) && std::memcmp(signature, kSignature, kSignatureLength) == 0;
}

// Header fields from offset 60; returns the position where the patterns start.
bool ReadHeader(Reader& in, Song& song, int& stored_patterns, int64_t& patterns_start) {
  in.Seek(60);
  const uint32_t header_size = in.U32();
  song.song_length = static_cast<int16_t>(in.U16());
  song.restart_position = static_cast<int16_t>(in.U16());
  song.channel_count = static_cast<int16_t>(in.U16());
  stored_patterns = in.U16();
  uint8_t block[264] = {};
  if (!in.Read(block, sizeof block)) return false;
  song.instrument_count = static_cast<int16_t>(LittleU16(block));
  song.flags = LittleU16(block + 2);
  song.default_speed = static_cast<int16_t>(LittleU16(block + 4));
  song.default_bpm = static_cast<int16_t>(LittleU16(block + 6));
  std::memcpy(song.order_table, block + 8, kOrderTableSize);
  patterns_start = 60 + static_cast<int64_t>(header_size);
  return in.complete;
}

// The channel tables hold 32 channels and the order table 256 entries; the song
// must play at least one position, and restarts inside the played list.
bool HeaderFitsPlayer(Song& song, int stored_patterns) {
  if (song.channel_count < 1 || song.channel_count > kMaxChannels) return false;
  if (song.song_length < 1 || song.song_length > kOrderTableSize) return false;
  if (stored_patterns > kMaxStoredPatterns) return false;
  if (song.restart_position < 0 || song.restart_position >= song.song_length) song.restart_position = 0;
  return true;
}

void CountPatterns(Song& song, int stored_patterns) {
  int32_t used = 0;
  for (int i = 0; i < song.song_length; ++i) {
    if (song.order_table[i] >= used) used = song.order_table[i] + 1;
  }
  song.used_pattern_count = used;
  song.pattern_count = stored_patterns > used ? stored_patterns : used;
}

// Notes above 97 are not notes in this format: they count as no note.
uint8_t LoadedNote(uint8_t note) {
  if (note == kFileKeyOff) return kKeyOff;
  return note > kFileKeyOff ? 0 : note;
}

void ReadCell(Reader& in, NoteCell& cell) {
  const uint8_t first = in.U8();
  if (first & 0x80) {
    if (first & 0x01) cell.note = in.U8();
    if (first & 0x02) cell.instrument = in.U8();
    if (first & 0x04) cell.volume = in.U8();
    if (first & 0x08) cell.effect = in.U8();
    if (first & 0x10) cell.parameter = in.U8();
  } else {
    cell.note = first;
    cell.instrument = in.U8();
    cell.volume = in.U8();
    cell.effect = in.U8();
    cell.parameter = in.U8();
  }
  cell.note = LoadedNote(cell.note);
  if (cell.instrument > kMaxInstrumentNumber) cell.instrument = 0;
}

void AllocateCells(Pattern& pattern, int rows, int channels) {
  pattern.row_count = rows;
  pattern.cells = new NoteCell[static_cast<size_t>(rows) * static_cast<size_t>(channels)]{};
}

// Version 0x0102 keeps the row count minus one in a single byte; every version
// says in the header's own length field where the packed data begins.
bool ReadPattern(Reader& in, Pattern& pattern, int channels, uint16_t version) {
  const int64_t start = in.Tell();
  const uint32_t header_length = in.U32();
  in.U8();  // packing type
  const int rows = version == kVersionWithRowByte ? in.U8() + 1 : in.U16();
  const int packed_size = in.U16();
  if (!in.complete || rows < 1 || rows > kMaxRows) return false;
  if (header_length > in.Tell() - start) in.Seek(start + header_length);
  AllocateCells(pattern, rows, channels);
  const int64_t data_end = in.Tell() + packed_size;
  if (packed_size == 0) return true;
  if (data_end > in.size) return false;
  const int cell_count = rows * channels;
  for (int i = 0; i < cell_count && in.complete && in.Tell() < data_end; ++i) ReadCell(in, pattern.cells[i]);
  in.Seek(data_end);
  return in.complete;
}

bool ReadPatterns(Reader& in, Song& song, int stored_patterns, uint16_t version) {
  song.patterns = new Pattern[static_cast<size_t>(song.pattern_count)]{};
  for (int p = 0; p < stored_patterns; ++p) {
    if (!ReadPattern(in, song.patterns[p], song.channel_count, version)) return false;
  }
  for (int p = stored_patterns; p < song.used_pattern_count; ++p) {
    AllocateCells(song.patterns[p], kEmptyPatternRows, song.channel_count);
  }
  return true;
}

void ReadEnvelopePoints(const uint8_t* bytes, EnvelopePoint* points) {
  for (int i = 0; i < kEnvelopePoints; ++i) {
    points[i].x = LittleU16(bytes + 4 * i);
    points[i].y = LittleU16(bytes + 4 * i + 2);
  }
}

// Envelope code indexes its points by count, sustain and loop indices, so those
// are kept within the 12 points: a feature naming a missing point is switched off.
void KeepEnvelopeInPoints(uint8_t& count, uint8_t sustain, uint8_t loop_start, uint8_t loop_end,
                          uint8_t& flags) {
  if (count > kEnvelopePoints) count = kEnvelopePoints;
  if (count < 2) {
    flags = 0;
    return;
  }
  if (sustain >= count) flags &= static_cast<uint8_t>(~kEnvelopeSustain);
  if (loop_start >= count || loop_end >= count || loop_start > loop_end) {
    flags &= static_cast<uint8_t>(~kEnvelopeLoop);
  }
}

bool ReadInstrumentHeader(Reader& in, Instrument& instrument) {
  uint8_t block[96 + 48 + 48 + 16] = {};
  in.U32();  // sample header size: always taken as 40
  if (!in.Read(block, sizeof block)) return false;
  const uint8_t* bytes = block;
  std::memcpy(instrument.note_sample_map, bytes, kNoteCount);
  ReadEnvelopePoints(bytes + 96, instrument.volume_points);
  ReadEnvelopePoints(bytes + 144, instrument.panning_points);
  const uint8_t* tail = bytes + 192;
  instrument.volume_point_count = tail[0];
  instrument.panning_point_count = tail[1];
  instrument.volume_sustain_point = tail[2];
  instrument.volume_loop_start_point = tail[3];
  instrument.volume_loop_end_point = tail[4];
  instrument.panning_sustain_point = tail[5];
  instrument.panning_loop_start_point = tail[6];
  instrument.panning_loop_end_point = tail[7];
  instrument.volume_envelope_flags = tail[8];
  instrument.panning_envelope_flags = tail[9];
  instrument.vibrato_type = tail[10];
  instrument.vibrato_sweep = tail[11];
  instrument.vibrato_depth = tail[12];
  instrument.vibrato_rate = tail[13];
  instrument.fadeout = static_cast<uint16_t>(LittleU16(tail + 14) * 2);
  KeepEnvelopeInPoints(instrument.volume_point_count, instrument.volume_sustain_point,
                       instrument.volume_loop_start_point, instrument.volume_loop_end_point,
                       instrument.volume_envelope_flags);
  KeepEnvelopeInPoints(instrument.panning_point_count, instrument.panning_sustain_point,
                       instrument.panning_loop_start_point, instrument.panning_loop_end_point,
                       instrument.panning_envelope_flags);
  return true;
}

// A loop reaching past the sample is cut at its end; one starting past the end
// makes the sample unlooped. Either way the guard value stays inside the buffer.
void KeepLoopInSample(Sample& sample) {
  if (sample.loop_type == kLoopNone) return;
  if (sample.loop_start >= sample.length) {
    sample.loop_type = kLoopNone;
    sample.loop_start = 0;
    sample.loop_length = sample.length;
    return;
  }
  const uint64_t end = static_cast<uint64_t>(sample.loop_start) + sample.loop_length;
  if (end > sample.length) sample.loop_length = sample.length - sample.loop_start;
}

void ReadSampleHeader(Reader& in, Sample& sample, bool& adpcm) {
  sample.length = in.U32();
  sample.loop_start = in.U32();
  sample.loop_length = in.U32();
  sample.volume = in.U8();
  sample.finetune = static_cast<int8_t>(in.U8());
  sample.loop_type = kLoopNone;
  sample.bits = 8;
  const uint8_t type = in.U8();
  if (type & 0x01) sample.loop_type = kLoopForward;
  if (type & 0x02) sample.loop_type = kLoopPingPong;
  if (type & 0x10) sample.bits = 16;
  if (sample.loop_type == kLoopNone) {
    sample.loop_start = 0;
    sample.loop_length = sample.length;
  }
  if (sample.bits == 16) {
    sample.length /= 2;
    sample.loop_start /= 2;
    sample.loop_length /= 2;
  }
  if (sample.loop_length == 0) {
    sample.loop_start = 0;
    sample.loop_length = sample.length;
    sample.loop_type = kLoopNone;
  }
  KeepLoopInSample(sample);
  sample.panning = in.U8();
  sample.relative_note = static_cast<int8_t>(in.U8());
  const uint8_t reserved = in.U8();
  adpcm = reserved == kAdpcmMark && sample.bits == 8;
  uint8_t name[22];
  in.Read(name, sizeof name);
}

// The values a sample stores, as 16-bit values: 16-bit deltas, 8-bit deltas (in
// the high byte: the 16-bit running sum of byte x 256 is 256 times the 8-bit
// one), or 4-bit ADPCM, whose nibbles index a table of 16 signed 8-bit deltas.
int64_t StoredBytes(const Sample& sample, bool adpcm) {
  if (adpcm) return kAdpcmTableSize + (static_cast<int64_t>(sample.length) + 1) / 2;
  return static_cast<int64_t>(sample.bits) * sample.length / 8;
}

void DecodeDeltas(const uint8_t* bytes, Sample& sample) {
  uint16_t running = 0;
  for (uint32_t k = 0; k < sample.length; ++k) {
    const uint16_t delta = sample.bits == 16 ? LittleU16(bytes + 2 * k) : static_cast<uint16_t>(bytes[k] << 8);
    running = static_cast<uint16_t>(running + delta);
    sample.data[k] = static_cast<int16_t>(running);
  }
}

void DecodeAdpcm(const uint8_t* bytes, Sample& sample) {
  const uint8_t* table = bytes;
  const uint8_t* nibbles = bytes + kAdpcmTableSize;
  uint8_t running = 0;
  for (uint32_t k = 0; k < sample.length; ++k) {
    const int nibble = (nibbles[k / 2] >> (k % 2 == 0 ? 0 : 4)) & 0x0F;
    running = static_cast<uint8_t>(running + table[nibble]);
    sample.data[k] = static_cast<int16_t>(static_cast<uint16_t>(running << 8));
  }
}

bool ReadSampleData(Reader& in, Sample& sample, bool adpcm) {
  const int64_t byte_count = StoredBytes(sample, adpcm);
  if (byte_count > in.Remaining()) {
    in.complete = false;
    return false;
  }
  uint8_t* bytes = new uint8_t[static_cast<size_t>(byte_count)];
  const bool read = in.Read(bytes, byte_count);
  if (read) {
    sample.data = new int16_t[static_cast<size_t>(sample.length) + kSampleSlack]{};
    if (adpcm) {
      DecodeAdpcm(bytes, sample);
    } else {
      DecodeDeltas(bytes, sample);
    }
    sample.bits = 16;
  }
  delete[] bytes;
  if (!read) return false;
  const uint32_t loop_end = LoopEnd(sample);
  if (sample.loop_type == kLoopPingPong) sample.data[loop_end] = sample.data[loop_end - 1];
  if (sample.loop_type == kLoopForward) sample.data[loop_end] = sample.data[sample.loop_start];
  return true;
}

// Where a sample's stored values go once they are reached: newer modules keep
// them after each instrument's headers, older ones after the patterns.
struct StoredSample {
  Sample* sample;  // null: past the last slot, read past
  int64_t bytes;
  bool adpcm;
};

// The tracker writes at most 16 samples, but a note map byte can name any of
// 256 slots and other editors fill them; samples past those cannot be named
// and are read past.
bool ReadSampleHeaders(Reader& in, Instrument& instrument, int stored_count, std::vector<StoredSample>& stored) {
  instrument.sample_count = std::min(stored_count, kInstrumentSamples);
  for (int s = 0; s < stored_count; ++s) {
    Sample header;
    bool adpcm = false;
    ReadSampleHeader(in, header, adpcm);
    if (!in.complete) return false;
    Sample* kept = nullptr;
    if (s < kInstrumentSamples) kept = instrument.samples[s] = new Sample{header};
    stored.push_back({kept, header.length > 0 ? StoredBytes(header, adpcm) : 0, adpcm});
  }
  return true;
}

bool ReadSampleValues(Reader& in, std::vector<StoredSample>& stored) {
  for (const StoredSample& s : stored) {
    if (s.sample == nullptr) {
      if (s.bytes > in.Remaining()) return false;
      in.Seek(in.Tell() + s.bytes);
    } else if (s.sample->length > 0 && !ReadSampleData(in, *s.sample, s.adpcm)) {
      return false;
    }
  }
  stored.clear();
  return true;
}

// A module may end inside the headers of its last, empty instruments: whatever
// is missing at the very end counts as an empty instrument.
bool ReadInstrument(Reader& in, Instrument& instrument, std::vector<StoredSample>& stored) {
  for (Sample*& slot : instrument.samples) slot = &EmptySample;
  const int64_t start = in.Tell();
  const uint32_t header_size = in.U32();
  uint8_t skipped[23];
  in.Read(skipped, sizeof skipped);
  const int sample_count = in.U16();
  if (!in.complete) {
    in.complete = true;
    in.Seek(in.size);
    return true;
  }
  if (sample_count == 0) {
    in.Seek(start + header_size);
    return true;
  }
  if (!ReadInstrumentHeader(in, instrument)) return false;
  in.Seek(start + header_size);
  return ReadSampleHeaders(in, instrument, sample_count, stored);
}

// With `values_later` the sample values of every instrument are left for after
// the patterns (older versions); otherwise each instrument's follow its headers.
bool ReadInstruments(Reader& in, Song& song, bool values_later, std::vector<StoredSample>& stored) {
  if (song.instrument_count <= 0) return true;
  song.instruments = new Instrument[static_cast<size_t>(song.instrument_count)]{};
  for (int i = 0; i < song.instrument_count; ++i) {
    // FreeSong releases what was read
    if (!ReadInstrument(in, song.instruments[i], stored)) return false;
    if (!values_later && !ReadSampleValues(in, stored)) return false;
  }
  return true;
}

bool ReadModule(Reader& in, Song& song) {
  if (!ReadSignature(in)) return false;
  song.tick_handler = SequencerTick;
  song.initial_global_volume = 64;
  int stored_patterns = 0;
  int64_t patterns_start = 0;
  if (!ReadHeader(in, song, stored_patterns, patterns_start)) return false;
  if (!HeaderFitsPlayer(song, stored_patterns)) return false;
  in.Seek(58);
  const uint16_t version = in.U16();
  in.Seek(patterns_start);
  CountPatterns(song, stored_patterns);
  std::vector<StoredSample> stored;
  // Before 0x0104 the instrument headers come first and all sample values last.
  if (version < kFirstVersionWithValuesAfterHeaders) {
    return ReadInstruments(in, song, true, stored) && ReadPatterns(in, song, stored_patterns, version) &&
           ReadSampleValues(in, stored);
  }
  return ReadPatterns(in, song, stored_patterns, version) && ReadInstruments(in, song, false, stored);
}

}  // namespace

Song* LoadSong(int resourceId) {
  const ModuleIo& io = CurrentModuleIo();
  if (io.open == nullptr) return nullptr;
  void* handle = io.open(resourceId);
  if (handle == nullptr) return nullptr;
  Song* song = new Song{};
  Reader in{io, handle, ModuleSize(io, handle), true};
  const bool accepted = ReadModule(in, *song);
  io.close(handle);
  if (!accepted) {
    FreeSong(song);
    return nullptr;
  }
  return song;
}
