// Timing figures of a composed module, read from its patterns the way the
// player steps through them: how long the intro and the repeating loop last.
#pragma once

#include <cstddef>

#include "xmwriter/xm_writer.h"

struct ModuleFigures {
  double intro_seconds = 0.0;  // from the start until the restart position is first reached
  double loop_seconds = 0.0;   // one pass from the restart position back to it
  bool loops_back = false;     // the walk came back to the restart position
};

// Walks rows from position 0, honouring speed and tempo commands, position
// jumps, pattern breaks and pattern delays, until the song is back at its
// restart position for the second time (or gives up after an hour of music).
ModuleFigures MeasureModule(const XmModule& module);
