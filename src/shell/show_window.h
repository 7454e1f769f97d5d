// The show's window with its device and rendering contexts, and the fixed
// 1024 x 768 scene projection.
#pragma once

// True when the window, its contexts and every rendering resource exist; false
// after a failure that has already been reported in a message box.
bool OpenShowWindow();
// Releases whatever is held and restores the display; each failed release is reported.
void CloseShowWindow();
// Viewport for a client area of width x height pixels (height 0 counts as 1),
// projection fixed to the 1024 x 768 scene.
void ResizeViewport(int width, int height);
// Every picture and effect for the new context, then the fixed GL state.
bool InitRendering();

// Drops the record of held handles without releasing anything (fresh process, tests).
void ForgetWindowHandles();
