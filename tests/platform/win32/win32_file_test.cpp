// Only a file on disk opens for reading; pipes, devices and folders are
// refused at once instead of being waited on.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "platform/win32/win32_api.h"

namespace {

std::string ReadAll(std::FILE* file) {
  std::string text;
  char buffer[64];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, got);
  return text;
}

TEST(Win32File, ARegularFileOpensInBinary) {
  const std::string path = "win32_file_test.tmp";
  {
    std::ofstream out(path, std::ios::binary);
    out << "line one\r\nline two\n\x1A tail";
  }
  std::FILE* file = OpenRegularFile(path.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(file), std::string("line one\r\nline two\n\x1A tail"));
  std::fclose(file);
  std::remove(path.c_str());
}

struct RefusedCase {
  const char* name;
  const char* path;
};

class Win32FileRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Win32FileRefused, GivesNull) { EXPECT_EQ(OpenRegularFile(GetParam().path), nullptr); }

INSTANTIATE_TEST_SUITE_P(NotAFileOnDisk, Win32FileRefused,
                         ::testing::Values(RefusedCase{.name = "missing", .path = "no such file.nfo"},
                                           RefusedCase{.name = "folder", .path = "."},
                                           RefusedCase{.name = "null_device", .path = "NUL"},
                                           RefusedCase{.name = "console", .path = "CONIN$"},
                                           RefusedCase{.name = "null_path", .path = nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe with no writer would block a plain open and every read after it.
TEST(Win32File, ANamedPipeIsRefusedWithoutWaiting) {
  const char* name = "\\\\.\\pipe\\qrb42m_file_test";
  HANDLE server = CreateNamedPipeA(name, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64, 64, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenRegularFile(name), nullptr);
  CloseHandle(server);
}

// The tests run in their source folder, not beside the exe: the folder must
// come from the program's own path, and the exe must be found in it.
TEST(Win32File, TheDataFolderIsTheExesOwn) {
  const std::string folder = InstalledDataFolder();
  ASSERT_FALSE(folder.empty());
  std::FILE* exe = OpenRegularFile((folder + "/platform_tests.exe").c_str());
  EXPECT_NE(exe, nullptr);
  if (exe != nullptr) std::fclose(exe);
  std::FILE* here = OpenRegularFile("win32/win32_file_test.cpp");
  EXPECT_NE(here, nullptr) << "the tests are meant to run in tests/platform";
  if (here != nullptr) std::fclose(here);
}

}  // namespace
