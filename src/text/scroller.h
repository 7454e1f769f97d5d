// The big bitmap-font scroller along the bottom of the screen.
#pragma once

void LayoutScroller();
void DrawScroller();
