// The installed data folder, found from /proc/self/exe, so the show and its
// tools need no compiled-in prefix and still work when moved as a whole.
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

std::string InstalledDataFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return {};
  return (program.parent_path().parent_path() / "share" / "qrb42m").string();
}
