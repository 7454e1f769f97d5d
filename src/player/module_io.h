// The table of reader operations modules load through, and the MemoryFile
// reader over the executable's MODFILE resources that the program installs.
#pragma once

#include <cstdint>

enum SeekOrigin : int { kSeekSet = 0, kSeekCurrent = 1, kSeekEnd = 2 };

struct ModuleIo {
  void* (*open)(int resource_id);                         // handle, or null on failure
  void (*close)(void* handle);
  int32_t (*read)(void* destination, int32_t count, void* handle);  // bytes delivered
  void (*seek)(void* handle, int32_t offset, int origin);
  int32_t (*tell)(void* handle);
};

// Installs the five operations; if any is null, clears all five.
void SetModuleIo(void* (*open)(int), void (*close)(void*), int32_t (*read)(void*, int32_t, void*),
                 void (*seek)(void*, int32_t, int), int32_t (*tell)(void*));
// The installed operations (all null when none are installed).
const ModuleIo& CurrentModuleIo();

// A read cursor over bytes that someone else owns.
struct MemoryFile {
  int32_t length;        // bytes
  int32_t position;      // 0..length
  const uint8_t* data;   // read-only, never freed here
};

// Opens MODFILE resource `resource_id`; a missing resource gives an empty file.
void* MemoryFileOpen(int resource_id);
// A MemoryFile over any bytes (tests and tools); lengths beyond 2^31 - 1 are cut.
MemoryFile* NewMemoryFile(const uint8_t* data, uint64_t length);
void MemoryFileClose(void* file);
int32_t MemoryFileRead(void* destination, int32_t count, void* file);
void MemoryFileSeek(void* file, int32_t offset, int origin);
int32_t MemoryFileTell(void* file);

// Installs the MemoryFile operations over the resources (done before main).
void InstallResourceModuleIo();
