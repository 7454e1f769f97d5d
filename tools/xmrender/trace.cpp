// xmrender --trace INPUT.xm --ticks N: plays the module through the sequencer
// only (no mixing) and prints one line per tick and channel.
#include "xmrender/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "player/player_state.h"
#include "player/sequencer.h"
#include "player/sequencer_trace.h"
#include "player/song.h"
#include "player/xm_loader.h"
#include "xmrender/module_file.h"

namespace {

constexpr long kMaxTicks = 10000000;

// errno is cleared first so an out-of-range value is caught; empty text, trailing characters such
// as "12x" and values outside 0..kMaxTicks are rejected, though ticks is assigned either way.
bool ParseTicks(const char* text, long& ticks) {
  char* end = nullptr;
  errno = 0;
  ticks = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == 0 && ticks >= 0 && ticks <= kMaxTicks;
}

int TraceUsage() {
  std::fprintf(stderr, "usage: xmrender --trace INPUT.xm --ticks N   (N from 0 to %ld)\n", kMaxTicks);
  return 2;
}

}  // namespace

int RunTrace(int argc, char** argv) {
  // Arguments are taken only in the fixed order --trace INPUT --ticks N; exit 2 means bad usage, 1
  // a failed load or a failed flush of the output.
  if (argc != 5 || std::strcmp(argv[1], "--trace") != 0 || std::strcmp(argv[3], "--ticks") != 0) {
    return TraceUsage();
  }
  long ticks = 0;
  if (!ParseTicks(argv[4], ticks)) return TraceUsage();
  Song* song = LoadModuleFile(argv[2]);
  if (song == nullptr) return 1;
  auto player = std::make_unique<PlayerState>();
  ResetPlayback(*song, *player);
  std::printf("%s\n", TraceHeader().c_str());
  // With N of 0 only the header line is printed.
  for (long tick = 0; tick < ticks; ++tick) {
    for (const TraceRow& row : TraceTick(*song, *player)) std::printf("%s\n", FormatTraceRow(row).c_str());
  }
  // The song is freed before the flush; the PlayerState goes when player leaves scope.
  FreeSong(song);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
