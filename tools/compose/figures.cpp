// Module timing from the patterns, used for the composer's --info report.
#include "compose/figures.h"

#include "compose/patterns.h"

namespace {

constexpr double kOutputRate = 44100.0;

// One tick lasts 2.5 / bpm seconds, cut down to whole output frames: at 145 BPM, 44100 * 2.5 / 145
// = 760.3, so 760 frames.
int FramesPerTick(int bpm) { return static_cast<int>(kOutputRate * 2.5 / bpm); }

}  // namespace

ModuleFigures MeasureModule(const XmModule& module) {
  ModuleFigures figures;
  const int length = static_cast<int>(module.orders.size());
  // An empty order list or zero tempo yields all-zero figures with loops_back false, and also
  // keeps FramesPerTick from dividing by zero.
  if (length == 0 || module.bpm == 0) return figures;
  int position = 0;
  int row = 0;
  int speed = module.speed;
  int bpm = module.bpm;
  double seconds = 0.0;
  int arrivals = 0;  // times the walk has stood on row 0 of the restart position
  // The one-hour cap ends the walk for songs that never come back to their restart position.
  while (seconds < 3600.0) {
    // The first arrival ends the intro, so a restart position of 0 gives an intro of 0 s. The
    // second arrival closes one loop.
    if (row == 0 && position == module.restart_position) {
      if (++arrivals == 1) {
        figures.intro_seconds = seconds;
      } else {
        figures.loop_seconds = seconds - figures.intro_seconds;
        figures.loops_back = true;
        return figures;
      }
    }
    const XmPattern& pattern = module.patterns[module.orders[static_cast<size_t>(position)]];
    int next_row = -1;
    int next_position = -1;
    bool jumped = false;
    int delay_rows = 0;
    for (int channel = 0; channel < module.channels; ++channel) {
      const size_t index = static_cast<size_t>(row * module.channels + channel);
      if (index >= pattern.cells.size()) continue;
      const XmCell& cell = pattern.cells[index];
      const int x = cell.parameter >> 4;
      const int y = cell.parameter & 15;
      switch (cell.effect) {
        case kSpeedOrTempo:
          // As in XM, a parameter below 32 sets ticks per row and anything else sets BPM.
          if (cell.parameter < 32) speed = cell.parameter;
          else bpm = cell.parameter;
          break;
        case kPositionJump:
          next_row = 0;
          next_position = cell.parameter < length ? cell.parameter : 0;
          jumped = true;
          break;
        case kPatternBreak:
          // The break row is read as two decimal digits, so parameter 0x12 means row 12, and rows
          // past 63 become row 0.
          next_row = 10 * x + y > 63 ? 0 : 10 * x + y;
          // A jump seen earlier in the same row keeps its target position; the break then only
          // supplies the row.
          if (!jumped) next_position = position + 1;
          if (next_position >= length) next_position = 0;
          break;
        case kExtended:
          // EEy plays the row y more times, so the row's time is multiplied by 1 + y below.
          if (x == 0xE) delay_rows = y;
          break;
        default:
          break;
      }
    }
    // Example: speed 6 at 145 BPM gives 6 * 760 / 44100, about 0.103 s a row.
    seconds += static_cast<double>(speed) * (1 + delay_rows) * FramesPerTick(bpm) / kOutputRate;
    if (next_row < 0) {
      next_row = row + 1;
      next_position = position;
      if (next_row >= pattern.rows) {
        next_row = 0;
        // Running off the last order goes back to the restart position, as the player does.
        next_position = position + 1 >= length ? module.restart_position : position + 1;
      }
    } else if (next_position < 0) {
      next_position = position;
    }
    position = next_position;
    row = next_row;
  }
  return figures;
}
