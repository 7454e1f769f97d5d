// Output files that fail loudly and leave nothing half-written behind.
#include "capture/output_file.h"

#include <cerrno>
#include <cstring>

namespace {

// Only the first failure's message is kept. When errno was left at 0, EIO is used so the message
// still names a reason.
bool Fail(OutputFile& out, int errorNumber) {
  if (out.error.empty()) {
    out.error = "cannot write '" + out.path + "': " + std::strerror(errorNumber != 0 ? errorNumber : EIO);
  }
  return false;
}

}  // namespace

// created records whether fopen succeeded, so a failed open never leads to removing a file this
// run did not open.
bool OpenOutput(OutputFile& out, const std::string& path) {
  out.path = path;
  out.error.clear();
  errno = 0;
  out.file = std::fopen(path.c_str(), "wb");
  out.created = out.file != nullptr;
  return out.file != nullptr || Fail(out, errno);
}

bool WriteOutput(OutputFile& out, const void* bytes, size_t size) {
  // After any failure, later writes are refused, so the first error is the one reported.
  if (out.file == nullptr || !out.error.empty()) return false;
  if (size == 0) return true;
  errno = 0;
  if (std::fwrite(bytes, 1, size, out.file) != size) return Fail(out, errno);
  return true;
}

bool RewriteOutput(OutputFile& out, long offset, const void* bytes, size_t size) {
  if (out.file == nullptr || !out.error.empty()) return false;
  errno = 0;
  if (std::fseek(out.file, offset, SEEK_SET) != 0) return Fail(out, errno);
  return WriteOutput(out, bytes, size);
}

bool CloseOutput(OutputFile& out) {
  if (out.file != nullptr) {
    errno = 0;
    // Buffered bytes reach the disk only here, so a full disk often shows up now.
    if (std::fclose(out.file) != 0) Fail(out, errno);
    out.file = nullptr;
  }
  if (out.error.empty()) return true;
  // Removes a file left incomplete by any failed step.
  if (out.created) std::remove(out.path.c_str());
  return false;
}

void DiscardOutput(OutputFile& out) {
  if (out.file != nullptr) std::fclose(out.file);
  out.file = nullptr;
  if (out.created) std::remove(out.path.c_str());
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  OutputFile out;
  // A failed open skips the write, but CloseOutput still runs to close the file and remove it.
  const bool written = OpenOutput(out, path) && WriteOutput(out, bytes.data(), bytes.size());
  if (CloseOutput(out) && written) return true;
  error = out.error;
  return false;
}
