// Files the capture writes. Every failure names the file and the reason, and a
// file that could not be written whole is removed rather than left empty or cut short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct OutputFile {
  std::string path;
  std::FILE* file = nullptr;
  bool created = false;  // only a file this run opened is ever removed
  std::string error;  // "cannot write 'PATH': REASON" after the first failure
};

bool OpenOutput(OutputFile& out, const std::string& path);
bool WriteOutput(OutputFile& out, const void* bytes, size_t size);
// Overwrites bytes already written, at `offset` from the start.
bool RewriteOutput(OutputFile& out, long offset, const void* bytes, size_t size);
// Flushes and closes; when this or an earlier step failed, the file is removed.
bool CloseOutput(OutputFile& out);
// Closes and removes the file, for a run that stopped before it was complete.
void DiscardOutput(OutputFile& out);

// The whole file in one go; `error` says what went wrong.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
