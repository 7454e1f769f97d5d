// Loading a module from a file on disk through an in-memory ModuleIo.
#include "xmrender/module_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "player/module_io.h"
#include "player/xm_loader.h"

namespace {

// The module file's bytes, which the file-backed reader hands out.
std::vector<uint8_t> moduleBytes;

void* OpenModuleFile(int) { return NewMemoryFile(moduleBytes.data(), moduleBytes.size()); }

// The player reads modules through 32-bit offsets: nothing longer can load.
constexpr uint64_t kMaxModuleBytes = 0x7FFFFFFF;
constexpr char kSignature[] = "Extended Module: ";
constexpr size_t kSignatureBytes = sizeof kSignature - 1;

// Reads at most kMaxModuleBytes + 1 bytes, so an endless input (a device, a pipe)
// ends the read; a file whose size is known to be too large is not read at all.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  const std::string tooLarge = "larger than " + std::to_string(kMaxModuleBytes) + " bytes, the most a module can have";
  struct stat status {};
  if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<uint64_t>(status.st_size) > kMaxModuleBytes) {
    error = tooLarge;
    return false;
  }
  bytes.clear();
  uint8_t chunk[65536];
  size_t count = 0;
  while (bytes.size() <= kMaxModuleBytes &&
         (count = std::fread(chunk, 1, std::min<uint64_t>(sizeof chunk, kMaxModuleBytes + 1 - bytes.size()),
                             file.get())) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + count);
    // Whatever does not start like a module is not read to its end.
    const size_t head = std::min(bytes.size(), kSignatureBytes);
    if (std::memcmp(bytes.data(), kSignature, head) != 0) {
      error = "it does not start like an XM module";
      return false;
    }
  }
  if (std::ferror(file.get()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (bytes.size() > kMaxModuleBytes) {
    error = tooLarge;
    return false;
  }
  return true;
}

}  // namespace

Song* LoadModuleFile(const std::string& path) {
  std::string error;
  if (!ReadFile(path, moduleBytes, error)) {
    std::fprintf(stderr, "xmrender: cannot load %s: %s\n", path.c_str(), error.c_str());
    return nullptr;
  }
  SetModuleIo(OpenModuleFile, MemoryFileClose, MemoryFileRead, MemoryFileSeek, MemoryFileTell);
  Song* song = LoadSong(0);
  if (song == nullptr) std::fprintf(stderr, "xmrender: %s is not an XM module this player accepts\n", path.c_str());
  return song;
}

const std::vector<uint8_t>& LoadedModuleBytes() { return moduleBytes; }
