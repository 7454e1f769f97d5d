// Loading a module from a file on disk: its bytes are read into memory and the
// player's module reader is pointed at them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Song;

// Reads path and loads the song from its bytes; on failure prints why to stderr
// and returns null. The bytes stay held until the next call.
Song* LoadModuleFile(const std::string& path);

// The raw bytes of the module file read last (for header fields the Song drops).
const std::vector<uint8_t>& LoadedModuleBytes();
