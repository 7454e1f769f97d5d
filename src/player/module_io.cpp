// Module reader table and the MemoryFile operations over embedded resources.
#include "player/module_io.h"

#include <cstring>

#include "platform/platform.h"

// Starts with all five operations null; the initializer at the end of this file fills it before
// main runs.
static ModuleIo installedIo = {};

void SetModuleIo(void* (*open)(int), void (*close)(void*), int32_t (*read)(void*, int32_t, void*),
                 void (*seek)(void*, int32_t, int), int32_t (*tell)(void*)) {
  // All five or none are installed, so a caller that finds open set can use the other four without
  // checking them.
  if (open && close && read && seek && tell) {
    installedIo = {open, close, read, seek, tell};
  } else {
    installedIo = {};
  }
}

const ModuleIo& CurrentModuleIo() { return installedIo; }

MemoryFile* NewMemoryFile(const uint8_t* data, uint64_t length) {
  constexpr uint64_t kMaxLength = 0x7FFFFFFF;
  MemoryFile* file = new MemoryFile{};
  file->data = data;
  // Null data gives length 0 whatever length says. A length of 3,000,000,000 is cut to
  // 2,147,483,647 so that it fits int32_t.
  file->length = data == nullptr ? 0 : static_cast<int32_t>(length < kMaxLength ? length : kMaxLength);
  return file;
}

void* MemoryFileOpen(int resource_id) {
  const ResourceBytes bytes = FindResource(ResourceType::ModFile, resource_id);
  return NewMemoryFile(bytes.data, bytes.size);
}

void MemoryFileClose(void* file) { delete static_cast<MemoryFile*>(file); }

int32_t MemoryFileRead(void* destination, int32_t count, void* handle) {
  MemoryFile* file = static_cast<MemoryFile*>(handle);
  if (count <= 0) return 0;
  // Seek and read keep position within 0..length, so available is never negative. With length 100,
  // position 90 and count 20, 10 bytes are read.
  const int32_t available = file->length - file->position;
  if (count > available) count = available;
  if (count > 0) std::memcpy(destination, file->data + file->position, static_cast<size_t>(count));
  file->position += count;
  return count;
}

// Positions are kept within 0..length whatever the offset, so no read can start
// outside the data.
void MemoryFileSeek(void* handle, int32_t offset, int origin) {
  MemoryFile* file = static_cast<MemoryFile*>(handle);
  // An origin other than current or end counts as kSeekSet.
  int64_t base = 0;
  if (origin == kSeekCurrent) base = file->position;
  if (origin == kSeekEnd) base = file->length;
  // The sum is taken in 64 bits so it cannot overflow before the clamp. Position 10 with offset
  // -30 from current gives 0.
  int64_t target = base + offset;
  if (target < 0) target = 0;
  if (target > file->length) target = file->length;
  file->position = static_cast<int32_t>(target);
}

int32_t MemoryFileTell(void* file) { return static_cast<MemoryFile*>(file)->position; }

void InstallResourceModuleIo() {
  SetModuleIo(MemoryFileOpen, MemoryFileClose, MemoryFileRead, MemoryFileSeek, MemoryFileTell);
}

// The bool exists only so the install call runs during static initialization.
static const bool resourceIoInstalled = (InstallResourceModuleIo(), true);
