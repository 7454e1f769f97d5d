// Effect commands through two dispatch tables (tick 0 and later ticks), the E
// sub-commands through two more, and the volume column.
#include "player/channel_effects.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "player/envelopes.h"
#include "player/player_state.h"
#include "player/sequencer.h"
#include "player/voice_update.h"

namespace {

constexpr int32_t kTopVolume = 64;
constexpr int32_t kTopPanning = 255;
constexpr int32_t kLowestPortamentoPeriod = 56;
// Slides without a limit of their own stop here, long before the arithmetic
// would overflow; any period this far out already plays at the frequency floor
// or ceiling, and any panning this far out at an edge.
constexpr int32_t kUnlimitedSlideBound = 1 << 20;

struct EffectContext {
  Song& song;
  MusicChannel& channel;
  const NoteCell& cell;
  const Instrument* instrument;  // null on later ticks, which do not need it
  Sample& sample;
};

uint8_t HighNibble(uint8_t value) { return value >> 4; }
uint8_t LowNibble(uint8_t value) { return value & 0x0F; }
bool VolumeColumnPortamento(uint8_t volume_byte) { return HighNibble(volume_byte) == 0xF; }

// A non-zero parameter replaces the memory; zero reuses it.
template <typename Memory>
Memory Remember(Memory& memory, uint8_t parameter) {
  if (parameter != 0) memory = parameter;
  return memory;
}

void ClearFlags(MusicChannel& channel, uint8_t flags) { channel.update_flags &= uint8_t(~flags); }

int32_t BoundedSum(int32_t value, int32_t change) {
  return int32_t(std::clamp<int64_t>(int64_t(value) + change, -kUnlimitedSlideBound, kUnlimitedSlideBound));
}

void ShiftPeriod(MusicChannel& channel, int32_t change) { channel.period = BoundedSum(channel.period, change); }

void ShiftPanning(MusicChannel& channel, int32_t change) {
  channel.panning = BoundedSum(channel.panning, change);
  channel.update_flags |= kUpdatePanning;
}

void SlideVolume(MusicChannel& channel, int32_t change) {
  channel.volume = std::clamp(channel.volume + change, 0, kTopVolume);
  channel.update_flags |= kUpdateVolume;
}

// One tick of a slide whose parameter holds up in its high nibble and down in its
// low one: up wins when both are set, and the slide stops at 0 and at top.
int32_t NibbleSlide(int32_t value, uint8_t parameter, int32_t top) {
  const uint8_t up = HighNibble(parameter);
  const uint8_t down = LowNibble(parameter);
  if (up != 0) return std::min(value + up, top);
  if (down != 0) return std::max(value - down, 0);
  return value;
}

void VolumeSlideFromMemory(MusicChannel& channel) {
  channel.volume = NibbleSlide(channel.volume, channel.vol_slide_memory, kTopVolume);
  channel.update_flags |= kUpdateVolume;
}

// Only a note aims the slide; without one it goes on towards the note that last
// came with a tone portamento (a later plain note does not move the target).
void AimTonePortamento(MusicChannel& channel) {
  if (channel.update_flags & kUpdateStartNote) channel.porta_target = channel.note_period;
  ClearFlags(channel, kUpdateStartNote);
}

void StartTonePortamento(MusicChannel& channel) {
  AimTonePortamento(channel);
  ClearFlags(channel, kUpdateFrequency);
}

bool LinearPeriods(const Song& song) { return (song.flags & 1) != 0; }

// --- Tick 0 -----------------------------------------------------------------

void Nothing(EffectContext&) {}

void PortamentoUpRow(EffectContext& e) { Remember(e.channel.porta_up_memory, e.cell.parameter); }
void PortamentoDownRow(EffectContext& e) { Remember(e.channel.porta_down_memory, e.cell.parameter); }

// Beside a volume column portamento the 3xx parameter is not taken: a non-zero
// Mx counts twice, and the slide runs once a tick, in the volume column.
void TonePortamentoRow(EffectContext& e) {
  if (!VolumeColumnPortamento(e.cell.volume)) {
    Remember(e.channel.porta_speed, e.cell.parameter);
  } else if (LowNibble(e.cell.volume) != 0) {
    e.channel.porta_speed *= 2;
  }
  StartTonePortamento(e.channel);
}

void SetVibratoParameters(MusicChannel& channel, uint8_t parameter) {
  if (HighNibble(parameter) != 0) channel.vibrato_speed = HighNibble(parameter);
  if (LowNibble(parameter) != 0) channel.vibrato_depth = LowNibble(parameter);
}

void VibratoRow(EffectContext& e) {
  SetVibratoParameters(e.channel, e.cell.parameter);
  Vibrato(e.channel, LinearPeriods(e.song));
}

void TonePortamentoVolumeSlideRow(EffectContext& e) {
  Remember(e.channel.vol_slide_memory, e.cell.parameter);
  StartTonePortamento(e.channel);
}

void VibratoVolumeSlideRow(EffectContext& e) {
  Remember(e.channel.vol_slide_memory, e.cell.parameter);
  Vibrato(e.channel, LinearPeriods(e.song));
}

void TremoloRow(EffectContext& e) {
  if (HighNibble(e.cell.parameter) != 0) e.channel.tremolo_speed = HighNibble(e.cell.parameter);
  if (LowNibble(e.cell.parameter) != 0) e.channel.tremolo_depth = LowNibble(e.cell.parameter);
}

void SetPanningRow(EffectContext& e) {
  e.channel.panning = e.cell.parameter;
  e.channel.update_flags |= kUpdatePanning;
}

// The offset moves only a note that starts on its row; without one it is only
// remembered, and beside a volume column portamento it is not even that.
void SampleOffsetRow(EffectContext& e) {
  MusicChannel& channel = e.channel;
  if (VolumeColumnPortamento(e.cell.volume)) return;
  Remember(channel.offset_memory, e.cell.parameter);
  if (!(channel.update_flags & kUpdateStartNote)) return;
  const uint32_t offset = uint32_t(channel.offset_memory) * 256;
  // A note told to start at or past its sample's end starts silent; the note it
  // replaces still hands over and fades as for any new note.
  if (offset >= e.sample.length) {
    channel.update_flags |= kUpdateCutNote;
  } else if (channel.voice != nullptr) {
    channel.voice->start_offset = offset;
  }
}

void VolumeSlideRow(EffectContext& e) { Remember(e.channel.vol_slide_memory, e.cell.parameter); }
void PositionJumpRow(EffectContext& e) { PositionJump(e.song, e.cell.parameter); }

// No upper limit: C50 gives 80, which the voice update turns into a louder voice.
void SetVolumeRow(EffectContext& e) {
  e.channel.volume = e.cell.parameter;
  e.channel.update_flags |= kUpdateVolume;
}

void PatternBreakRow(EffectContext& e) { PatternBreak(e.song, e.cell.parameter); }
void ExtendedRow(EffectContext& e);
void SpeedOrTempoRow(EffectContext& e) { SetSpeedOrTempo(e.song, e.cell.parameter); }

// Every channel hears a global volume change on its tick: the sequencer updates them all.
void GlobalVolumeRow(EffectContext& e) { e.song.global_volume = std::min<int32_t>(e.cell.parameter, kTopVolume); }

void GlobalVolumeSlideRow(EffectContext& e) { Remember(e.song.global_volume_slide, e.cell.parameter); }

// The tracker moves the panning envelope as well, but only when the volume
// envelope's sustain bit is set, whatever the panning envelope's own flags say.
void EnvelopePositionRow(EffectContext& e) {
  const Instrument& instrument = *e.instrument;
  if (instrument.volume_envelope_flags & kEnvelopeOn) {
    SetEnvelopePosition(VolumeEnvelope(instrument), VolumeCursor(e.channel), e.cell.parameter);
  }
  if ((instrument.volume_envelope_flags & kEnvelopeSustain) && (instrument.panning_envelope_flags & kEnvelopeOn)) {
    SetEnvelopePosition(PanningEnvelope(instrument), PanningCursor(e.channel), e.cell.parameter);
    e.channel.update_flags |= kUpdatePanning;
  }
}

void PanningSlideRow(EffectContext& e) {
  if (e.cell.parameter == 0) return;
  e.channel.pan_slide_memory = e.cell.parameter;
  e.channel.update_flags |= kUpdatePanning;
}

void MultiRetriggerRow(EffectContext& e) {
  if (e.cell.parameter == 0) return;
  e.channel.retrig_mode = HighNibble(e.cell.parameter);
  e.channel.retrig_interval = LowNibble(e.cell.parameter);
}

// The tremor counts on the later ticks only.
void TremorRow(EffectContext& e) {
  if (e.cell.parameter == 0) return;
  e.channel.tremor_on_ticks = HighNibble(e.cell.parameter) + 1;
  e.channel.tremor_off_ticks = LowNibble(e.cell.parameter) + 1;
}

void ExtraFinePortamentoRow(EffectContext& e) {
  const uint8_t value = LowNibble(e.cell.parameter);
  switch (HighNibble(e.cell.parameter)) {
    case 1:
      ShiftPeriod(e.channel, -Remember(e.channel.xfine_porta_up_memory, value));
      break;
    case 2:
      ShiftPeriod(e.channel, Remember(e.channel.xfine_porta_down_memory, value));
      break;
    default:
      break;
  }
}

using EffectStep = void (*)(EffectContext&);

// Tick 0 of each command, by command number.
constexpr EffectStep kRowEffects[] = {
    Nothing,                       // 0 arpeggio
    PortamentoUpRow,               // 1
    PortamentoDownRow,             // 2
    TonePortamentoRow,             // 3
    VibratoRow,                    // 4
    TonePortamentoVolumeSlideRow,  // 5
    VibratoVolumeSlideRow,         // 6
    TremoloRow,                    // 7
    SetPanningRow,                 // 8
    SampleOffsetRow,               // 9
    VolumeSlideRow,                // A
    PositionJumpRow,               // B
    SetVolumeRow,                  // C
    PatternBreakRow,               // D
    ExtendedRow,                   // E
    SpeedOrTempoRow,               // F
    GlobalVolumeRow,               // G
    GlobalVolumeSlideRow,          // H
    Nothing,                       // I
    Nothing,                       // J
    Nothing,                       // K key-off: the sequencer's, on its tick
    EnvelopePositionRow,           // L
    Nothing,                       // M
    Nothing,                       // N
    Nothing,                       // O
    PanningSlideRow,               // P
    Nothing,                       // Q
    MultiRetriggerRow,             // R
    Nothing,                       // S
    TremorRow,                     // T
    Nothing,                       // U
    Nothing,                       // V
    Nothing,                       // W
    ExtraFinePortamentoRow,        // X
    Nothing,                       // Y
    Nothing,                       // Z
};

// --- E sub-commands on tick 0 ---------------------------------------------------

void FinePortamentoUpRow(EffectContext& e) {
  ShiftPeriod(e.channel, -4 * Remember(e.channel.fine_porta_up_memory, LowNibble(e.cell.parameter)));
}

void FinePortamentoDownRow(EffectContext& e) {
  ShiftPeriod(e.channel, 4 * Remember(e.channel.fine_porta_down_memory, LowNibble(e.cell.parameter)));
}

void VibratoWaveformRow(EffectContext& e) {
  e.channel.wave_control = uint8_t((e.channel.wave_control & 0xF0) | LowNibble(e.cell.parameter));
}

void PatternLoopRow(EffectContext& e) { PatternLoop(e.song, e.channel, LowNibble(e.cell.parameter)); }

void TremoloWaveformRow(EffectContext& e) {
  e.channel.wave_control = uint8_t((e.channel.wave_control & 0x0F) | (LowNibble(e.cell.parameter) << 4));
}

void CoarsePanningRow(EffectContext& e) {
  e.channel.panning = LowNibble(e.cell.parameter) * 16;
  e.channel.update_flags |= kUpdatePanning;
}

void FineVolumeUpRow(EffectContext& e) {
  SlideVolume(e.channel, Remember(e.channel.fine_vol_slide_memory, LowNibble(e.cell.parameter)));
}

void FineVolumeDownRow(EffectContext& e) {
  SlideVolume(e.channel, -Remember(e.channel.fine_vol_slide_down_memory, LowNibble(e.cell.parameter)));
}

// EC0 cuts on the row's first tick, a note starting on the row as well.
void NoteCutRow(EffectContext& e) {
  if (LowNibble(e.cell.parameter) != 0) return;
  e.channel.volume = 0;
  e.channel.update_flags |= kUpdateVolume;
}

// E90 starts the note again on the row's first tick, with or without a note on the row.
void RetriggerRow(EffectContext& e) {
  if (LowNibble(e.cell.parameter) == 0) e.channel.update_flags |= kUpdateStartNote | kUpdateFrequency | kUpdateVolume;
}

void PatternDelayRow(EffectContext& e) { PatternDelay(e.song, LowNibble(e.cell.parameter)); }

// Tick 0 of each E sub-command, by sub-command number.
constexpr EffectStep kExtendedRowEffects[16] = {
    Nothing,                // E0
    FinePortamentoUpRow,    // E1
    FinePortamentoDownRow,  // E2
    Nothing,                // E3
    VibratoWaveformRow,     // E4
    Nothing,                // E5 finetune: the sequencer's, for the row's note
    PatternLoopRow,         // E6
    TremoloWaveformRow,     // E7
    CoarsePanningRow,       // E8
    RetriggerRow,           // E9
    FineVolumeUpRow,        // EA
    FineVolumeDownRow,      // EB
    NoteCutRow,             // EC
    Nothing,                // ED note delay: the sequencer's, on its tick
    PatternDelayRow,        // EE
    Nothing,                // EF
};

void ExtendedRow(EffectContext& e) { kExtendedRowEffects[HighNibble(e.cell.parameter)](e); }

// --- Later ticks ----------------------------------------------------------------

// Which of the arpeggio's three notes a tick plays (0 the note, 1 the high
// nibble, 2 the low one). The tracker counts the ticks left in the row, from the
// speed down to 1, again with each repeat of a delayed row, and looks the count
// up in a table of 16 entries; a longer row reads past it, 0 at 16 and the low
// nibble above.
int32_t ArpeggioPhase(const Song& song) {
  const int32_t ticks_left = song.speed - song.tick % song.speed;
  if (ticks_left > 16) return 2;
  if (ticks_left == 16) return 0;
  return ticks_left % 3;
}

void ArpeggioTick(EffectContext& e) {
  if (e.cell.parameter == 0 || e.song.speed <= 0) return;
  MusicChannel& channel = e.channel;
  const int32_t phase = ArpeggioPhase(e.song);
  const int32_t semitones = phase == 0 ? 0 : phase == 1 ? HighNibble(e.cell.parameter) : LowNibble(e.cell.parameter);
  if (LinearPeriods(e.song)) {
    channel.period_offset = 64 * semitones;
  } else {
    const int32_t finetune = channel.finetune;
    channel.period_offset = AmigaPeriod(channel.real_note + semitones, finetune) -
                            AmigaPeriod(channel.real_note, finetune);
  }
  channel.update_flags |= kUpdateFrequency;
}

void PortamentoUpTick(EffectContext& e) {
  MusicChannel& channel = e.channel;
  channel.period = std::max(channel.period - 4 * channel.porta_up_memory, kLowestPortamentoPeriod);
  channel.period_offset = 0;
  channel.update_flags |= kUpdateFrequency;
}

void PortamentoDownTick(EffectContext& e) {
  ShiftPeriod(e.channel, 4 * e.channel.porta_down_memory);
  e.channel.period_offset = 0;
  e.channel.update_flags |= kUpdateFrequency;
}

void SlideTowardsTarget(MusicChannel& channel) {
  channel.period_offset = 0;
  TonePortamento(channel);
}

// The volume column's portamento has slid already.
void TonePortamentoTick(EffectContext& e) {
  if (!VolumeColumnPortamento(e.cell.volume)) SlideTowardsTarget(e.channel);
}

// Unlike 3xx, 5xy slides once more on top of a volume column portamento.
void TonePortamentoVolumeSlideTick(EffectContext& e) {
  SlideTowardsTarget(e.channel);
  VolumeSlideFromMemory(e.channel);
}

void VibratoTick(EffectContext& e) {
  Vibrato(e.channel, LinearPeriods(e.song));
  AdvanceVibrato(e.channel);
}

void VibratoVolumeSlideTick(EffectContext& e) {
  VibratoTick(e);
  VolumeSlideFromMemory(e.channel);
}

void TremoloTick(EffectContext& e) { Tremolo(e.channel); }
void VolumeSlideTick(EffectContext& e) { VolumeSlideFromMemory(e.channel); }
void ExtendedTick(EffectContext& e);

// Changes the song's global volume only; each channel hears it at its next volume update.
void GlobalVolumeSlideTick(EffectContext& e) {
  e.song.global_volume = NibbleSlide(e.song.global_volume, e.song.global_volume_slide, kTopVolume);
}

// Right is the high nibble, left the low one.
void PanningSlideTick(EffectContext& e) {
  e.channel.panning = NibbleSlide(e.channel.panning, e.channel.pan_slide_memory, kTopPanning);
  e.channel.update_flags |= kUpdatePanning;
}

void MultiRetriggerTick(EffectContext& e) {
  MusicChannel& channel = e.channel;
  if (channel.retrig_interval == 0 || e.song.tick % channel.retrig_interval != 0) return;
  if (channel.retrig_mode != 0) {
    channel.volume = std::clamp(RetriggerVolume(channel.retrig_mode, channel.volume), 0, kTopVolume);
    channel.update_flags |= kUpdateVolume;
  }
  channel.update_flags |= kUpdateStartNote;
}

void TremorTick(EffectContext& e) { Tremor(e.channel); }

// Later ticks of each command, by command number.
constexpr EffectStep kTickEffects[] = {
    ArpeggioTick,                   // 0
    PortamentoUpTick,               // 1
    PortamentoDownTick,             // 2
    TonePortamentoTick,             // 3
    VibratoTick,                    // 4
    TonePortamentoVolumeSlideTick,  // 5
    VibratoVolumeSlideTick,         // 6
    TremoloTick,                    // 7
    Nothing,                        // 8 set panning
    Nothing,                        // 9 sample offset
    VolumeSlideTick,                // A
    Nothing,                        // B position jump
    Nothing,                        // C set volume
    Nothing,                        // D pattern break
    ExtendedTick,                   // E
    Nothing,                        // F speed or tempo
    Nothing,                        // G global volume
    GlobalVolumeSlideTick,          // H
    Nothing,                        // I
    Nothing,                        // J
    Nothing,                        // K key-off
    Nothing,                        // L envelope position
    Nothing,                        // M
    Nothing,                        // N
    Nothing,                        // O
    PanningSlideTick,               // P
    Nothing,                        // Q
    MultiRetriggerTick,             // R
    Nothing,                        // S
    TremorTick,                     // T
    Nothing,                        // U
    Nothing,                        // V
    Nothing,                        // W
    Nothing,                        // X extra fine portamento
    Nothing,                        // Y
    Nothing,                        // Z
};

static_assert(std::size(kRowEffects) == std::size(kTickEffects));

// --- E sub-commands on later ticks ------------------------------------------------

void RetriggerTick(EffectContext& e) {
  const uint8_t interval = LowNibble(e.cell.parameter);
  if (interval == 0 || e.song.tick % interval != 0) return;
  e.channel.update_flags |= kUpdateStartNote | kUpdateFrequency | kUpdateVolume;
}

void NoteCutTick(EffectContext& e) {
  if (e.song.tick != LowNibble(e.cell.parameter)) return;
  e.channel.volume = 0;
  e.channel.update_flags |= kUpdateVolume;
}

// Later ticks of each E sub-command, by sub-command number.
constexpr EffectStep kExtendedTickEffects[16] = {
    Nothing,        // E0
    Nothing,        // E1 fine portamento up
    Nothing,        // E2 fine portamento down
    Nothing,        // E3
    Nothing,        // E4 vibrato waveform
    Nothing,        // E5 finetune
    Nothing,        // E6 pattern loop
    Nothing,        // E7 tremolo waveform
    Nothing,        // E8 coarse panning
    RetriggerTick,  // E9
    Nothing,        // EA fine volume up
    Nothing,        // EB fine volume down
    NoteCutTick,    // EC
    Nothing,        // ED note delay: the sequencer's
    Nothing,        // EE pattern delay
    Nothing,        // EF
};

void ExtendedTick(EffectContext& e) { kExtendedTickEffects[HighNibble(e.cell.parameter)](e); }

}  // namespace

void EffectRow(Song& song, MusicChannel& channel, const NoteCell& cell, const Instrument& instrument,
               Sample& sample) {
  if (cell.effect >= std::size(kRowEffects)) return;
  EffectContext context{song, channel, cell, &instrument, sample};
  kRowEffects[cell.effect](context);
}

void EffectTick(Song& song, MusicChannel& channel, const NoteCell& cell, Sample& sample) {
  if (cell.effect >= std::size(kTickEffects)) return;
  EffectContext context{song, channel, cell, nullptr, sample};
  kTickEffects[cell.effect](context);
}

void VolumeColumnRow(MusicChannel& channel, uint8_t volume_byte, bool linear) {
  const uint8_t y = LowNibble(volume_byte);
  if (volume_byte >= 0x10 && volume_byte <= 0x50) {
    channel.volume = volume_byte - 0x10;
    channel.update_flags |= kUpdateVolume;
    return;
  }
  switch (HighNibble(volume_byte)) {
    case 0x8:  // fine slide down; the plain slides (6x, 7x) wait for the later ticks
      SlideVolume(channel, -y);
      break;
    case 0x9:  // fine slide up
      SlideVolume(channel, y);
      break;
    case 0xA:
      channel.vibrato_speed = y;
      break;
    case 0xB:  // depth 0 keeps the last depth; the first tick bends by the phase reached, as 4xy does
      Remember(channel.vibrato_depth, y);
      Vibrato(channel, linear);
      break;
    case 0xC:
      channel.panning = y * 16;
      channel.update_flags |= kUpdatePanning;
      break;
    case 0xD:  // panning slides are not limited to 0..255 here; the voice update limits what it sends
      ShiftPanning(channel, -y);
      break;
    case 0xE:
      ShiftPanning(channel, y);
      break;
    case 0xF:
      if (y != 0) channel.porta_speed = uint16_t(y * 16);
      AimTonePortamento(channel);
      break;
    default:
      break;
  }
}

void VolumeColumnTick(MusicChannel& channel, uint8_t volume_byte, bool linear) {
  const uint8_t y = LowNibble(volume_byte);
  switch (HighNibble(volume_byte)) {
    case 0x6:
      SlideVolume(channel, -y);
      break;
    case 0x7:
      SlideVolume(channel, y);
      break;
    case 0xB:
      Remember(channel.vibrato_depth, y);
      Vibrato(channel, linear);
      AdvanceVibrato(channel);
      break;
    case 0xD:
      ShiftPanning(channel, -y);
      break;
    case 0xE:
      ShiftPanning(channel, y);
      break;
    case 0xF:
      TonePortamento(channel);
      break;
    default:
      break;
  }
}

// Before any note has aimed it (target 0) the slide does not move.
void TonePortamento(MusicChannel& channel) {
  if (channel.porta_target == 0) return;
  const int32_t speed = 4 * channel.porta_speed;
  if (channel.period < channel.porta_target) {
    channel.period = std::min(channel.period + speed, channel.porta_target);
  } else if (channel.period > channel.porta_target) {
    channel.period = std::max(channel.period - speed, channel.porta_target);
  }
  channel.update_flags |= kUpdateFrequency;
}

int32_t WaveValue(int32_t shape, int32_t phase) {
  switch (shape) {
    case 0: {
      constexpr double kHalfStep = 0.049087375;  // a phase of 32 is half a turn
      return int32_t(std::fabs(std::sin(2.0 * phase * kHalfStep) * 256.0));
    }
    case 1:
      return phase >= 0 ? (phase * 8) & 255 : 255 - ((phase * 8) & 255);
    default:
      return 255;
  }
}

// A positive offset raises the pitch in linear mode and lowers it in Amiga mode.
void Vibrato(MusicChannel& channel, bool linear) {
  const int32_t waveform = channel.wave_control & 3;
  const int32_t shape = waveform >= 2 ? 2 : waveform;
  const int32_t phase = channel.vibrato_pos;
  const int32_t depth = ((WaveValue(shape, phase) * channel.vibrato_depth) >> 5) & ~3;
  const int32_t falling = linear ? -depth : depth;
  channel.period_offset = phase >= 0 ? falling : -falling;
  channel.update_flags |= kUpdateFrequency;
}

void AdvanceVibrato(MusicChannel& channel) {
  int32_t phase = channel.vibrato_pos + channel.vibrato_speed;
  if (phase > 31) phase -= 64;
  channel.vibrato_pos = int8_t(phase);
}

void Tremolo(MusicChannel& channel) {
  const int32_t waveform = (channel.wave_control >> 4) & 3;
  const int32_t shape = waveform == 3 ? 0 : waveform;
  const int32_t phase = channel.tremolo_pos;
  const int32_t depth = (WaveValue(shape, phase) * channel.tremolo_depth) >> 6;
  if (phase >= 0) {
    channel.volume_offset = channel.volume + depth > kTopVolume ? kTopVolume - channel.volume : depth;
  } else {
    channel.volume_offset = channel.volume - depth < 0 ? -channel.volume : -depth;
  }
  int32_t next = phase + channel.tremolo_speed;
  if (next > 31) next -= 64;
  channel.tremolo_pos = int8_t(next);
  channel.update_flags |= kUpdateVolume;
}

// The tracker counts each phase down and takes the next phase's length when it
// runs out, so a new Txy changes the phase after the one under way. A count of
// 0 (a new instrument) gives way to a sounding phase on the first tick.
void Tremor(MusicChannel& channel) {
  constexpr uint8_t kSounding = 0x80;
  bool sounding = (channel.tremor_counter & kSounding) != 0;
  int32_t ticks_left = (channel.tremor_counter & ~kSounding) - 1;
  if (ticks_left < 0) {
    sounding = !sounding;
    ticks_left = std::max((sounding ? channel.tremor_on_ticks : channel.tremor_off_ticks) - 1, 0);
  }
  channel.tremor_counter = uint8_t((sounding ? kSounding : 0) | ticks_left);
  channel.tremor_silent = sounding ? 0 : 1;
  channel.update_flags |= kUpdateVolume;
}

int32_t RetriggerVolume(uint8_t mode, int32_t volume) {
  switch (mode) {
    case 1: return volume - 1;
    case 2: return volume - 2;
    case 3: return volume - 4;
    case 4: return volume - 8;
    case 5: return volume - 16;
    case 6: return 2 * volume / 3;
    case 7: return volume >> 1;
    case 9: return volume + 1;
    case 10: return volume + 2;
    case 11: return volume + 4;
    case 12: return volume + 8;
    case 13: return volume + 16;
    case 14: return 3 * volume / 2;
    case 15: return 2 * volume;
    default: return volume;  // 0 and 8 keep it
  }
}
