// DebugPrint formats like printf and writes to the console output.
#include "shell/debug_print.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"

namespace {

TEST(DebugPrintTest, FormatsArgumentsIntoConsoleOutput) {
  HeadlessReset();
  DebugPrint("cnta2 : %d\n", 42);
  DebugPrint("%s", "\n Error load File .xm\n");
  DebugPrint("%05.1f|%x|%c", 3.25, 255u, 'q');
  EXPECT_EQ(HeadlessConsoleOutput(), "cnta2 : 42\n\n Error load File .xm\n003.2|ff|q");
}

// Text longer than the small stack buffer is written whole.
TEST(DebugPrintTest, LongTextIsNotCut) {
  HeadlessReset();
  const std::string longText(5000, 'x');
  DebugPrint("[%s]", longText.c_str());
  EXPECT_EQ(HeadlessConsoleOutput(), "[" + longText + "]");
}

}  // namespace
