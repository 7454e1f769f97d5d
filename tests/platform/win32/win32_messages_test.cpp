// The show window's procedure: which messages become which events, and which
// are left to the default procedure.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/win32/win32_messages.h"

namespace {

// handled is the value TranslateWindowMessage must return; false means the message goes on to the
// default procedure. events lists, in order, what the call must append.
struct MessageCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool handled;
  std::vector<PlatformEvent> events;
};

// These helpers set only the fields a case cares about. Every other field keeps PlatformEvent's
// default, and BecomeTheirEvents compares those defaults too.
PlatformEvent Key(EventType type, uint32_t key) {
  PlatformEvent event;
  event.type = type;
  event.key = key;
  return event;
}

// Width and height are the client size taken from WM_SIZE.
PlatformEvent Sized(int width, int height) {
  PlatformEvent event;
  event.type = EventType::Resized;
  event.width = width;
  event.height = height;
  return event;
}

// minimised is the only field that WM_ACTIVATE events carry.
PlatformEvent Minimised(bool minimised) {
  PlatformEvent event;
  event.type = EventType::Minimised;
  event.minimised = minimised;
  return event;
}

// This builds an event that carries nothing but its type.
PlatformEvent Plain(EventType type) {
  PlatformEvent event;
  event.type = type;
  return event;
}

class WindowMessages : public ::testing::TestWithParam<MessageCase> {};

// A fresh, empty deque means the size check counts only what this one message appended.
TEST_P(WindowMessages, BecomeTheirEvents) {
  std::deque<PlatformEvent> events;
  const MessageCase& c = GetParam();
  EXPECT_EQ(TranslateWindowMessage(c.message, c.wParam, c.lParam, events), c.handled);
  // This is an ASSERT so that the loop below never indexes past the shorter list.
  ASSERT_EQ(events.size(), c.events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].type, c.events[i].type) << i;
    EXPECT_EQ(events[i].key, c.events[i].key) << i;
    EXPECT_EQ(events[i].minimised, c.events[i].minimised) << i;
    EXPECT_EQ(events[i].width, c.events[i].width) << i;
    EXPECT_EQ(events[i].height, c.events[i].height) << i;
  }
}

// The lParam of a key message holds repeat-count and scan-code bits, but the event takes its key
// from wParam alone. WM_SIZE splits lParam into a low-word width and a high-word height, and still
// reports 0 by 0 when minimised. WM_ACTIVATE reads the minimised flag from the high word of
// wParam. SC_CLOSE and SC_SCREENSAVE are consumed as SystemCommand events. Paint and Alt key
// presses are left unhandled.
INSTANTIATE_TEST_SUITE_P(
    Procedure, WindowMessages,
    ::testing::Values(
        MessageCase{.name = "f3_down", .message = WM_KEYDOWN, .wParam = 0x72, .lParam = 0x003D0001,
                    .handled = true, .events = {Key(EventType::KeyDown, kKeyF3)}},
        MessageCase{.name = "escape_up", .message = WM_KEYUP, .wParam = 0x1B, .lParam = static_cast<LPARAM>(0xC0010001u),
                    .handled = true, .events = {Key(EventType::KeyUp, kKeyEscape)}},
        MessageCase{.name = "lowercase_v", .message = WM_CHAR, .wParam = 'v', .lParam = 1, .handled = true,
                    .events = {Key(EventType::Char, 'v')}},
        MessageCase{.name = "size_splits_the_words", .message = WM_SIZE, .wParam = SIZE_RESTORED,
                    .lParam = MAKELPARAM(1024, 768), .handled = true, .events = {Sized(1024, 768)}},
        MessageCase{.name = "size_zero_height", .message = WM_SIZE, .wParam = SIZE_MINIMIZED, .lParam = MAKELPARAM(0, 0),
                    .handled = true, .events = {Sized(0, 0)}},
        MessageCase{.name = "activate_minimised", .message = WM_ACTIVATE, .wParam = MAKEWPARAM(WA_ACTIVE, 1),
                    .lParam = 0, .handled = true, .events = {Minimised(true)}},
        MessageCase{.name = "deactivate_is_not_minimised", .message = WM_ACTIVATE,
                    .wParam = MAKEWPARAM(WA_INACTIVE, 0), .lParam = 0, .handled = true, .events = {Minimised(false)}},
        MessageCase{.name = "close", .message = WM_CLOSE, .wParam = 0, .lParam = 0, .handled = true,
                    .events = {Plain(EventType::CloseRequest)}},
        MessageCase{.name = "alt_f4_close_is_swallowed", .message = WM_SYSCOMMAND, .wParam = SC_CLOSE, .lParam = 0,
                    .handled = true, .events = {Plain(EventType::SystemCommand)}},
        MessageCase{.name = "screen_saver_is_swallowed", .message = WM_SYSCOMMAND, .wParam = SC_SCREENSAVE,
                    .lParam = 0, .handled = true, .events = {Plain(EventType::SystemCommand)}},
        MessageCase{.name = "paint_goes_to_default", .message = WM_PAINT, .wParam = 0, .lParam = 0, .handled = false,
                    .events = {}},
        MessageCase{.name = "alt_key_goes_to_default", .message = WM_SYSKEYDOWN, .wParam = VK_MENU,
                    .lParam = 0x20380001, .handled = false, .events = {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
