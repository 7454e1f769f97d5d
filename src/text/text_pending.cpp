// TEMPORARY: lets the show link before the text effects land. Their owners delete what they implement.
#include "text/nfo_viewer.h"
#include "text/text_strips.h"

bool CreateNfoFont() { return false; }
bool RenderNfoTexture(int& width, int& height) { width = height = 0; return false; }
void ScrollNfo(float) {}
void DrawNfoViewer() {}
