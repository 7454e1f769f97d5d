// Loads arbitrary bytes as an XM module and, when they load, plays two seconds
// of them through FillBlock: nothing may read or write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/mixer.h"
#include "player/module_io.h"
#include "player/player_state.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/xm_loader.h"

namespace {

const uint8_t* inputData = nullptr;
size_t inputSize = 0;

void* OpenInput(int) { return NewMemoryFile(inputData, inputSize); }

void RenderTwoSeconds(Song& song) {
  PlayerState& player = playerState;
  static std::vector<float> mix(static_cast<size_t>(player.ring_frames) * 2 + 64);
  static std::vector<int16_t> ring(static_cast<size_t>(player.ring_frames) * 2);
  player.mix_buffer = mix.data();
  player.pcm_ring = ring.data();
  ResetPlayback(song, player);
  player.fill_index = 0;
  player.playing_song = &song;
  for (int block = 0; block < player.block_count; ++block) FillBlock(player);
  player.playing_song = nullptr;
  player.mix_buffer = nullptr;
  player.pcm_ring = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  inputData = data;
  inputSize = size;
  SetModuleIo(OpenInput, MemoryFileClose, MemoryFileRead, MemoryFileSeek, MemoryFileTell);
  Song* song = LoadSong(0);
  if (song != nullptr) RenderTwoSeconds(*song);
  FreeSong(song);
  return 0;
}
