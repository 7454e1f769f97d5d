// The waving, swinging greeting flags of the hidden part.
#pragma once

bool InitFlag();
void MoveFlag();
void DrawFlag();
