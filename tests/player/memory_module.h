// Loads XM bytes through a ModuleIo over memory, the way the program loads its
// resources, and puts the resource reader back afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "player/module_io.h"
#include "player/song.h"
#include "player/xm_loader.h"

namespace memory_module {
inline const std::vector<uint8_t>* bytes = nullptr;
inline void* Open(int) { return NewMemoryFile(bytes->data(), bytes->size()); }
}  // namespace memory_module

inline Song* LoadSongFromBytes(const std::vector<uint8_t>& bytes) {
  memory_module::bytes = &bytes;
  SetModuleIo(memory_module::Open, MemoryFileClose, MemoryFileRead, MemoryFileSeek, MemoryFileTell);
  Song* song = LoadSong(1);
  InstallResourceModuleIo();
  memory_module::bytes = nullptr;
  return song;
}
