// Our player against libxmp on the same module, in one run: each renders the same
// number of 44.1 kHz stereo frames (libxmp with linear interpolation, through its
// public render call). The program prints wall time per frame; instructions per
// frame come from callgrind, which counts the two render functions apart:
//
//   valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='*RenderWithOurs*' --toggle-collect='*RenderWithLibxmp*'
//     build/bin/bench_versus_libxmp 107 --seconds 60     (one command line)
//   callgrind_annotate --inclusive=yes callgrind.out.PID | grep RenderWith
//
// bench/versus_libxmp.sh does this for 107, 139 and the 32-channel module and
// prints the table with the ratio.
#include <xmp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "player/mixer.h"
#include "player/player_state.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/memory_module.h"
#include "support/mixer_modules.h"
#include "xmwriter/xm_writer.h"

namespace {

constexpr int kSampleRate = 44100;

struct Options {
  std::string module = "107";  // a resource id, "32ch", or a path to an XM file
  double seconds = 60.0;
  bool ours = true;
  bool libxmp = true;
};

void PrintUsage() {
  std::fprintf(stderr, "usage: bench_versus_libxmp [ID | 32ch | FILE.xm] [--seconds S] [--only ours|libxmp]\n");
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      options.seconds = std::atof(argv[++i]);
      if (options.seconds <= 0) return false;
    } else if (arg == "--only" && i + 1 < argc) {
      const std::string which = argv[++i];
      options.ours = which == "ours";
      options.libxmp = which == "libxmp";
      if (!options.ours && !options.libxmp) return false;
    } else if (!arg.empty() && arg[0] != '-') {
      options.module = arg;
    } else {
      return false;
    }
  }
  return true;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t chunk[65536];
  size_t count = 0;
  while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + count);
  std::fclose(file);
  return bytes;
}

std::vector<uint8_t> ModuleBytes(const std::string& module) {
  if (module == "32ch") return WriteXm(mixer_modules::ThirtyTwoChannelModule());
  if (module.find_first_not_of("0123456789") == std::string::npos) {
    const ResourceBytes resource = FindResource(ResourceType::ModFile, std::atoi(module.c_str()));
    if (resource.data == nullptr) return {};
    return std::vector<uint8_t>(resource.data, resource.data + resource.size);
  }
  return ReadFile(module);
}

struct Render {
  int peak = 0;         // largest magnitude of any output value, to see that it played
  double seconds = 0;   // wall time of the render
};

int Peak(const int16_t* values, size_t count, int peak) {
  for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(values[i])));
  return peak;
}

// One ring block through FillBlock, as the music thread renders it. Only these two
// functions are counted under callgrind, not the loops around them.
__attribute__((noinline)) void RenderWithOurs(PlayerState& player) { FillBlock(player); }

// One buffer of the same size through libxmp's render call; false when it ends.
__attribute__((noinline)) bool RenderWithLibxmp(xmp_context context, std::vector<int16_t>& buffer) {
  return xmp_play_buffer(context, buffer.data(), static_cast<int>(buffer.size() * sizeof(int16_t)), 0) == 0;
}

int RenderOursBlocks(PlayerState& player, int64_t frames) {
  int peak = 0;
  for (int64_t done = 0; done < frames; done += player.block_frames) {
    const int32_t slot = player.fill_index;
    RenderWithOurs(player);
    peak = Peak(player.pcm_ring + static_cast<size_t>(slot) * player.block_frames * 2,
                static_cast<size_t>(player.block_frames) * 2, peak);
  }
  return peak;
}

int RenderLibxmpBlocks(xmp_context context, int block_frames, int64_t frames) {
  std::vector<int16_t> buffer(static_cast<size_t>(block_frames) * 2);
  int peak = 0;
  for (int64_t done = 0; done < frames; done += block_frames) {
    if (!RenderWithLibxmp(context, buffer)) {
      std::fprintf(stderr, "bench_versus_libxmp: libxmp ended the song after %lld frames\n",
                   static_cast<long long>(done));
      break;
    }
    peak = Peak(buffer.data(), buffer.size(), peak);
  }
  return peak;
}

template <typename Function>
Render Timed(Function render) {
  const auto started = std::chrono::steady_clock::now();
  Render result;
  result.peak = render();
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

bool RunOurs(const std::vector<uint8_t>& bytes, int64_t frames, Render& render) {
  Song* song = LoadSongFromBytes(bytes);
  if (song == nullptr) return false;
  PlayerState& player = playerState;  // the sequencer keeps its channels there
  std::vector<float> mix(static_cast<size_t>(player.ring_frames) * 2 + 64, 0.0f);
  std::vector<int16_t> ring(static_cast<size_t>(player.ring_frames) * 2, 0);
  player.mix_buffer = mix.data();
  player.pcm_ring = ring.data();
  ResetPlayback(*song, player);
  player.fill_index = 0;
  player.playing_song = song;
  render = Timed([&] { return RenderOursBlocks(player, frames); });
  player.playing_song = nullptr;
  player.mix_buffer = nullptr;
  player.pcm_ring = nullptr;
  FreeSong(song);
  return true;
}

bool RunLibxmp(const std::vector<uint8_t>& bytes, int block_frames, int64_t frames, Render& render) {
  xmp_context context = xmp_create_context();
  if (xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())) != 0) {
    xmp_free_context(context);
    return false;
  }
  const bool started = xmp_start_player(context, kSampleRate, 0) == 0 &&
                       xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR) == 0;
  if (started) render = Timed([&] { return RenderLibxmpBlocks(context, block_frames, frames); });
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
  return started;
}

void Report(const char* who, const Render& render, int64_t frames) {
  std::printf("%-7s %8.1f ns per frame, %6.0f x real time, peak %d\n", who, render.seconds * 1e9 / frames,
              frames / (render.seconds * kSampleRate), render.peak);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    PrintUsage();
    return 2;
  }
  const std::vector<uint8_t> bytes = ModuleBytes(options.module);
  if (bytes.empty()) {
    std::fprintf(stderr, "bench_versus_libxmp: no module %s\n", options.module.c_str());
    return 1;
  }
  const int block_frames = playerState.block_frames;
  // Whole blocks on both sides, so both render exactly this many frames.
  const int64_t blocks = static_cast<int64_t>(options.seconds * kSampleRate + block_frames - 1) / block_frames;
  const int64_t frames = blocks * block_frames;
  std::printf("module %s, %lld frames in blocks of %d\n", options.module.c_str(), static_cast<long long>(frames),
              block_frames);
  Render ours;
  Render libxmp;
  if (options.ours && !RunOurs(bytes, frames, ours)) {
    std::fprintf(stderr, "bench_versus_libxmp: our player refuses %s\n", options.module.c_str());
    return 1;
  }
  if (options.libxmp && !RunLibxmp(bytes, block_frames, frames, libxmp)) {
    std::fprintf(stderr, "bench_versus_libxmp: libxmp refuses %s\n", options.module.c_str());
    return 1;
  }
  if (options.ours) Report("ours", ours, frames);
  if (options.libxmp) Report("libxmp", libxmp, frames);
  if (options.ours && options.libxmp) std::printf("time ratio %.2f\n", ours.seconds / libxmp.seconds);
  return 0;
}
