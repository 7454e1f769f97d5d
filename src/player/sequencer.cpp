// The row and tick machine over the channel table, with the commands that move
// the song position.
#include "player/sequencer.h"

#include <algorithm>

#include "player/channel_effects.h"
#include "player/envelopes.h"
#include "player/mixer.h"
#include "player/player_state.h"
#include "player/voice_update.h"

namespace {

constexpr uint8_t kKeyOffNote = 255;
constexpr int32_t kHighestBreakRow = 63;
constexpr int32_t kMissingPatternRows = 64;  // as the loader makes a pattern the file lacks
constexpr uint8_t kSpeedLimit = 32;          // Fxx below this sets the speed, from it the BPM
const NoteCell kEmptyCell{};

// Only 1..96 are notes; a stray 98..254 in a cell plays as no note.
bool IsNote(uint8_t cell_note) { return cell_note >= 1 && cell_note <= kNoteCount; }

// A volume column byte of 0x10..0x50 sets the volume (0..64).
bool SetsVolume(uint8_t volume_byte) { return volume_byte >= 0x10 && volume_byte <= 0x50; }

// Whether the cell's command is the E sub-command `sub` (the parameter's high nibble).
bool IsExtendedCommand(const NoteCell& cell, uint8_t sub) {
  return cell.effect == kExtended && (cell.parameter >> 4) == sub;
}

constexpr uint8_t kVolumeColumnPortamento = 0xF0;  // Mx: the high nibble F
constexpr int32_t kPlayableNotes = 120;            // 0-based notes after the sample's transposition

bool IsPortamentoNote(const NoteCell& cell) {
  return cell.effect == kTonePortamento || cell.effect == kTonePortamentoVolumeSlide ||
         cell.volume >= kVolumeColumnPortamento;
}

bool LinearPeriods(const Song& song) { return (song.flags & 1) != 0; }

int32_t ChannelsPlayed(const Song& song) { return std::clamp<int32_t>(song.channel_count, 0, kMaxChannels); }

int32_t RowCount(const Song& song) {
  const Pattern* pattern = CurrentPattern(song);
  return pattern != nullptr ? pattern->row_count : kMissingPatternRows;
}

// The current row's cells, or null when the row lies outside its pattern.
const NoteCell* RowCells(const Song& song) {
  const Pattern* pattern = CurrentPattern(song);
  if (pattern == nullptr || pattern->cells == nullptr) return nullptr;
  if (song.row < 0 || song.row >= pattern->row_count) return nullptr;
  return pattern->cells + song.row * song.channel_count;
}

const NoteCell& ChannelCell(const NoteCell* row, int32_t channel) {
  return row != nullptr ? row[channel] : kEmptyCell;
}

int32_t NotePeriod(const Song& song, uint8_t real_note, int8_t finetune) {
  return LinearPeriods(song) ? LinearPeriod(real_note, finetune) : AmigaPeriod(real_note, finetune);
}

void StepInstrumentEnvelopes(MusicChannel& channel, const Instrument& instrument) {
  if ((instrument.volume_envelope_flags & kEnvelopeOn) && !channel.vol_env_done) {
    StepEnvelope(channel, VolumeEnvelope(instrument), VolumeCursor(channel), kUpdateVolume);
  }
  if ((instrument.panning_envelope_flags & kEnvelopeOn) && !channel.pan_env_done) {
    StepEnvelope(channel, PanningEnvelope(instrument), PanningCursor(channel), kUpdatePanning);
  }
}

// A key-off that finds the panning envelope holding on its sustain point leaves
// it there for good, as the tracker does; one still on its way runs on.
bool PanningHeldAtSustain(const MusicChannel& channel, const Instrument& instrument) {
  const Envelope envelope = PanningEnvelope(instrument);
  constexpr uint8_t kHolding = kEnvelopeOn | kEnvelopeSustain;
  if ((envelope.flags & kHolding) != kHolding || channel.pan_env_done) return false;
  if (envelope.sustain_point >= envelope.point_count || envelope.sustain_point >= kEnvelopePoints) return false;
  return channel.pan_env_point == envelope.sustain_point &&
         channel.pan_env_tick == envelope.points[envelope.sustain_point].x;
}

// Releases the envelopes' sustain and starts the fade-out. Without a volume
// envelope the channel volume drops to 0, so a later volume command or
// instrument number makes the note heard again.
void KeyOff(MusicChannel& channel, const Instrument& instrument, bool silence) {
  channel.key_released = 1;
  if (PanningHeldAtSustain(channel, instrument)) channel.pan_env_done = 1;
  if (silence && !(instrument.volume_envelope_flags & kEnvelopeOn)) {
    channel.volume = 0;
    channel.update_flags |= kUpdateVolume;
  }
}

// K00 takes the place of the row's note: the note and the instrument number
// beside it are not played, and the key is released on tick 0. Kxx releases it
// on tick xx instead.
bool KeysOffAtRowStart(const NoteCell& cell) { return cell.effect == kKeyOff && cell.parameter == 0; }

// The tick EDy moves the row's note, instrument number and volume to; 0 when
// they play on the row's first tick, as they do with ED0.
int32_t NoteDelay(const NoteCell& cell) {
  constexpr uint8_t kNoteDelay = 0xD;
  return IsExtendedCommand(cell, kNoteDelay) ? cell.parameter & 0x0F : 0;
}

// E5y tunes the note of its own row (y 8 is the middle); any other note takes
// its sample's finetune, and the song's samples keep theirs.
int8_t NoteFinetune(const NoteCell& cell, const Sample& sample) {
  constexpr uint8_t kSetFinetune = 0x5;
  if (!IsExtendedCommand(cell, kSetFinetune)) return sample.finetune;
  return int8_t(((cell.parameter & 0x0F) - 8) * 16);
}

// The cell's note, instrument number, key-off and volume column byte.
void PlayCell(Song& song, MusicChannel& channel, const NoteCell& cell) {
  const bool key_off_effect = KeysOffAtRowStart(cell);
  const bool portamento_note = IsPortamentoNote(cell);
  const bool has_note = IsNote(cell.note) && !key_off_effect;
  const bool has_instrument = cell.instrument != 0 && !key_off_effect;
  if (has_instrument && !portamento_note) channel.instrument = cell.instrument - 1;
  if (has_note && !portamento_note) channel.note = cell.note - 1;
  const ChannelSample found = FindChannelSample(song, channel);
  const Instrument& instrument = *found.instrument;

  if (has_note) {
    const int32_t real_note = cell.note - 1 + found.sample->relative_note;
    // A portamento note is aimed with the tuning of the note that plays on.
    if (!portamento_note) channel.finetune = NoteFinetune(cell, *found.sample);
    if (portamento_note && (real_note < 0 || real_note >= kPlayableNotes)) {
      // A slide towards a note outside the playable range keeps the target it had.
      channel.note_period = channel.porta_target != 0 ? channel.porta_target : channel.period;
    } else {
      channel.real_note = uint8_t(real_note);
      channel.note_period = NotePeriod(song, channel.real_note, channel.finetune);
    }
    if (!portamento_note) channel.period = channel.note_period;
    channel.update_flags |= kUpdateStartNote;
  }
  channel.update_flags |= kUpdateFrequency | kUpdateVolume;
  // The key goes up before the row's volume settings, which can make the
  // released note heard again; K00's instrument number keeps it heard.
  if (cell.note == kKeyOffNote || key_off_effect) KeyOff(channel, instrument, cell.instrument == 0);
  if (has_instrument && cell.note == kKeyOffNote) {
    // An instrument number beside a key-off sets the sample's volume and
    // panning again but leaves the released envelopes and the fade-out running.
    channel.volume = found.sample->volume;
    channel.panning = found.sample->panning;
    channel.update_flags |= kUpdatePanning;
  } else if (has_instrument) {
    StartInstrument(channel, *found.sample);
  }
  if (cell.volume != 0) VolumeColumnRow(channel, cell.volume, LinearPeriods(song));
}

bool SetsVolumeOrPanning(uint8_t volume_byte) {
  return SetsVolume(volume_byte) || (volume_byte >> 4) == 0xC;
}

// A delayed cell plays on its tick as the tracker plays it: without a note it
// starts the channel's last note again, the envelopes restart even without an
// instrument number, and of the volume column only a volume or a panning is set.
void PlayDelayedCell(Song& song, MusicChannel& channel, const NoteCell& cell) {
  NoteCell delayed = cell;
  const bool a_note_has_played = channel.note_period != 0;
  if (!IsNote(cell.note) && cell.note != kKeyOffNote && a_note_has_played) delayed.note = uint8_t(channel.note + 1);
  if (!SetsVolumeOrPanning(cell.volume)) delayed.volume = 0;
  PlayCell(song, channel, delayed);
  if (delayed.instrument == 0 && IsNote(delayed.note)) RestartEnvelopes(channel);
}

// A tremolo's last offset stays in the volume once the tremolo stops, and is
// still heard on the first tick of a row where it goes on, unless the row sets
// the volume anew.
void CarryEffectOffsets(MusicChannel& channel, const NoteCell& cell) {
  const bool tremolo_goes_on = channel.last_effect == kTremolo && cell.effect == kTremolo &&
                               cell.instrument == 0 && !SetsVolume(cell.volume);
  if (channel.last_effect == kTremolo && cell.effect != kTremolo) channel.volume += channel.volume_offset;
  channel.last_effect = cell.effect;
  if (!tremolo_goes_on) channel.volume_offset = 0;
}

void ProcessChannelRow(Song& song, MusicChannel& channel, const NoteCell& cell) {
  CarryEffectOffsets(channel, cell);
  channel.update_flags = kUpdateFrequency | kUpdateVolume;
  channel.period_offset = 0;
  // A delayed cell leaves the sounding note untouched until its tick.
  if (NoteDelay(cell) == 0) PlayCell(song, channel, cell);

  const ChannelSample found = FindChannelSample(song, channel);
  StepInstrumentEnvelopes(channel, *found.instrument);
  StepFadeout(channel, *found.instrument);
  EffectRow(song, channel, cell, *found.instrument, *found.sample);
  AutoVibrato(channel, *found.instrument, LinearPeriods(song));
}

void ProcessChannelTick(Song& song, MusicChannel& channel, const NoteCell& cell) {
  channel.volume_offset = 0;
  channel.period_offset = 0;
  channel.update_flags = 0;
  if (cell.effect == kKeyOff && cell.parameter == song.tick) {
    KeyOff(channel, *FindChannelSample(song, channel).instrument, true);
  }
  // The volume column slides before a delayed cell plays, which then sets the volume it brings.
  VolumeColumnTick(channel, cell.volume, LinearPeriods(song));
  if (NoteDelay(cell) == song.tick) PlayDelayedCell(song, channel, cell);

  const ChannelSample found = FindChannelSample(song, channel);
  StepInstrumentEnvelopes(channel, *found.instrument);
  StepFadeout(channel, *found.instrument);
  EffectTick(song, channel, cell, *found.sample);
  AutoVibrato(channel, *found.instrument, LinearPeriods(song));
}

// The voices hear the tick once every channel has run it, so a global volume
// change reaches every channel on the tick it is made.
void UpdateVoices(Song& song, MusicChannel* channels, int32_t global_volume_before) {
  const bool global_volume_changed = song.global_volume != global_volume_before;
  for (int32_t i = 0; i < ChannelsPlayed(song); ++i) {
    MusicChannel& channel = channels[i];
    if (global_volume_changed) channel.update_flags |= kUpdateVolume;
    UpdateVoice(channel, *FindChannelSample(song, channel).sample, song);
  }
}

// Takes the position the previous row chose. A row outside its pattern (a break
// or loop into a shorter pattern) counts as the pattern's end.
void EnterRow(Song& song) {
  if (song.next_order_position >= 0) song.order_position = song.next_order_position;
  if (song.next_row >= 0) song.row = song.next_row;
  if (song.row >= RowCount(song)) {
    song.order_position = FollowingOrderPosition(song, song.order_position);
    song.row = 0;
  }
}

void ChooseNextRow(Song& song) {
  if (song.next_row != -1) return;
  song.next_row = song.row + 1;
  if (song.next_row >= RowCount(song)) {
    song.next_order_position = FollowingOrderPosition(song, song.order_position);
    song.next_row = 0;
  }
}

}  // namespace

const Pattern* CurrentPattern(const Song& song) {
  if (song.order_position < 0 || song.order_position >= kOrderTableSize) return nullptr;
  const int32_t number = song.order_table[song.order_position];
  if (number >= song.pattern_count || song.patterns == nullptr) return nullptr;
  return &song.patterns[number];
}

// A restart position outside the song would name an order entry that was never
// checked, so such a song starts over from position 0.
int32_t FollowingOrderPosition(const Song& song, int32_t position) {
  const int32_t next = position + 1;
  if (next < song.song_length) return next;
  if (song.restart_position >= 0 && song.restart_position < song.song_length) return song.restart_position;
  return 0;
}

ChannelSample FindChannelSample(const Song& song, const MusicChannel& channel) {
  if (channel.instrument >= song.instrument_count || song.instruments == nullptr) {
    return {&EmptyInstrument, &EmptySample};
  }
  const Instrument& instrument = song.instruments[channel.instrument];
  static_assert(kInstrumentSamples > UINT8_MAX, "any byte of the note map names a slot");
  if (channel.note >= kNoteCount) return {&instrument, &EmptySample};
  Sample* sample = instrument.samples[instrument.note_sample_map[channel.note]];
  return {&instrument, sample != nullptr ? sample : &EmptySample};
}

void StartInstrument(MusicChannel& channel, const Sample& sample) {
  channel.volume = sample.volume;
  channel.panning = sample.panning;
  channel.tremor_silent = 0;
  RestartEnvelopes(channel);
}

void RestartEnvelopes(MusicChannel& channel) {
  channel.vol_env_out = 64;
  channel.vol_env_point = 0;
  channel.vol_env_tick = 0;
  channel.vol_env_step = 0;
  channel.pan_env_out = 32;
  channel.pan_env_point = 0;
  channel.pan_env_tick = 0;
  channel.pan_env_step = 0;
  channel.key_released = 0;
  channel.fadeout_volume = 65536;
  channel.vol_env_done = 0;
  channel.pan_env_done = 0;
  channel.auto_vibrato_sweep = 0;
  channel.auto_vibrato_pos = 0;
  // Bit 2 of a waveform nibble keeps the phase running across notes.
  if ((channel.wave_control & 0x0F) < 4) channel.vibrato_pos = 0;
  if ((channel.wave_control >> 4) < 4) channel.tremolo_pos = 0;
  channel.update_flags |= kUpdateVolume | kUpdatePanning;
  channel.tremor_counter = 0;
}

void ResetPlayback(Song& song, PlayerState& player) {
  for (int32_t i = 0; i < kVoiceCount; ++i) {
    player.voices[i] = MixerVoice{};
    player.voices[i].index = i;
    player.voices[i].step = 1;
  }
  song.global_volume = song.initial_global_volume;
  song.next_row = -1;
  song.next_order_position = -1;
  song.speed = song.default_speed;
  song.row = 0;
  song.order_position = 0;
  song.tick_frames_left = 0;
  song.tick = 0;
  song.pattern_delay_ticks = 0;
  SetBpm(song, song.default_bpm);
  for (int32_t i = 0; i < ChannelsPlayed(song); ++i) {
    player.channels[i] = MusicChannel{};
    player.channels[i].voice = &player.voices[i];
  }
}

void ProcessRow(Song& song, MusicChannel* channels) {
  song.next_row = -1;
  song.next_order_position = -1;
  const int32_t global_volume = song.global_volume;
  const NoteCell* row = RowCells(song);
  for (int32_t i = 0; i < ChannelsPlayed(song); ++i) ProcessChannelRow(song, channels[i], ChannelCell(row, i));
  UpdateVoices(song, channels, global_volume);
}

void ProcessTick(Song& song, MusicChannel* channels) {
  const int32_t global_volume = song.global_volume;
  const NoteCell* row = RowCells(song);
  for (int32_t i = 0; i < ChannelsPlayed(song); ++i) ProcessChannelTick(song, channels[i], ChannelCell(row, i));
  UpdateVoices(song, channels, global_volume);
}

void SequencerTick(Song& song, MusicChannel* channels) {
  if (song.tick == 0) {
    EnterRow(song);
    ProcessRow(song, channels);
    ChooseNextRow(song);
  } else {
    ProcessTick(song, channels);
  }
  song.tick += 1;
  if (song.tick >= song.speed + song.pattern_delay_ticks) {
    song.pattern_delay_ticks = 0;
    song.tick = 0;
  }
}

void SequencerTick(Song& song) { SequencerTick(song, playerState.channels); }

void PositionJump(Song& song, uint8_t position) {
  song.next_row = 0;
  song.next_order_position = position < song.song_length ? position : 0;
}

// With no jump earlier on this row the break goes to the next position. A
// lower channel's jump or break has already chosen the position, and a second
// break would choose the same one, so an existing choice is kept.
void PatternBreak(Song& song, uint8_t parameter) {
  const int32_t row = (parameter >> 4) * 10 + (parameter & 0x0F);
  song.next_row = row > kHighestBreakRow ? 0 : row;
  if (song.next_order_position < 0) song.next_order_position = song.order_position + 1;
  if (song.next_order_position >= song.song_length) song.next_order_position = 0;
}

void PatternLoop(Song& song, MusicChannel& channel, uint8_t count) {
  if (count == 0) {
    channel.loop_start_row = song.row;
    return;
  }
  channel.loop_count = channel.loop_count == 0 ? count : channel.loop_count - 1;
  if (channel.loop_count != 0) song.next_row = channel.loop_start_row;
}

void PatternDelay(Song& song, uint8_t rows) { song.pattern_delay_ticks = rows * song.speed; }

void SetSpeedOrTempo(Song& song, uint8_t parameter) {
  if (parameter < kSpeedLimit) {
    song.speed = parameter;
  } else {
    SetBpm(song, parameter);
  }
}
