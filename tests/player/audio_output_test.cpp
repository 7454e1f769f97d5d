// Audio output on the headless device: the pre-filled ring, the music thread
// keeping the device fed, restarts from the beginning, and a missing device.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/headless/headless.h"
#include "player/audio_output.h"
#include "player/mixer.h"
#include "player/player_state.h"
#include "player/sequencer.h"
#include "player/song.h"

namespace {

// A block is 884 frames of two int16 values each. The ring is 88400 frames, which is exactly 100
// blocks, about two seconds at 44100 frames a second.
constexpr size_t kBlockValues = 884 * 2;
constexpr size_t kRingValues = 88400 * 2;

// A song whose tick handler plays one looped sample on voice 0 and changes its
// gains and pitch every tick, so every block differs from its neighbours.
struct ToneSong {
  // The tick handler receives only the Song, so it reaches the voices through this pointer. The
  // pointer must name the PlayerState actually running the song.
  static inline PlayerState* player = nullptr;
  static inline ToneSong* current = nullptr;
  std::vector<int16_t> buffer;
  Sample sample{};
  Song song{};

  ToneSong() {
    buffer.assign(400 + kSampleSlack, 0);
    // This fills the sample with values from -10000 to 9999 that change from index to index, so a
    // skipped or repeated block shows up in the output.
    for (int i = 0; i < 400; ++i) buffer[i] = static_cast<int16_t>((i * 2654435761u >> 16) % 20000 - 10000);
    sample.data = buffer.data();
    sample.length = 400;
    sample.loop_type = kLoopForward;
    sample.loop_length = 400;
    // The value one past the end repeats the loop start, so a read just past the last value sees
    // what the forward loop plays next.
    buffer[400] = buffer[0];
    song.channel_count = 1;
    song.default_speed = 6;
    song.default_bpm = 125;
    song.initial_global_volume = 64;
    song.tick_handler = Tick;
    current = this;
  }

  static void Tick(Song& song) {
    MixerVoice& voice = player->voices[0];
    if (song.tick == 0) {
      voice.sample = &current->sample;
      voice.direction = kDirectionForward;
    }
    // The gains and pitch change on every tick. At tick 3, for example, the left gain is 111, the
    // right gain is 222 and step_fraction is 0x03000000, which wraps back to 0 after 256 ticks.
    voice.left_volume = (song.tick * 37) % 256;
    voice.right_volume = 255 - (song.tick * 11) % 256;
    voice.step = 1;
    voice.step_fraction = static_cast<uint32_t>(song.tick) * 0x01000000u;
    // The handler advances the tick itself, so it starts the sample only on tick 0.
    ++song.tick;
  }
};

// The same song rendered block after block without a device or a thread.
std::vector<int16_t> RenderOffline(Song& song, int blocks) {
  // RenderOffline uses its own PlayerState with local buffers. The mix buffer has 64 floats beyond
  // the ring's size.
  auto reference = std::make_unique<PlayerState>();
  std::vector<float> mix(kRingValues + 64, 0.0f);
  std::vector<int16_t> ring(kRingValues, 0);
  reference->mix_buffer = mix.data();
  reference->pcm_ring = ring.data();
  ResetPlayback(song, *reference);
  reference->playing_song = &song;
  // This repoints the tick handler at the reference state. Callers must point it back before
  // starting the real player.
  ToneSong::player = reference.get();
  std::vector<int16_t> stream;
  for (int b = 0; b < blocks; ++b) {
    // fill_index is read before FillBlock so the copy takes the slot that was just filled.
    const int slot = reference->fill_index;
    FillBlock(*reference);
    stream.insert(stream.end(), ring.begin() + slot * kBlockValues, ring.begin() + (slot + 1) * kBlockValues);
  }
  // These pointers name the local vectors, so they are cleared before the vectors go away.
  reference->mix_buffer = nullptr;
  reference->pcm_ring = nullptr;
  reference->playing_song = nullptr;
  return stream;
}

std::vector<int16_t> RingOf(const PlayerState& player) {
  return std::vector<int16_t>(player.pcm_ring, player.pcm_ring + kRingValues);
}

class AudioOutput : public testing::Test {
 protected:
  // Resetting the virtual device first means played audio and the device state start empty in
  // every test.
  void SetUp() override {
    HeadlessReset();
    ToneSong::player = player.get();
  }
  void TearDown() override {
    StopSong(*player, &tone.song);
    HeadlessReset();
  }

  // Lets the virtual device play `milliseconds`, 16 ms at a time like the show's frames.
  void Play(uint32_t milliseconds) {
    // The clock advances in 16 ms steps until the total reaches milliseconds, so Play(5000)
    // advances 313 times, which is 5008 ms.
    for (uint32_t t = 0; t < milliseconds; t += 16) HeadlessAdvanceClock(16);
  }

  std::unique_ptr<PlayerState> player = std::make_unique<PlayerState>();
  ToneSong tone;
};

TEST_F(AudioOutput, RingHoldsTheFirstTwoSecondsRightAfterStart) {
  const std::vector<int16_t> expected = RenderOffline(tone.song, 100);
  // RenderOffline left the pointer on its own, now destroyed, state. Without this line the ticks
  // would write there and not into the player's voices.
  ToneSong::player = player.get();
  ASSERT_TRUE(StartSong(*player, &tone.song));
  EXPECT_EQ(player->fill_index, 0);
  EXPECT_EQ(player->playing_song, &tone.song);
  EXPECT_EQ(RingOf(*player), expected);
  // The last value of the ring is non-zero, which shows that the whole ring was filled before
  // StartSong returned.
  EXPECT_NE(expected[kRingValues - 2], 0);
}

// What the device plays past the first ring comes from the music thread, block by
// block, and must continue the song seamlessly.
TEST_F(AudioOutput, DevicePlaysTheSongAsRenderedOffline) {
  // 260 blocks is about 5.2 seconds, more than the 5008 ms that Play lets the device consume.
  const std::vector<int16_t> expected = RenderOffline(tone.song, 260);
  ToneSong::player = player.get();
  ASSERT_TRUE(StartSong(*player, &tone.song));
  Play(5000);
  const std::vector<int16_t>& played = HeadlessAudioPlayed();
  // This lower bound is 4.9 seconds of stereo values, enough to cover blocks that the music thread
  // wrote after the pre-filled ring.
  ASSERT_GE(played.size(), static_cast<size_t>(2 * 44100 * 49 / 10));
  ASSERT_LE(played.size(), expected.size());
  for (size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i], expected[i]) << "value " << i << ", block " << i / kBlockValues;
  }
}

TEST_F(AudioOutput, StopThenStartPlaysFromTheBeginningAgain) {
  const std::vector<int16_t> expected = RenderOffline(tone.song, 100);
  ToneSong::player = player.get();
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(StartSong(*player, &tone.song)) << round;
    EXPECT_EQ(RingOf(*player), expected) << round;
    Play(600);
    // After a stop, the ring and the mix buffer are gone and the thread has been joined. Each
    // round must therefore begin from tick 0 again.
    EXPECT_TRUE(StopSong(*player, &tone.song));
    EXPECT_EQ(player->playing_song, nullptr);
    EXPECT_EQ(player->pcm_ring, nullptr);
    EXPECT_EQ(player->mix_buffer, nullptr);
    EXPECT_FALSE(player->thread.joinable());
    EXPECT_TRUE(player->thread_finished);
  }
}

TEST_F(AudioOutput, StartWhilePlayingRestartsTheSong) {
  const std::vector<int16_t> expected = RenderOffline(tone.song, 100);
  ToneSong::player = player.get();
  ASSERT_TRUE(StartSong(*player, &tone.song));
  Play(700);
  // A second StartSong without a stop rewinds the song to a freshly filled ring and slot 0.
  ASSERT_TRUE(StartSong(*player, &tone.song));
  EXPECT_EQ(player->fill_index, 0);
  EXPECT_EQ(RingOf(*player), expected);
}

TEST_F(AudioOutput, StopWhenNothingEverPlayedChangesNothing) {
  // A stop with nothing playing still reports success and touches nothing.
  EXPECT_TRUE(StopSong(*player, &tone.song));
  EXPECT_EQ(player->playing_song, nullptr);
  EXPECT_EQ(player->fill_index, 0);
  EXPECT_TRUE(HeadlessAudioPlayed().empty());
  EXPECT_FALSE(player->thread.joinable());
}

TEST_F(AudioOutput, NullSongIsRefused) {
  EXPECT_FALSE(StartSong(*player, nullptr));
  EXPECT_FALSE(StopSong(*player, nullptr));
  EXPECT_EQ(player->pcm_ring, nullptr);
}

// A failed start leaves no thread and no ring. Stop still succeeds, and once the device returns,
// the next start opens it again.
TEST_F(AudioOutput, MissingDeviceFailsTheStartAndTheNextStartTriesAgain) {
  HeadlessSetAudioAvailable(false);
  EXPECT_FALSE(StartSong(*player, &tone.song));
  EXPECT_FALSE(player->thread.joinable());
  EXPECT_EQ(player->pcm_ring, nullptr);
  EXPECT_TRUE(StopSong(*player, &tone.song));
  EXPECT_EQ(player->playing_song, nullptr);
  HeadlessSetAudioAvailable(true);
  EXPECT_TRUE(StartSong(*player, &tone.song));
  EXPECT_TRUE(player->thread.joinable());
}

TEST_F(AudioOutput, FreeingThePlayingSongStopsTheProgramsPlayer) {
  auto* owned = new Song{};
  owned->channel_count = 1;
  owned->default_bpm = 125;
  owned->default_speed = 6;
  owned->tick_handler = ToneSong::Tick;
  // The one-argument StartSong drives the program-wide playerState, so the tick handler must point
  // there. FreeSong must stop playback before the song is gone, and it refuses a null song.
  ToneSong::player = &playerState;
  ASSERT_TRUE(StartSong(owned));
  EXPECT_EQ(playerState.playing_song, owned);
  EXPECT_TRUE(FreeSong(owned));
  EXPECT_EQ(playerState.playing_song, nullptr);
  EXPECT_FALSE(playerState.thread.joinable());
  EXPECT_FALSE(FreeSong(nullptr));
}

}  // namespace
