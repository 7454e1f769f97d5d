// The messages of the show window's procedure turned into the platform layer's
// events. Kept apart from the window so that the mapping can be tested without one.
#pragma once

#include <deque>

#include "platform/platform.h"
#include "platform/win32/win32_api.h"

// Appends the events of one message and tells whether the procedure has handled
// it (returns 0) or leaves it to DefWindowProcA. Every system command is
// swallowed: the frame, its buttons, the system menu and Alt+F4 do nothing.
bool TranslateWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, std::deque<PlatformEvent>& out);
