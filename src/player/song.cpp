// The shared empty records and releasing a song.
#include "player/song.h"

#include "player/audio_output.h"
#include "player/player_state.h"

Sample EmptySample = {};
Instrument EmptyInstrument = {};

// Spins, yielding, while the player's busy flag is set, so the song is not released in the middle
// of a render that is reading it.
static void WaitUntilNotRendering(const PlayerState& player) {
  while (player.busy.load()) std::this_thread::yield();
}

bool FreeSong(Song* song) {
  if (song == nullptr) return false;
  // Waiting for the render, then StopSong, both come before any delete.
  WaitUntilNotRendering(playerState);
  StopSong(song);
  if (song->instruments != nullptr) {
    for (int i = 0; i < song->instrument_count; ++i) {
      Instrument& instrument = song->instruments[i];
      for (int s = 0; s < instrument.sample_count && s < kInstrumentSamples; ++s) {
        Sample* sample = instrument.samples[s];
        // Null slots and the shared EmptySample are never deleted, because EmptySample is never
        // freed.
        if (sample == nullptr || sample == &EmptySample) continue;
        delete[] sample->data;
        delete sample;
      }
    }
    delete[] song->instruments;
  }
  if (song->patterns != nullptr) {
    for (int p = 0; p < song->pattern_count; ++p) delete[] song->patterns[p].cells;
    delete[] song->patterns;
  }
  delete song;
  return true;
}
