// The NFO viewer: the text file scrolling beside a spinning wireframe logo.
#pragma once

// Reads "qrb42.nfo" from the working directory; false when it cannot be read.
bool LoadNfoLines();
bool CreateNfoFont();
bool RenderNfoTexture(int& width, int& height);
void ScrollNfo(float delta);
void DrawNfoViewer();
