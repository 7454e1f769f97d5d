// xmrender: renders an XM module to a WAV file through the player's own mixer,
// as fast as the machine allows, or lists what a module holds.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "player/mixer.h"
#include "player/module_io.h"
#include "player/player_state.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/xm_loader.h"
#include "xmrender/module_file.h"
#include "xmrender/trace.h"

namespace {

constexpr double kDefaultSeconds = 30.0;
// At 3600 s the render is 158,760,000 frames, whose 635,040,000 data bytes plus 36 still fit the
// WAV header's 32-bit size fields.
constexpr double kMaxSeconds = 3600.0;
constexpr long kMaxResourceId = 65535;

void PrintUsage(FILE* to = stderr) {
  std::fprintf(to,
               "usage: xmrender INPUT.xm -o OUT.wav [--seconds S]\n"
               "       xmrender --resource ID -o OUT.wav [--seconds S]\n"
               "       xmrender --info INPUT.xm\n"
               "       xmrender --trace INPUT.xm --ticks N\n");
}

// Little-endian, low byte first: 0x1234 is written as 34 12.
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// The 44-byte header for 16-bit stereo PCM at 44100 Hz, whose RIFF size is 36 + data; 30 s gives
// 1,323,000 frames, 5,292,000 data bytes and a RIFF size of 5,292,036.
std::vector<uint8_t> WavHeader(uint32_t frames) {
  const uint32_t data_bytes = frames * 4;
  std::vector<uint8_t> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  PutU32(header, 36 + data_bytes);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutU32(header, 16);
  PutU16(header, 1);       // PCM
  PutU16(header, 2);       // stereo
  PutU32(header, 44100);
  // Byte rate: 44100 frames of 4 bytes, 176,400 bytes per second.
  PutU32(header, 44100 * 4);
  PutU16(header, 4);       // bytes per frame
  PutU16(header, 16);      // bits per sample
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  PutU32(header, data_bytes);
  return header;
}

void ShowProgress(double done, double total) {
  constexpr int kWidth = 40;
  // With total 30 and done 15, 20 of the 40 cells are filled; the leading \r redraws the bar on
  // the same line.
  const int filled = static_cast<int>(done / total * kWidth);
  char bar[kWidth + 1];
  for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kWidth] = 0;
  std::fprintf(stderr, "\r[%s] %5.1f / %.1f s", bar, done, total);
}

// Renders through FillBlock exactly as the music thread does, one ring block at a time.
int RenderToWav(Song& song, double seconds, const std::string& out_path) {
  FILE* file = std::fopen(out_path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "xmrender: cannot write %s: %s\n", out_path.c_str(), std::strerror(errno));
    return 1;
  }
  // The program's player, since the sequencer keeps its channels there; its buffers
  // are lent for the render and taken back before the song is freed.
  PlayerState& player = playerState;
  const uint32_t frames = static_cast<uint32_t>(seconds * 44100.0);
  // Two floats per stereo frame across the whole ring, plus 64 more; the ring below holds
  // interleaved 16-bit samples.
  std::vector<float> mix(static_cast<size_t>(player.ring_frames) * 2 + 64, 0.0f);
  std::vector<int16_t> ring(static_cast<size_t>(player.ring_frames) * 2, 0);
  player.mix_buffer = mix.data();
  player.pcm_ring = ring.data();
  // Playback is reset before fill_index is set to 0 and the song attached, so the first FillBlock
  // writes ring slot 0.
  ResetPlayback(song, player);
  player.fill_index = 0;
  player.playing_song = &song;

  const std::vector<uint8_t> header = WavHeader(frames);
  bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size();
  const bool show_progress = isatty(STDERR_FILENO) != 0;
  const auto started = std::chrono::steady_clock::now();
  uint32_t left = frames;
  uint32_t blocks = 0;
  while (left > 0 && written) {
    // The slot is read before FillBlock, so the frames copied out are those of the block just
    // filled even if FillBlock moves fill_index on.
    const int32_t slot = player.fill_index;
    FillBlock(player);
    // Only the last block is cut short: 110,250 frames with 1024-frame blocks give 107 whole
    // blocks and then 682 frames.
    const uint32_t take = left < static_cast<uint32_t>(player.block_frames) ? left : player.block_frames;
    const int16_t* pcm = ring.data() + static_cast<size_t>(slot) * player.block_frames * 2;
    // WAV is little-endian like the machines this runs on.
    written = std::fwrite(pcm, 4, take, file) == take;
    left -= take;
    // Progress only goes to a terminal, so redirected stderr gets no \r-drawn lines; it is redrawn
    // every 50 blocks.
    if (show_progress && ++blocks % 50 == 0) ShowProgress((frames - left) / 44100.0, seconds);
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The file is closed even after a failed write, and a failing close also counts as failure.
  written = (std::fclose(file) == 0) && written;
  // mix and ring are locals that die on return while playerState outlives them, so the pointers
  // into them are cleared here.
  player.playing_song = nullptr;
  player.mix_buffer = nullptr;
  player.pcm_ring = nullptr;
  if (show_progress) std::fprintf(stderr, "\n");
  if (!written) {
    std::fprintf(stderr, "xmrender: writing %s failed\n", out_path.c_str());
    return 1;
  }
  // The speed ratio is seconds over wall time; an elapsed time of 0 prints 0 instead of dividing
  // by it.
  std::fprintf(stderr, "xmrender: %.1f s of music in %.3f s, %.0f x real time\n", seconds, elapsed,
               elapsed > 0 ? seconds / elapsed : 0.0);
  return 0;
}

// Reads up to size bytes from offset, stopping at a NUL or the buffer's end, and shows any byte
// outside printable ASCII as '?': 'A', 'b', 0x01 give "Ab?".
std::string TextField(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
  std::string text;
  for (size_t i = offset; i < offset + size && i < bytes.size() && bytes[i] != 0; ++i) {
    text.push_back(bytes[i] >= 32 && bytes[i] < 127 ? static_cast<char>(bytes[i]) : '?');
  }
  return text;
}

const char* LoopName(uint8_t loop_type) {
  switch (loop_type) {
    case kLoopForward: return "forward";
    case kLoopPingPong: return "ping-pong";
    default: return "none";
  }
}

// Cells are stored row_count * channel_count per pattern; a cell counts when any of its five
// fields is nonzero.
int NonEmptyCells(const Song& song, const Pattern& pattern) {
  int count = 0;
  for (int i = 0; i < pattern.row_count * song.channel_count; ++i) {
    const NoteCell& c = pattern.cells[i];
    if (c.note || c.instrument || c.volume || c.effect || c.parameter) ++count;
  }
  return count;
}

// Sustain and loop points are printed only when their flags are set; each envelope point follows
// as (x,y).
void PrintEnvelope(const char* name, const Envelope& envelope) {
  std::printf("    %s envelope: %s, %d points", name, (envelope.flags & kEnvelopeOn) ? "on" : "off",
              envelope.point_count);
  if (envelope.flags & kEnvelopeSustain) std::printf(", sustain at %d", envelope.sustain_point);
  if (envelope.flags & kEnvelopeLoop) std::printf(", loop %d..%d", envelope.loop_start_point, envelope.loop_end_point);
  for (int i = 0; i < envelope.point_count; ++i) std::printf(" (%d,%d)", envelope.points[i].x, envelope.points[i].y);
  std::printf("\n");
}

void PrintInfo(const Song& song) {
  const std::vector<uint8_t>& bytes = LoadedModuleBytes();
  // Name and tracker come from the raw file at offsets 17 and 38, 20 bytes each; the version's
  // major byte is 59 and minor 58, so 1 and 4 print as 1.04.
  std::printf("module \"%s\", tracker \"%s\", version %d.%02d\n", TextField(bytes, 17, 20).c_str(),
              TextField(bytes, 38, 20).c_str(), bytes[59], bytes[58]);
  std::printf("song length %d, restart %d, channels %d, %s periods\n", song.song_length, song.restart_position,
              song.channel_count, (song.flags & 1) ? "linear" : "Amiga");
  // Frames per tick is 44100 * 5 / (2 * BPM): BPM 125 gives 882; a BPM below 1 is treated as 1.
  std::printf("speed %d, BPM %d (%d frames per tick)\n", song.default_speed, song.default_bpm,
              static_cast<int>(44100 * 5 / (2 * (song.default_bpm < 1 ? 1 : song.default_bpm))));
  std::printf("orders:");
  for (int i = 0; i < song.song_length; ++i) std::printf(" %d", song.order_table[i]);
  std::printf("\npatterns: %d held, %d used by the orders\n", song.pattern_count, song.used_pattern_count);
  for (int p = 0; p < song.pattern_count; ++p) {
    std::printf("  pattern %d: %d rows, %d cells with data\n", p, song.patterns[p].row_count,
                NonEmptyCells(song, song.patterns[p]));
  }
  const int instruments = song.instrument_count > 0 ? song.instrument_count : 0;
  std::printf("instruments: %d\n", instruments);
  for (int i = 0; i < instruments; ++i) {
    const Instrument& instrument = song.instruments[i];
    std::printf("  instrument %d: %d samples, fadeout %d, auto-vibrato type %d sweep %d depth %d rate %d\n", i + 1,
                instrument.sample_count, instrument.fadeout, instrument.vibrato_type, instrument.vibrato_sweep,
                instrument.vibrato_depth, instrument.vibrato_rate);
    if (instrument.sample_count == 0) continue;
    PrintEnvelope("volume", VolumeEnvelope(instrument));
    PrintEnvelope("panning", PanningEnvelope(instrument));
    for (int s = 0; s < instrument.sample_count; ++s) {
      const Sample& sample = *instrument.samples[s];
      std::printf(
          "    sample %d: %u values, loop %s %u+%u, volume %d, finetune %d, panning %d, relative note %d\n", s,
          sample.length, LoopName(sample.loop_type), sample.loop_start, sample.loop_length, sample.volume,
          sample.finetune, sample.panning, sample.relative_note);
    }
  }
}

// No errno check here: empty text and trailing characters fail, and the range test also rejects
// NaN, which compares false, and infinity, which exceeds kMaxSeconds.
bool ParseSeconds(const char* text, double& seconds) {
  char* end = nullptr;
  seconds = std::strtod(text, &end);
  return end != text && *end == 0 && seconds > 0 && seconds <= kMaxSeconds;
}

// Resource ids are 16-bit numbers, as in the executables resources come from.
bool ParseResourceId(const char* text, int& id) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != 0 || value < 0 || value > kMaxResourceId) return false;
  id = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // --trace is recognized only as the first argument and then receives the whole argv.
  if (argc >= 2 && std::strcmp(argv[1], "--trace") == 0) return RunTrace(argc, argv);
  std::string input;
  std::string output;
  int resource = -1;
  bool info = false;
  double seconds = kDefaultSeconds;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last has none, falls to the final else and ends with
    // usage and exit 2.
    const bool has_value = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    if (arg == "-o" && has_value) {
      output = argv[++i];
    } else if (arg == "--seconds" && has_value) {
      if (!ParseSeconds(argv[++i], seconds)) {
        std::fprintf(stderr, "xmrender: --seconds takes a number above 0 and up to %.0f\n", kMaxSeconds);
        return 2;
      }
    } else if (arg == "--resource" && has_value) {
      if (!ParseResourceId(argv[++i], resource)) {
        std::fprintf(stderr, "xmrender: --resource takes a whole number from 0 to %ld\n", kMaxResourceId);
        return 2;
      }
    } else if (arg == "--info" && has_value) {
      info = true;
      input = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && input.empty()) {
      input = arg;
    } else {
      PrintUsage();
      return 2;
    }
  }
  if (info) {
    Song* song = LoadModuleFile(input);
    if (song == nullptr) return 1;
    PrintInfo(*song);
    FreeSong(song);
    // Flushing and then checking stdout's error flag catches output that could not be written.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
      std::fprintf(stderr, "xmrender: writing the module's description failed: %s\n", std::strerror(errno));
      return 1;
    }
    return 0;
  }
  // Rendering needs -o and exactly one source: with both input and resource, or neither, the two
  // sides of == match and usage follows.
  if (output.empty() || (input.empty() == (resource < 0))) {
    PrintUsage();
    return 2;
  }
  Song* song = nullptr;
  if (resource >= 0) {
    InstallResourceModuleIo();
    song = LoadSong(resource);
    if (song == nullptr) std::fprintf(stderr, "xmrender: no module resource %d this player accepts\n", resource);
  } else {
    song = LoadModuleFile(input);
  }
  if (song == nullptr) return 1;
  const int result = RenderToWav(*song, seconds, output);
  FreeSong(song);
  return result;
}
