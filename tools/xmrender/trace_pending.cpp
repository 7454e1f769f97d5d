// TEMPORARY: lets xmrender link before the trace lands. Its owner deletes this file.
#include <cstdio>

#include "xmrender/trace.h"

int RunTrace(int, char**) {
  std::fprintf(stderr, "xmrender: --trace is not available in this build\n");
  return 2;
}
