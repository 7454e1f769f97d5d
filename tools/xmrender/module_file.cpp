// Loading a module from a file on disk through an in-memory ModuleIo.
#include "xmrender/module_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "player/module_io.h"
#include "player/xm_loader.h"

namespace {

// The module file's bytes, which the file-backed reader hands out.
std::vector<uint8_t> moduleBytes;

void* OpenModuleFile(int) { return NewMemoryFile(moduleBytes.data(), moduleBytes.size()); }

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes.clear();
  uint8_t chunk[65536];
  size_t count = 0;
  while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + count);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

}  // namespace

Song* LoadModuleFile(const std::string& path) {
  if (!ReadFile(path, moduleBytes)) {
    std::fprintf(stderr, "xmrender: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return nullptr;
  }
  SetModuleIo(OpenModuleFile, MemoryFileClose, MemoryFileRead, MemoryFileSeek, MemoryFileTell);
  Song* song = LoadSong(0);
  if (song == nullptr) std::fprintf(stderr, "xmrender: %s is not an XM module this player accepts\n", path.c_str());
  return song;
}

const std::vector<uint8_t>& LoadedModuleBytes() { return moduleBytes; }
