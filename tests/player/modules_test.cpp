// The show's three modules as the executable carries them: each loads through
// LoadSong, plays one whole loop through FillBlock without clipping at a sane
// level, and comes back to its restart position after a loop of the intended
// length, in the speed and tempo it left it with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "platform/platform.h"
#include "player/audio_output.h"
#include "player/mixer.h"
#include "player/module_io.h"
#include "player/player_state.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/xm_loader.h"

namespace {

struct ModuleCase {
  int id;
  int min_channels;
  int max_channels;
  bool linear;
  double min_loop_seconds;
  double max_loop_seconds;
};

const ModuleCase kModules[] = {
    {.id = 107, .min_channels = 8, .max_channels = 8, .linear = true, .min_loop_seconds = 90, .max_loop_seconds = 150},
    {.id = 137, .min_channels = 6, .max_channels = 8, .linear = false, .min_loop_seconds = 90, .max_loop_seconds = 150},
    {.id = 139, .min_channels = 8, .max_channels = 12, .linear = true, .min_loop_seconds = 60, .max_loop_seconds = 120},
};

constexpr double kSampleRate = 44100.0;
constexpr double kGiveUpSeconds = 600.0;  // far beyond any loop the show plays

// What one pass from the start to the return at the restart position produced.
struct RenderedLoop {
  std::vector<int16_t> pcm;      // interleaved stereo, from the song's start
  bool returned = false;         // came back to the restart position after the last one
  double loop_seconds = 0.0;     // from first reaching the restart position to coming back
  int32_t speed_at_start = 0;    // speed and tempo when the loop was first entered
  int32_t bpm_at_start = 0;
  int32_t speed_at_return = 0;   // and when it came back
  int32_t bpm_at_return = 0;
  int32_t row_at_return = -1;
};

RenderedLoop RenderOneLoop(Song& song) {
  PlayerState& player = playerState;
  ResetPlayback(song, player);
  player.pcm_ring = new int16_t[static_cast<size_t>(player.ring_frames) * 2]{};
  player.mix_buffer = AllocateMixBuffer(player);
  player.playing_song = &song;

  RenderedLoop loop;
  bool passed_last_position = false;
  double loop_start_seconds = -1.0;
  while (loop.pcm.size() / 2 < kGiveUpSeconds * kSampleRate) {
    const int32_t slot = player.fill_index;
    FillBlock(player);
    const int16_t* block = player.pcm_ring + static_cast<size_t>(slot) * player.block_frames * 2;
    loop.pcm.insert(loop.pcm.end(), block, block + player.block_frames * 2);
    const double seconds = static_cast<double>(loop.pcm.size() / 2) / kSampleRate;
    if (song.order_position == song.restart_position && loop_start_seconds < 0.0) {
      loop_start_seconds = seconds;
      loop.speed_at_start = song.speed;
      loop.bpm_at_start = song.bpm;
    }
    if (song.order_position == song.song_length - 1) passed_last_position = true;
    if (passed_last_position && song.order_position == song.restart_position) {
      loop.returned = true;
      loop.loop_seconds = seconds - loop_start_seconds;
      loop.speed_at_return = song.speed;
      loop.bpm_at_return = song.bpm;
      loop.row_at_return = song.row;
      break;
    }
  }
  StopSong(player, &song);  // releases the buffers
  return loop;
}

// Each module is loaded and played once for the whole suite.
class ShowModules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallResourceModuleIo();
    for (const ModuleCase& module : kModules) {
      Song* song = LoadSong(module.id);
      songs_[module.id] = song;
      if (song != nullptr) loops_[module.id] = RenderOneLoop(*song);
    }
  }
  static void TearDownTestSuite() {
    for (auto& [id, song] : songs_) FreeSong(song);
    songs_.clear();
    loops_.clear();
  }
  static std::map<int, Song*> songs_;
  static std::map<int, RenderedLoop> loops_;
};

std::map<int, Song*> ShowModules::songs_;
std::map<int, RenderedLoop> ShowModules::loops_;

TEST_F(ShowModules, EachLoadsFromItsResourceWithinTheLoadersLimits) {
  for (const ModuleCase& module : kModules) {
    SCOPED_TRACE(module.id);
    const ResourceBytes bytes = FindResource(ResourceType::ModFile, module.id);
    ASSERT_NE(bytes.data, nullptr);
    EXPECT_GE(bytes.size, 10u * 1024u);
    EXPECT_LE(bytes.size, 40u * 1024u);

    const Song* song = songs_[module.id];
    ASSERT_NE(song, nullptr);
    EXPECT_GE(song->channel_count, module.min_channels);
    EXPECT_LE(song->channel_count, module.max_channels);
    EXPECT_EQ((song->flags & 1) != 0, module.linear);
    EXPECT_GT(song->song_length, 0);
    EXPECT_LT(song->restart_position, song->song_length);
    EXPECT_GE(song->default_speed, 1);
    EXPECT_GE(song->default_bpm, 32);
    ASSERT_GT(song->instrument_count, 0);
    // Every played position names a pattern the file stores (none made up empty).
    for (int position = 0; position < song->song_length; ++position) {
      const Pattern& pattern = song->patterns[song->order_table[position]];
      EXPECT_GT(pattern.row_count, 0) << "position " << position;
      EXPECT_NE(pattern.cells, nullptr) << "position " << position;
    }
  }
}

TEST_F(ShowModules, OneLoopReturnsToTheRestartPositionAfterItsIntendedLength) {
  for (const ModuleCase& module : kModules) {
    SCOPED_TRACE(module.id);
    ASSERT_TRUE(loops_.count(module.id));
    const RenderedLoop& loop = loops_[module.id];
    ASSERT_TRUE(loop.returned);
    EXPECT_EQ(loop.row_at_return, 0);
    EXPECT_GE(loop.loop_seconds, module.min_loop_seconds);
    EXPECT_LE(loop.loop_seconds, module.max_loop_seconds);
    // A seamless loop comes back at the speed and tempo it first played at.
    EXPECT_EQ(loop.speed_at_return, loop.speed_at_start);
    EXPECT_EQ(loop.bpm_at_return, loop.bpm_at_start);
  }
}

TEST_F(ShowModules, OneLoopStaysClearOfClippingAtAModerateLevel) {
  for (const ModuleCase& module : kModules) {
    SCOPED_TRACE(module.id);
    ASSERT_TRUE(loops_.count(module.id));
    const std::vector<int16_t>& pcm = loops_[module.id].pcm;
    ASSERT_FALSE(pcm.empty());
    size_t clipped = 0;
    double energy = 0.0;
    for (int16_t value : pcm) {
      if (value == 32767 || value == -32768) ++clipped;
      energy += static_cast<double>(value) * value;
    }
    const double rms_dbfs = 20.0 * std::log10(std::sqrt(energy / pcm.size()) / 32768.0);
    EXPECT_LT(static_cast<double>(clipped) / pcm.size(), 0.0001);
    EXPECT_GE(rms_dbfs, -20.0);
    EXPECT_LE(rms_dbfs, -12.0);
  }
}

// The mixer ramps every note in, but a sample that starts or ends far from zero,
// or whose loop jumps, still clicks: each must begin and end quietly and loop
// no more abruptly than its own waveform moves.
TEST_F(ShowModules, SamplesStartQuietlyEndQuietlyAndLoopWithoutAJump) {
  constexpr int kQuiet = 512;  // two steps of an 8-bit sample
  for (const ModuleCase& module : kModules) {
    const Song* song = songs_[module.id];
    ASSERT_NE(song, nullptr);
    for (int i = 0; i < song->instrument_count; ++i) {
      const Instrument& instrument = song->instruments[i];
      for (int s = 0; s < instrument.sample_count; ++s) {
        const Sample& sample = *instrument.samples[s];
        SCOPED_TRACE(testing::Message() << module.id << " instrument " << i + 1 << " sample " << s);
        ASSERT_NE(sample.data, nullptr);
        EXPECT_LE(std::abs(sample.data[0]), kQuiet);
        if (sample.loop_type == 1) {
          EXPECT_LE(std::abs(sample.data[sample.length - 1]), kQuiet);
          continue;
        }
        const uint32_t end = LoopEnd(sample);
        int steepest = 0;
        for (uint32_t k = sample.loop_start + 1; k < end; ++k) {
          steepest = std::max(steepest, std::abs(sample.data[k] - sample.data[k - 1]));
        }
        if (sample.loop_type == 2) {
          EXPECT_LE(std::abs(sample.data[sample.loop_start] - sample.data[end - 1]), steepest);
        }
      }
    }
  }
}

// Between them the modules exercise the instrument features: both loop kinds,
// volume envelopes that sustain and loop, fade-out, a panning envelope and
// auto-vibrato.
TEST_F(ShowModules, TogetherTheyUseTheInstrumentFeatures) {
  bool forward_loop = false;
  bool ping_pong_loop = false;
  bool volume_sustain = false;
  bool volume_loop = false;
  bool fadeout = false;
  bool panning_envelope = false;
  bool auto_vibrato = false;
  for (const ModuleCase& module : kModules) {
    const Song* song = songs_[module.id];
    ASSERT_NE(song, nullptr);
    for (int i = 0; i < song->instrument_count; ++i) {
      const Instrument& instrument = song->instruments[i];
      if (instrument.volume_envelope_flags & 1) {
        volume_sustain |= (instrument.volume_envelope_flags & 2) != 0;
        volume_loop |= (instrument.volume_envelope_flags & 4) != 0;
      }
      panning_envelope |= (instrument.panning_envelope_flags & 1) != 0;
      fadeout |= instrument.fadeout > 0;
      auto_vibrato |= instrument.vibrato_depth > 0 && instrument.vibrato_rate > 0;
      for (int s = 0; s < instrument.sample_count; ++s) {
        forward_loop |= instrument.samples[s]->loop_type == 2;
        ping_pong_loop |= instrument.samples[s]->loop_type == 4;
      }
    }
  }
  EXPECT_TRUE(forward_loop);
  EXPECT_TRUE(ping_pong_loop);
  EXPECT_TRUE(volume_sustain);
  EXPECT_TRUE(volume_loop);
  EXPECT_TRUE(fadeout);
  EXPECT_TRUE(panning_envelope);
  EXPECT_TRUE(auto_vibrato);
}

// Between them the modules exercise the player's effect set, so the show's
// music is where a broken effect is heard.
TEST_F(ShowModules, TogetherTheyUseTheWholeEffectSet) {
  std::set<int> used;  // effect numbers; extended ones as 0xE0 + sub-command
  bool arpeggio = false;
  bool key_off = false;
  bool speed_change = false;
  bool tempo_change = false;
  bool volume_column_volume = false;
  for (const ModuleCase& module : kModules) {
    const Song* song = songs_[module.id];
    ASSERT_NE(song, nullptr);
    for (int p = 0; p < song->pattern_count; ++p) {
      const Pattern& pattern = song->patterns[p];
      for (int c = 0; c < pattern.row_count * song->channel_count; ++c) {
        const NoteCell& cell = pattern.cells[c];
        if (cell.note == 255) key_off = true;
        if (cell.volume >= 0x10 && cell.volume <= 0x50) volume_column_volume = true;
        if (cell.effect == 0 && cell.parameter != 0) arpeggio = true;
        if (cell.effect == 0xF) (cell.parameter < 32 ? speed_change : tempo_change) = true;
        if (cell.effect == 0xE) used.insert(0xE0 + (cell.parameter >> 4));
        else if (cell.effect != 0) used.insert(cell.effect);
      }
    }
  }
  EXPECT_TRUE(arpeggio);
  EXPECT_TRUE(key_off);
  EXPECT_TRUE(speed_change);
  EXPECT_TRUE(tempo_change);
  EXPECT_TRUE(volume_column_volume);
  const std::map<int, const char*> wanted = {
      {0x1, "portamento up"},  {0x2, "portamento down"}, {0x3, "tone portamento"}, {0x4, "vibrato"},
      {0x7, "tremolo"},        {0x8, "set panning"},     {0x9, "sample offset"},   {0xA, "volume slide"},
      {0xB, "position jump"},  {0xC, "set volume"},      {0xD, "pattern break"},   {27, "multi retrigger"},
      {0xE9, "retrigger"},
      {0xEC, "note cut"},      {0xED, "note delay"},
  };
  for (const auto& [effect, name] : wanted) EXPECT_TRUE(used.count(effect)) << name;
}

}  // namespace
