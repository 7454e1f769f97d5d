// The row and tick machine: reads pattern cells on a row's first tick, runs the
// effects on the others, and moves the song position. SequencerTick itself is
// declared in song.h, since the loader installs it as the song's tick handler.
#pragma once

#include <cstdint>

#include "player/music_channel.h"
#include "player/song.h"

struct PlayerState;

// Advances the song by one tick over the given channel table (kMaxChannels records).
void SequencerTick(Song& song, MusicChannel* channels);
// Tick 0 of a row, all channels.
void ProcessRow(Song& song, MusicChannel* channels);
// A tick after tick 0, all channels.
void ProcessTick(Song& song, MusicChannel* channels);

// What a channel plays now: the instrument and the sample its note maps to.
struct ChannelSample {
  const Instrument* instrument;
  Sample* sample;
};
ChannelSample FindChannelSample(const Song& song, const MusicChannel& channel);

// Resets the channel for a new instrument: volume and panning from the sample
// (which also ends a tremor's silence), then RestartEnvelopes.
void StartInstrument(MusicChannel& channel, const Sample& sample);
// Restarts the envelopes, the fade-out, the auto-vibrato, the wave phases and
// the tremor count, as a new instrument or a delayed note does.
void RestartEnvelopes(MusicChannel& channel);

// Puts the song and the player back to the start of playback: voices zeroed
// (each with its number and step 1), playback fields from the song's defaults,
// the song's channels zeroed and channel i on voice i.
void ResetPlayback(Song& song, PlayerState& player);

// Position commands, run on tick 0 as part of the row's effects.
void PositionJump(Song& song, uint8_t position);                      // Bxx
void PatternBreak(Song& song, uint8_t parameter);                     // Dxy
void PatternLoop(Song& song, MusicChannel& channel, uint8_t count);  // E6x
void PatternDelay(Song& song, uint8_t rows);                          // EEx
void SetSpeedOrTempo(Song& song, uint8_t parameter);                  // Fxx

// The pattern at the current song position, or null when the order names none.
const Pattern* CurrentPattern(const Song& song);
// Song position after `position`: restart_position after the last one.
int32_t FollowingOrderPosition(const Song& song, int32_t position);
