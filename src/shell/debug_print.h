// printf-style output to standard output (the hidden console).
#pragma once

void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
