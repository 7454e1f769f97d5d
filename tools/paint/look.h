// Preview only: the pictures composed into scenes like the show's frames.
#pragma once

#include <string>

#include "paint/pictures.h"

// Writes DIR/look-main.png, look-hidden.png and look-viewer.png.
bool WriteLooks(PaintKit& kit, const std::string& dir);
