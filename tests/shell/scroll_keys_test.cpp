// Up and Down move the NFO text by 100 units in every mode, also while the viewer is not shown.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "shell/show_state.h"
#include "show_driver.h"
#include "text/nfo_viewer.h"

namespace {

// One row of the table: the mode set before the run, the key pressed once, the scroll offset
// before and after, and the indicator direction expected. Down adds 100 and Up takes 100 away,
// e.g. 350 becomes 250 in the main part.
struct ScrollKeyCase {
  const char* name;
  int mode;
  int key;
  float scrollBefore;
  float scrollAfter;
  int indicatorDir;  // 1 after Up, 0 after Down
};

class ScrollKeyTest : public ShowTest, public ::testing::WithParamInterface<ScrollKeyCase> {};

TEST_P(ScrollKeyTest, KeyScrollsTheViewerText) {
  const ScrollKeyCase& c = GetParam();
  ShowMode = c.mode;
  nfoViewer.nfoScroll = c.scrollBefore;
  // Starting the indicator at -1, which no row expects, shows that the key itself set it to 1 or
  // 0.
  nfoViewer.indicatorDir = -1;
  EventScript script;
  // Down and up both come before turn 1, and the Escape before turn 3 ends the run. The last check
  // shows that the key left the mode as it was.
  Append(script, 1, {KeyDown(c.key), KeyUp(c.key)});
  RunScripted(script, 3);
  EXPECT_FLOAT_EQ(nfoViewer.nfoScroll, c.scrollAfter);
  EXPECT_EQ(nfoViewer.indicatorDir, c.indicatorDir);
  EXPECT_EQ(ShowMode, c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollKeyTest,
    ::testing::Values(
        ScrollKeyCase{.name = "DownInMain", .mode = 0, .key = kKeyDown, .scrollBefore = 0.0f, .scrollAfter = 100.0f, .indicatorDir = 0},
        ScrollKeyCase{.name = "UpInMain", .mode = 0, .key = kKeyUp, .scrollBefore = 350.0f, .scrollAfter = 250.0f, .indicatorDir = 1},
        ScrollKeyCase{.name = "DownInHidden", .mode = 2, .key = kKeyDown, .scrollBefore = 40.0f, .scrollAfter = 140.0f, .indicatorDir = 0},
        ScrollKeyCase{.name = "UpInHidden", .mode = 2, .key = kKeyUp, .scrollBefore = 500.0f, .scrollAfter = 400.0f, .indicatorDir = 1}),
    [](const ::testing::TestParamInfo<ScrollKeyCase>& info) { return std::string(info.param.name); });

}  // namespace
