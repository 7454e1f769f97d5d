// Audio output over the platform's looping device and the music thread.
#include "player/audio_output.h"

#include <cstring>
#include <new>

#include "platform/platform.h"
#include "player/mixer.h"
#include "player/sequencer.h"
#include "player/song.h"

namespace {

constexpr int32_t kPollMs = 5;
constexpr size_t kMixBufferSlackBytes = 256;
constexpr size_t kMixBufferAlignment = 16;

void SetUpTimeBase(PlayerState& player) {
  player.block_frames = (player.sample_rate * 20 / 1000 + 3) & ~3;
  player.ring_frames = (player.buffer_ms / 20) * player.block_frames * 2;
  player.block_count = player.ring_frames / player.block_frames;
  player.ramp_frames = player.sample_rate * 128 / 44100;
  player.ramp_scale = 1.0f / static_cast<float>(player.ramp_frames);
}

size_t RingBytes(const PlayerState& player) {
  return static_cast<size_t>(player.ring_frames) * kAudioBytesPerFrame;
}

size_t BlockBytes(const PlayerState& player) {
  return static_cast<size_t>(player.block_frames) * kAudioBytesPerFrame;
}


// Renders the next block and tells the device how far the ring is now rendered.
void RenderBlock(PlayerState& player) {
  FillBlock(player);
  player.rendered_bytes += BlockBytes(player);
  AudioRenderedUpTo(player.rendered_bytes);
}

}  // namespace

// Aligned operator new rather than aligned_alloc, which the Windows C runtime lacks.
float* AllocateMixBuffer(const PlayerState& player) {
  size_t bytes = static_cast<size_t>(player.ring_frames) * 2 * sizeof(float) + kMixBufferSlackBytes;
  bytes = (bytes + kMixBufferAlignment - 1) / kMixBufferAlignment * kMixBufferAlignment;
  void* memory = ::operator new(bytes, std::align_val_t{kMixBufferAlignment}, std::nothrow);
  if (memory != nullptr) std::memset(memory, 0, bytes);
  return static_cast<float*>(memory);
}

void FreeMixBuffer(float* buffer) {
  if (buffer != nullptr) ::operator delete(buffer, std::align_val_t{kMixBufferAlignment});
}

bool StartSong(PlayerState& player, Song* song) {
  if (song == nullptr) return false;
  StopSong(player, song);
  SetUpTimeBase(player);
  ResetPlayback(*song, player);
  player.playing_song = song;
  if (!AudioOpen()) return false;
  player.audio_open = true;
  player.rendered_bytes = 0;
  player.pcm_ring = new int16_t[static_cast<size_t>(player.ring_frames) * 2]{};
  player.mix_buffer = AllocateMixBuffer(player);
  if (player.mix_buffer == nullptr) {
    StopSong(player, song);
    return false;
  }
  do {
    RenderBlock(player);
  } while (player.fill_index != 0);
  AudioPlayLooped(reinterpret_cast<const uint8_t*>(player.pcm_ring), RingBytes(player));
  player.stop_requested = false;
  player.thread_finished = false;  // before the thread exists, so a stop never misses it
  player.thread = std::thread(MusicThread, std::ref(player));
  return true;
}

bool StartSong(Song* song) { return StartSong(playerState, song); }

// Renders while the next block of the stream would land in a ring block the
// device has finished. Counting blocks since the device opened (64-bit, so no
// wrap in any realistic run) tells "the whole ring ahead" from "nothing ahead"
// when the device sits exactly on a block edge; comparing ring indices alone
// cannot, and a device that waits for the renderer would then wait forever.
void MusicThread(PlayerState& player) {
  player.thread_finished = false;
  const uint64_t block_bytes = BlockBytes(player);
  while (!player.stop_requested) {
    const uint64_t blocks_played = AudioBytesPlayed() / block_bytes;
    while (player.rendered_bytes / block_bytes < blocks_played + static_cast<uint64_t>(player.block_count)) {
      player.busy = true;
      RenderBlock(player);
      player.busy = false;
    }
    SleepMs(kPollMs);
  }
  player.thread_finished = true;
}

bool StopSong(PlayerState& player, Song* song) {
  if (song == nullptr) return false;
  player.stop_requested = true;
  while (player.busy) std::this_thread::yield();
  if (player.thread.joinable()) player.thread.join();
  if (player.audio_open) AudioReset();
  delete[] player.pcm_ring;
  player.pcm_ring = nullptr;
  FreeMixBuffer(player.mix_buffer);
  player.mix_buffer = nullptr;
  player.playing_song = nullptr;
  if (player.audio_open) AudioClose();
  player.audio_open = false;
  player.fill_index = 0;
  return true;
}

bool StopSong(Song* song) { return StopSong(playerState, song); }
