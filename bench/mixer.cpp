// Mixer speed: FillBlock with 32 sounding voices, with and without gain ramps,
// reported as a multiple of real time (44,100 frames a second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "player/mixer.h"
#include "player/player_state.h"
#include "player/song.h"

namespace {

constexpr int kSoundingVoices = 32;

void SilentTick(Song&) {}

// 32 looped 16-bit samples of different lengths, played at different steps.
struct MixRig {
  std::unique_ptr<PlayerState> player = std::make_unique<PlayerState>();
  std::vector<std::vector<int16_t>> buffers;
  std::vector<Sample> samples;
  std::vector<float> mix;
  std::vector<int16_t> ring;
  Song song{};

  MixRig() {
    buffers.resize(kSoundingVoices);
    samples.resize(kSoundingVoices);
    for (int v = 0; v < kSoundingVoices; ++v) {
      const uint32_t length = 1000 + 131 * static_cast<uint32_t>(v);
      std::vector<int16_t>& data = buffers[v];
      data.assign(length + kSampleSlack, 0);
      for (uint32_t i = 0; i < length; ++i) data[i] = static_cast<int16_t>(8000 * std::sin(i * (0.01 + 0.003 * v)));
      Sample& sample = samples[v];
      sample.data = data.data();
      sample.length = length;
      sample.loop_type = v % 3 == 0 ? kLoopPingPong : kLoopForward;
      sample.loop_start = length / 5;
      sample.loop_length = length - length / 5;
      sample.bits = 16;
      data[LoopEnd(sample)] = sample.loop_type == kLoopForward ? data[sample.loop_start] : data[LoopEnd(sample) - 1];
      MixerVoice& voice = player->voices[v];
      voice.sample = &sample;
      voice.direction = kDirectionForward;
      const uint64_t step = (uint64_t{1} << 31) + (static_cast<uint64_t>(v) << 28) + 0x1234567u * static_cast<uint64_t>(v);
      voice.step = static_cast<uint32_t>(step >> 32);
      voice.step_fraction = static_cast<uint32_t>(step);
      SetVolumes(voice, 40 + 6 * v, 230 - 5 * v);
    }
    mix.assign(static_cast<size_t>(player->ring_frames) * 2 + 64, 0.0f);
    ring.assign(static_cast<size_t>(player->ring_frames) * 2, 0);
    player->mix_buffer = mix.data();
    player->pcm_ring = ring.data();
    song.tick_handler = SilentTick;
    SetBpm(song, 125);
    player->playing_song = &song;
  }

  // Targets equal to the levels: no ramp runs.
  static void SetVolumes(MixerVoice& voice, int32_t left, int32_t right) {
    voice.left_volume = left;
    voice.right_volume = right;
    voice.ramp_left_target = left;
    voice.ramp_right_target = right;
    voice.ramp_left_level = left * 256;
    voice.ramp_right_level = right * 256;
    voice.ramp_frames_left = 0;
  }
};

void ReportRealTime(benchmark::State& state, int64_t frames) {
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(frames) / 44100.0, benchmark::Counter::kIsRate);
  state.counters["voice_frames"] = benchmark::Counter(static_cast<double>(frames) * kSoundingVoices);
}

// Fills one ring block per iteration, as the music thread does.
void FillBlocks(benchmark::State& state, MixRig& rig) {
  int64_t frames = 0;
  for (auto _ : state) {
    FillBlock(*rig.player);
    frames += rig.player->block_frames;
  }
  benchmark::DoNotOptimize(rig.ring.data());
  ReportRealTime(state, frames);
}

void BM_FillBlock32VoicesNoRamp(benchmark::State& state) {
  MixRig rig;
  FillBlocks(state, rig);
}
BENCHMARK(BM_FillBlock32VoicesNoRamp);
// A fixed number of blocks, for counting instructions under callgrind.
BENCHMARK(BM_FillBlock32VoicesNoRamp)->Name("Fixed200Blocks/BM_FillBlock32VoicesNoRamp")->Iterations(200);

// Every tick gives each voice new targets, so a 128-frame ramp starts at every tick.
void RetargetEveryTick(Song&);
PlayerState* rampPlayer = nullptr;
void RetargetEveryTick(Song& song) {
  for (int v = 0; v < kSoundingVoices; ++v) {
    MixerVoice& voice = rampPlayer->voices[v];
    voice.left_volume = (voice.left_volume + 97) % 256;
    voice.right_volume = (voice.right_volume + 53) % 256;
  }
  (void)song;
}

void BM_FillBlock32VoicesRampEveryTick(benchmark::State& state) {
  MixRig rig;
  rampPlayer = rig.player.get();
  rig.song.tick_handler = RetargetEveryTick;
  FillBlocks(state, rig);
}
BENCHMARK(BM_FillBlock32VoicesRampEveryTick);

// Nothing but ramps: 128 frames mixed right after every voice got new targets.
void BM_MixVoices32VoicesAllRamp(benchmark::State& state) {
  MixRig rig;
  int64_t frames = 0;
  for (auto _ : state) {
    for (int v = 0; v < kSoundingVoices; ++v) {
      MixerVoice& voice = rig.player->voices[v];
      voice.left_volume = (voice.left_volume + 97) % 256;
      voice.right_volume = (voice.right_volume + 53) % 256;
    }
    MixVoices(*rig.player, rig.mix.data(), rig.player->ramp_frames);
    frames += rig.player->ramp_frames;
  }
  benchmark::DoNotOptimize(rig.mix.data());
  ReportRealTime(state, frames);
}
BENCHMARK(BM_MixVoices32VoicesAllRamp);
BENCHMARK(BM_MixVoices32VoicesAllRamp)->Name("Fixed1000Ramps/BM_MixVoices32VoicesAllRamp")->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
