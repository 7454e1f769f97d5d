// The credits captions, typed out one after another.
#pragma once

void UpdateCaptions(bool hiddenPart);
void DrawCaptions();
