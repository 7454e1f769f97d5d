// DebugPrint: formats like printf and hands the text to the platform's console output.
#include "shell/debug_print.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/platform.h"

void DebugPrint(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  va_list again;
  // va_copy keeps an unused list, because the first vsnprintf consumes args and text that is too
  // long needs the arguments a second time.
  va_copy(again, args);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return;
  }
  // The return value leaves out the terminator, so 300 characters miss the 256-byte buffer and get
  // a 301-byte one.
  if (static_cast<size_t>(length) < sizeof small) {
    va_end(again);
    ConsoleWrite(small);
    return;
  }
  std::vector<char> large(static_cast<size_t>(length) + 1);
  std::vsnprintf(large.data(), large.size(), format, again);
  va_end(again);
  ConsoleWrite(large.data());
}
